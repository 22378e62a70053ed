#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/dates/CivilDate.h"

namespace plevo {

// A parsed date field. Month 0: every month. Year 0: no year, the event recurs
// every year; a negative year lies before the common era. Numbers that do not
// fit keep their low 16 bits in day and month.
struct DateField {
    std::uint16_t day = 0;
    std::uint16_t month = 0;
    std::int32_t year = 0;
    friend bool operator==(const DateField&, const DateField&) = default;
};

// A date field as written, before it is evaluated in a month and a year: what
// the views match day by day, and what an export writes as a recurrence.
struct DateRule {
    // A day part of exactly three characters: a digit and a weekday abbreviation.
    struct Weekday {
        int nth = 0;     // 1..4 the n-th, 5 the last; anything else names no day
        int weekday = 0; // 1 Sunday .. 7 Saturday; 0 for an abbreviation that names none
        friend bool operator==(const Weekday&, const Weekday&) = default;
    };
    // A day counted from Easter: "Пасха" (Orthodox) or "Easter" (Western),
    // alone or followed by +N or -N, N 0..400 days.
    struct FromEaster {
        EasterKind kind = EasterKind::Orthodox;
        int offset = 0;
        friend bool operator==(const FromEaster&, const FromEaster&) = default;
    };
    std::optional<Weekday> weekday;
    // When set, the field is nothing else: day, month and year stay 0.
    std::optional<FromEaster> easter;
    std::uint16_t day = 0;   // the day part of any other field (0 when it gives none)
    std::uint16_t month = 0; // as in DateField, before a weekday rule takes a default month
    std::int32_t year = 0;   // as in DateField
    friend bool operator==(const DateRule&, const DateRule&) = default;
};
DateRule ParseDateRule(std::string_view field);

// The day part of a weekday rule: "2вс" for the second Sunday (`nth` 1..5, 5
// the last; `weekday` 1 Sunday .. 7 Saturday).
std::string WeekdayRuleDay(int nth, int weekday);

inline constexpr int kMaxEasterOffset = 400;

// The rule in a month and a year (a rule counted from Easter gives day 0, a
// day no view matches; the views place it with MovableFeasts): `defaultMonth` is the month in which a
// weekday rule without a month is evaluated; `ruleYear` (1..9999) the year in
// which every weekday rule is.
DateField EvaluateDateRule(const DateRule& rule, std::uint16_t defaultMonth, std::uint16_t ruleYear);

// EvaluateDateRule(ParseDateRule(field), defaultMonth, ruleYear).
DateField ParseDateField(std::string_view field, std::uint16_t defaultMonth, std::uint16_t ruleYear);

// The days of Easter around a chosen date, computed once per view: a rule
// counted from Easter falls on the chosen date when it does so from the
// Easter of the date's year or of the year before or after (an offset of up
// to 400 days reaches into both).
class MovableFeasts {
public:
    explicit MovableFeasts(CivilDate chosen);
    bool FallsOn(const DateRule::FromEaster& rule) const;

private:
    std::chrono::sys_days chosen_;
    // Orthodox, then Western, of the years before, of and after the chosen
    // one; a year outside 1..9999 has none.
    std::optional<std::chrono::sys_days> easters_[2][3];
};

} // namespace plevo
