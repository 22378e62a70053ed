/*
 * Answers the calendar's questions about weekdays, month names and dates from one QLocale,
 * translating between Qt's weekday numbers and the calendar's and returning UTF-8 text.
 */
#include "controls/TvxCalendarQtLocale.h"

#include <QDate>

namespace plevo {
namespace {

QString CapitalFirst(QString text)
{
    // An empty name has no first character to change, so it is returned as it came.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

TvxCalendarQtLocale::TvxCalendarQtLocale(const QLocale& locale)
    : locale_(locale)
{
}

std::string TvxCalendarQtLocale::FirstDayDigit() const
{
    const int day = static_cast<int>(locale_.firstDayOfWeek()); // 1 = Monday .. 7 = Sunday
    if (day < 1 || day > 7)
        return {};
    // Shifts 1..7 to '0'..'6': Monday, 1, gives "0" and Sunday, 7, gives "6".
    return std::string(1, static_cast<char>('0' + day - 1));
}

std::string TvxCalendarQtLocale::LongMonthName(int month) const
{
    return CapitalFirst(locale_.standaloneMonthName(month, QLocale::LongFormat)).toStdString();
}

std::string TvxCalendarQtLocale::ShortDayName(int weekday) const
{
    // Our weekdays start with Sunday = 1, Qt's with Monday = 1.
    const int qtDay = weekday == 1 ? 7 : weekday - 1;
    return CapitalFirst(locale_.standaloneDayName(qtDay, QLocale::ShortFormat)).toStdString();
}

std::string TvxCalendarQtLocale::ShortDate(CivilDate date) const
{
    return locale_.toString(QDate(date.Year, date.Month, date.Day), QLocale::ShortFormat).toStdString();
}

} // namespace plevo
