#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/dates/DateRules.h"

namespace plevo {

// Month abbreviations of the date labels, index 0..12, UTF-8; entry 0
// is empty for events of every month. May is the genitive "мая".
const std::array<std::string, 13>& MonthAbbrevs();

// "6 июн 2003", "9 мая", "15 мар -44". A month outside 0..12 shows as "?".
std::string FormatDateLabel(const DateField& date);
// The same label added to the end of `out`.
void AppendDateLabel(std::string& out, const DateField& date);

// A key that sorts as bytes: yearless events first, then years before the
// common era by absolute year, then the others in date order.
std::string MakeSortKey(const DateField& date);
// The same key added to the end of `out`.
void AppendSortKey(std::string& out, const DateField& date);

// The rule of a day counted from Easter, as the keyword search shows it:
// "Пасха", "Пасха+49", "Easter-2".
void AppendDateLabel(std::string& out, const DateRule::FromEaster& rule);
// The key of a day counted from Easter in the keyword search, which has no
// year to place it in: after every yearless date and before the years before
// the common era, the Orthodox ones first, each kind in the order of its days.
void AppendSortKey(std::string& out, const DateRule::FromEaster& rule);

// "***", "сегодня", or the years from the event's year to the chosen one with
// the Russian plural of "year": "204 года", "2070 лет" from 44 BC (-44) to
// 2027, as the era has no year 0.
std::string ElapsedYearsText(std::int32_t eventYear, std::int32_t chosenYear);

} // namespace plevo
