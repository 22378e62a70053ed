#include "controls/calendar/CalendarDates.h"

#include "controls/calendar/InvalidDateError.h"

#include <chrono>
#include <cmath>

namespace plevo {
namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr std::chrono::sys_days kEpoch = std::chrono::sys_days{
    std::chrono::year{1899} / std::chrono::December / std::chrono::day{30}};

int FloorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

int FloorMod(int a, int b)
{
    return a - FloorDiv(a, b) * b;
}

} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return kMonthLengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int SerialFromCivil(int year, int month, int day)
{
    // Months and days are carried by chrono's arithmetic; only in-range parts are passed.
    const auto days = std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{unsigned(month)} / 1}
                      + std::chrono::days{day - 1};
    return static_cast<int>((days - kEpoch).count());
}

CivilDate CivilFromSerial(int serial)
{
    const std::chrono::year_month_day ymd{kEpoch + std::chrono::days{serial}};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

double DateToSerial(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > MonthLength(year, month))
        throw InvalidDateError(year, month, day);
    return SerialFromCivil(year, month, day);
}

bool IsSerialInRange(double serial)
{
    return std::isfinite(serial) && std::trunc(serial) >= kFirstSerial && std::trunc(serial) <= kLastSerial;
}

int WholeDay(double serial)
{
    if (!IsSerialInRange(serial))
        throw InvalidDateError(0, 0, 0);
    return static_cast<int>(std::trunc(serial));
}

CivilDate SerialToDate(double serial)
{
    return CivilFromSerial(WholeDay(serial));
}

int WeekdayOf(double date)
{
    // Serial 0, 30 December 1899, was a Saturday (7).
    return FloorMod(static_cast<int>(std::trunc(date)) + 6, 7) + 1;
}

double AddMonths(double date, int n)
{
    const CivilDate from = SerialToDate(date);
    const int months = from.Year * 12 + (from.Month - 1) + n;
    const int year = FloorDiv(months, 12);
    const int month = FloorMod(months, 12) + 1;
    if (year < 1 || year > 9999)
        throw InvalidDateError(year, month, from.Day);
    const int length = MonthLength(year, month);
    return DateToSerial(year, month, from.Day > length ? length : from.Day);
}

int FirstCellOffset(int year, int month, int firstDayNumber)
{
    const int a = WeekdayOf(SerialFromCivil(year, month, 1));
    const int b = firstDayNumber;
    return a > b ? a - b : a - b + 7;
}

int WeekNumber(double weekStart, int firstDayNumber)
{
    const int w = static_cast<int>(std::trunc(weekStart));
    const int year = CivilFromSerial(w).Year;
    const int january1 = SerialFromCivil(year, 1, 1);
    const int n = w - january1 + 1;
    const int p = FloorMod(WeekdayOf(january1) - firstDayNumber, 7);
    // The week of 1 January is week 1 when at least four of its days lie in the year.
    const int number = FloorDiv(n - 1 + p, 7) + (p <= 3 ? 1 : 0);
    if (number == 53 && WeekNumber(w + 7, firstDayNumber) == 2)
        return 1;
    return number;
}

TDayOfWeek LocaleFirstDayOfWeek(const std::string& digit)
{
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '6')
        return TDayOfWeek::dwMonday;
    return static_cast<TDayOfWeek>(digit[0] - '0');
}

int FirstDayNumberOf(TDayOfWeek day)
{
    return day == TDayOfWeek::dwSunday ? 1 : static_cast<int>(day) + 2;
}

} // namespace plevo
