#pragma once

#include <string>

#include "data/dates/CivilDate.h"

namespace plevo {

// The user locale as the calendar reads it; texts are UTF-8.
class CalendarLocale {
public:
    virtual ~CalendarLocale() = default;
    // One digit, "0" = Monday .. "6" = Sunday; empty when the locale gives none.
    virtual std::string FirstDayDigit() const = 0;
    // The long name of month 1..12 as a calendar title shows it.
    virtual std::string LongMonthName(int month) const = 0;
    // The short name of weekday 1 = Sunday .. 7 = Saturday.
    virtual std::string ShortDayName(int weekday) const = 0;
    virtual std::string ShortDate(CivilDate date) const = 0;
};

} // namespace plevo
