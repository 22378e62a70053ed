#pragma once

#include <chrono>

namespace plevo {

// The years a checked date may have.
inline constexpr int kMinCivilYear = 1;
inline constexpr int kMaxCivilYear = 9999;

// A date of the proleptic Gregorian calendar, the value passed between the
// parts of the program in place of three loose numbers. The fields are plain
// numbers for comparing and printing; the arithmetic is <chrono>'s.
struct CivilDate {
    int Year = 1;
    int Month = 1;
    int Day = 1;

    friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

constexpr std::chrono::year_month_day YmdOf(CivilDate date)
{
    return std::chrono::year{date.Year} / std::chrono::month{static_cast<unsigned>(date.Month)}
           / std::chrono::day{static_cast<unsigned>(date.Day)};
}

constexpr CivilDate CivilOf(std::chrono::year_month_day ymd)
{
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

constexpr CivilDate CivilOf(std::chrono::sys_days days)
{
    return CivilOf(std::chrono::year_month_day{days});
}

// The day of a date with a month 1..12; a day past the month's end counts on
// into the following months, a day below 1 back into the earlier ones.
constexpr std::chrono::sys_days DaysOf(CivilDate date)
{
    const std::chrono::year_month first{std::chrono::year{date.Year},
                                        std::chrono::month{static_cast<unsigned>(date.Month)}};
    return std::chrono::sys_days{first / 1} + std::chrono::days{date.Day - 1};
}

constexpr bool IsLeapYear(int year)
{
    return std::chrono::year{year}.is_leap();
}

// 28..31 for months 1..12, 0 for any other month.
constexpr int MonthLength(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    const std::chrono::year_month_day_last last{std::chrono::year{year},
                                                std::chrono::month_day_last{std::chrono::month{unsigned(month)}}};
    return int(unsigned(last.day()));
}

// Whether the parts form a date of the years 1..9999.
constexpr bool IsValidDate(CivilDate date)
{
    return date.Year >= kMinCivilYear && date.Year <= kMaxCivilYear && date.Month >= 1 && date.Month <= 12
           && date.Day >= 1 && date.Day <= MonthLength(date.Year, date.Month);
}

// Weekday numbers run from 1 for Sunday to 7 for Saturday.
inline constexpr int kSunday = 1;
inline constexpr int kSaturday = 7;

constexpr int WeekdayOf(std::chrono::sys_days days)
{
    return int(std::chrono::weekday{days}.c_encoding()) + 1;
}

constexpr int WeekdayOf(CivilDate date)
{
    return WeekdayOf(DaysOf(date));
}

// Day of the n-th (1..4) or last (5) `weekday` (1..7) of the month (1..12); 0
// for any other n, month or weekday.
int NthWeekdayInMonth(int year, int month, int n, int weekday);

// The number of the week that begins on `weekStart`, counted like ISO 8601
// with the week beginning on `firstDayNumber` (a weekday number): week 1 is the
// first week of which at least four days lie in the year.
int WeekNumber(std::chrono::sys_days weekStart, int firstDayNumber);

// The two reckonings of Easter: the Orthodox one (the Julian computus) and the
// Western one (the Gregorian computus).
enum class EasterKind { Orthodox, Western };

// The day of Easter of a year 1..9999, as a date of the proleptic Gregorian
// calendar the program uses (the Orthodox date converted from the Julian one).
std::chrono::sys_days EasterOf(int year, EasterKind kind);

// Today in the machine's local time zone: the one reading of the clock, behind
// the calendar's clock seam and the terminal companion's default date.
CivilDate LocalToday();

} // namespace plevo
