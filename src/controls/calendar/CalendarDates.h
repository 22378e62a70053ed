#pragma once

#include "controls/calendar/CalendarTypes.h"

#include <string>

namespace plevo {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    int Year = 1899;
    int Month = 12;
    int Day = 30;

    bool operator==(const CivilDate&) const = default;
};

// Day serials count whole days from 30 December 1899 (serial 2 is 1 January 1900).
inline constexpr int kFirstSerial = -693593; // 1 January 0001
inline constexpr int kLastSerial = 2958465;  // 31 December 9999

bool IsLeapYear(int year);

// Days of the month; February has 29 in a Gregorian leap year.
int MonthLength(int year, int month);

// The serial of a date; throws InvalidDateError when the parts do not form a date
// of the years 1..9999.
double DateToSerial(int year, int month, int day);

// The date of a serial's whole part (a time of day is dropped); throws
// InvalidDateError outside the years 1..9999 or for a value that is not a number.
CivilDate SerialToDate(double serial);

// The whole day of a serial, toward zero as a time of day is counted.
bool IsSerialInRange(double serial);
int WholeDay(double serial);

// Unchecked conversions for any year, for the days around the displayed grid.
int SerialFromCivil(int year, int month, int day);
CivilDate CivilFromSerial(int serial);

// 1 = Sunday .. 7 = Saturday.
int WeekdayOf(double date);

// Moves by n months; the day is lowered to the new month's length when larger.
// Throws InvalidDateError when the result leaves the years 1..9999.
double AddMonths(double date, int n);

// How many days of the previous month precede day 1 in a six-week grid: 1..7, never 0.
int FirstCellOffset(int year, int month, int firstDayNumber);

// The week number of a week that begins on weekStart, counted like ISO 8601
// with the week beginning on firstDayNumber (1 = Sunday .. 7 = Saturday).
int WeekNumber(double weekStart, int firstDayNumber);

// The locale's first day as one digit, "0" = Monday .. "6" = Sunday; anything
// else gives Monday, the ISO 8601 first day.
TDayOfWeek LocaleFirstDayOfWeek(const std::string& digit);

// 2 for Monday .. 7 for Saturday, 1 for Sunday.
int FirstDayNumberOf(TDayOfWeek day);

} // namespace plevo
