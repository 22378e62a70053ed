/*
 * Converts between day serials and civil dates and does the calendar's month and weekday
 * arithmetic. DaysOfSerial checks nothing, so SerialToDate tests the range before using it.
 */
#include "controls/calendar/CalendarDates.h"

#include "controls/calendar/InvalidDateError.h"

#include <cmath>

namespace plevo {

namespace c = std::chrono;

c::sys_days DaysOfSerial(double serial)
{
    // Truncation goes toward zero: -1.5 becomes -1, which is 29 December 1899.
    return kSerialEpoch + c::days{static_cast<int>(std::trunc(serial))};
}

double DateToSerial(CivilDate date)
{
    if (!IsValidDate(date))
        throw InvalidDateError(date.Year, date.Month, date.Day);
    return SerialOf(date);
}

bool IsSerialInRange(double serial)
{
    // A NaN or an infinity fails first, since casting it to int would be undefined.
    return std::isfinite(serial) && std::trunc(serial) >= kFirstSerial && std::trunc(serial) <= kLastSerial;
}

CivilDate SerialToDate(double serial)
{
    if (!IsSerialInRange(serial))
        throw InvalidDateError(0, 0, 0);
    return CivilOf(DaysOfSerial(serial));
}

double AddMonths(double date, int n)
{
    const CivilDate from = SerialToDate(date);
    // year_month carries the months over into the years, down as well as up.
    const c::year_month to = c::year_month{c::year{from.Year}, c::month{unsigned(from.Month)}} + c::months{n};
    const int year = int(to.year());
    const int month = int(unsigned(to.month()));
    if (year < kMinCivilYear || year > kMaxCivilYear)
        throw InvalidDateError(year, month, from.Day);
    // 31 January plus one month lands on 28 or 29 February.
    const int length = MonthLength(year, month);
    return DateToSerial({year, month, from.Day > length ? length : from.Day});
}

int FirstCellOffset(int year, int month, int firstDayNumber)
{
    const int a = WeekdayOf(CivilDate{year, month, 1});
    const int b = firstDayNumber;
    // With Monday first (2), a month starting on Sunday (1) gives 1 - 2 + 7 = 6; equal weekdays
    // give 7, a whole leading week.
    return a > b ? a - b : a - b + 7;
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
