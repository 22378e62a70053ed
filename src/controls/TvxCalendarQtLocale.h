#pragma once

#include "controls/calendar/CalendarLocale.h"

#include <QLocale>

namespace plevo {

// The calendar's view of a Qt locale: the standalone month names with a capital
// first letter, as a calendar title shows them ("Июнь 2003" in Russian).
class TvxCalendarQtLocale : public CalendarLocale {
public:
    explicit TvxCalendarQtLocale(const QLocale& locale = QLocale::system());

    std::string FirstDayDigit() const override;
    std::string LongMonthName(int month) const override;
    std::string ShortDayName(int weekday) const override;
    std::string ShortDate(CivilDate date) const override;

    const QLocale& Locale() const { return locale_; }

private:
    QLocale locale_;
};

} // namespace plevo
