#include "data/CivilDate.h"

#include <ctime>

namespace plevo {

namespace c = std::chrono;

int NthWeekdayInMonth(int year, int month, int n, int weekday)
{
    if (month < 1 || month > 12 || weekday < kSunday || weekday > kSaturday)
        return 0;
    const c::year_month ym{c::year{year}, c::month{unsigned(month)}};
    const c::weekday wd{unsigned(weekday - 1)}; // chrono counts Sunday 0
    if (n >= 1 && n <= 4)
        return int(unsigned(c::year_month_day{ym / wd[unsigned(n)]}.day()));
    if (n == 5)
        return int(unsigned(c::year_month_day{ym / c::weekday_last{wd}}.day()));
    return 0;
}

int WeekNumber(c::sys_days weekStart, int firstDayNumber)
{
    const c::sys_days january1{c::year_month_day{weekStart}.year() / c::January / 1};
    const int n = int((weekStart - january1).count()) + 1; // day of the year, 1..366
    // The place of 1 January in its week, 0..6 (0: it begins the week).
    const int p = ((WeekdayOf(january1) - firstDayNumber) % 7 + 7) % 7;
    // The week of 1 January is week 1 when at least four of its days lie in the year.
    const int number = (n - 1 + p) / 7 + (p <= 3 ? 1 : 0);
    // A week late in December that counts as week 1 of the next year.
    if (number == 53 && WeekNumber(weekStart + c::days{7}, firstDayNumber) == 2)
        return 1;
    return number;
}

CivilDate LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace plevo
