#pragma once

#include <cstdint>
#include <string_view>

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

// `defaultMonth` is the month in which a weekday rule without a month is
// evaluated; `ruleYear` (1..9999) the year in which every weekday rule is.
DateField ParseDateField(std::string_view field, std::uint16_t defaultMonth, std::uint16_t ruleYear);

} // namespace plevo
