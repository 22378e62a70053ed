#pragma once

#include "controls/calendar/CalendarTypes.h"
#include "data/dates/CivilDate.h"

#include <chrono>
#include <string>

namespace plevo {

// The calendar's public edge speaks day serials: whole days counted from
// 30 December 1899 (serial 2 is 1 January 1900). Inside, dates are chrono days
// and CivilDate values of the one date module.
inline constexpr std::chrono::sys_days kSerialEpoch{std::chrono::year{1899} / std::chrono::December / 30};
inline constexpr int kFirstSerial = -693593; // 1 January 0001
inline constexpr int kLastSerial = 2958465;  // 31 December 9999
static_assert((std::chrono::sys_days{std::chrono::year{1} / 1 / 1} - kSerialEpoch).count() == kFirstSerial);
static_assert((std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} - kSerialEpoch).count() == kLastSerial);

constexpr double SerialOf(std::chrono::sys_days days)
{
    return static_cast<double>((days - kSerialEpoch).count());
}

constexpr double SerialOf(CivilDate date)
{
    return SerialOf(DaysOf(date));
}

// The day of a serial's whole part, unchecked: for serials the calendar made.
std::chrono::sys_days DaysOfSerial(double serial);

// The serial of a date; throws InvalidDateError when the parts do not form a
// date of the years 1..9999.
double DateToSerial(CivilDate date);

// The date of a serial's whole part (a time of day is dropped); throws
// InvalidDateError outside the years 1..9999 or for a value that is not a number.
CivilDate SerialToDate(double serial);

bool IsSerialInRange(double serial);

// Moves by n months; the day is lowered to the new month's length when larger.
// Throws InvalidDateError when the result leaves the years 1..9999.
double AddMonths(double date, int n);

// How many days of the previous month precede day 1 in a six-week grid: 1..7, never 0.
int FirstCellOffset(int year, int month, int firstDayNumber);

// The locale's first day as one digit, "0" = Monday .. "6" = Sunday; anything
// else gives Monday, the ISO 8601 first day.
TDayOfWeek LocaleFirstDayOfWeek(const std::string& digit);

// 2 for Monday .. 7 for Saturday, 1 for Sunday.
int FirstDayNumberOf(TDayOfWeek day);

} // namespace plevo
