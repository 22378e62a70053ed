#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/dates/DateRules.h"

namespace plevo {

// One day of a list: the day counted from the Easter of `easterYear`. No two
// days of one list share that year, so it names the day for good.
struct ListedDay {
    int easterYear = 0;
    std::chrono::year_month_day day;
    friend bool operator==(const ListedDay&, const ListedDay&) = default;
};

// A date field as a calendar program with recurrence rules keeps it: the first
// day it falls on and a yearly or monthly repetition, or, for a day counted
// from Easter, which no such rule can express, a list of days. The month of a
// yearly rule and the day of a fixed day are those of `start`.
struct Recurrence {
    enum class Every { Year, Month, Listed };
    Every every = Every::Year;
    std::chrono::year_month_day start; // Every::Listed: the first day listed
    // A weekday rule (n-th 1..4 or last 5, a valid weekday); none for a fixed day.
    std::optional<DateRule::Weekday> weekday;
    // Every::Listed: every day, ascending.
    std::vector<ListedDay> listed;
    friend bool operator==(const Recurrence&, const Recurrence&) = default;
};

// Whose field it is. The day view lists an event on its day in every month
// when the month is 0, and from its year on; the name-day box matches a fixed
// day only together with its month and never looks at a year.
enum class DateFieldUse { Event, NameDay };

struct RecurrenceStart {
    int firstYear = 1;             // where a field without a usable year of its own starts (1..9999)
    bool showFutureEvents = false; // the day view's future-event rule: events also before their year
    int firstListedYear = 1;       // a list of days covers the years firstListedYear..lastListedYear
    int lastListedYear = 1;
};

// The days on which the day view lists the field, from `start` on (a list:
// those of the years firstListedYear..lastListedYear, which may be none);
// nothing when it lists it on no day of the years 1..9999 (a day no month
// has, a month 13, a weekday rule that names no weekday, a year after 9999).
std::optional<Recurrence> RecurrenceOf(const DateRule& rule, DateFieldUse use, const RecurrenceStart& start);

// The RRULE value of RFC 5545: "FREQ=YEARLY", "FREQ=MONTHLY;BYMONTHDAY=25",
// "FREQ=YEARLY;BYMONTH=8;BYDAY=2SU", "FREQ=MONTHLY;BYDAY=-1FR". A yearly
// 29 February names its month and day, so that it recurs in leap years only
// whatever a reader does with a day missing from a year. Empty for a list.
std::string RecurrenceRuleText(const Recurrence& recurrence);

} // namespace plevo
