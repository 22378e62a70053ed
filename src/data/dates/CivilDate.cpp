#include "data/dates/CivilDate.h"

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

namespace {

// The Julian computus (Meeus): Easter Sunday as a date of the Julian calendar,
// 22 March .. 25 April.
CivilDate JulianEaster(int year)
{
    const int a = year % 4;
    const int b = year % 7;
    const int c = year % 19;
    const int d = (19 * c + 15) % 30;        // days from 21 March to the paschal full moon, 0..29
    const int e = (2 * a + 4 * b - d + 34) % 7; // days from that moon to the Sunday after, 0..6
    const int f = d + e + 114;
    return {year, f / 31, f % 31 + 1};
}

// The Gregorian computus (the anonymous algorithm of Meeus, Jones and Butcher).
CivilDate GregorianEaster(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30; // the epact's part, 0..29
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7; // to the Sunday after, 0..6
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return {year, n / 31, n % 31 + 1};
}

} // namespace

c::sys_days EasterOf(int year, EasterKind kind)
{
    if (kind == EasterKind::Western)
        return DaysOf(GregorianEaster(year));
    // Between March and the next February the Julian calendar runs this many
    // days behind the Gregorian one: -2 in the first century, 13 since 1900.
    const int julianLag = year / 100 - year / 400 - 2;
    return DaysOf(JulianEaster(year)) + c::days{julianLag};
}

CivilDate LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

} // namespace plevo
