#pragma once

#include <cstdint>
#include <string_view>

namespace plevo {

// What a line's first bytes tell of its date field without the parser. A
// day part of one or two plain digits gives its day at once, and a month part
// of one or two digits its month; a day part of three characters is a weekday
// rule, whose day needs the parser but whose month shows here too. Anything
// else (signs, hexadecimal, long numbers, odd characters) is left to the parser.
// Small enough to be kept for every line of a store (LineList::QuickDates).
struct QuickDate {
    enum class Day : std::uint8_t { Plain, WeekdayRule, Unknown };
    Day dayKind = Day::Unknown;
    std::int8_t day = 0;    // with Day::Plain: 0..99 as written
    std::int8_t month = -1; // 0..99 as written (0: every month); -1 when the parser must tell
};

inline QuickDate QuickDateOf(std::string_view line)
{
    const auto digit = [&line](std::size_t i) { return line[i] >= '0' && line[i] <= '9'; };
    const auto separator = [&line](std::size_t i) { return i < line.size() && (line[i] == '/' || line[i] == '.'); };
    const auto inPart = [&line, &separator](std::size_t i) { return !separator(i) && line[i] != ' '; };
    QuickDate quick;
    std::size_t pos;
    if (line.size() >= 2 && digit(0) && separator(1)) {
        quick = {QuickDate::Day::Plain, static_cast<std::int8_t>(line[0] - '0')};
        pos = 2;
    } else if (line.size() >= 3 && digit(0) && digit(1) && separator(2)) {
        quick = {QuickDate::Day::Plain, static_cast<std::int8_t>((line[0] - '0') * 10 + (line[1] - '0'))};
        pos = 3;
    } else if (line.size() >= 4 && inPart(0) && inPart(1) && inPart(2) && separator(3)) {
        quick.dayKind = QuickDate::Day::WeekdayRule;
        pos = 4;
    } else if (line.size() >= 6 && digit(0) && separator(5) && line[1] & 0x80 && line[2] & 0x80 && line[3] & 0x80 &&
               line[4] & 0x80) {
        // A weekday rule in UTF-8: a digit and two Cyrillic letters of two bytes each.
        quick.dayKind = QuickDate::Day::WeekdayRule;
        pos = 6;
    } else {
        return quick;
    }
    std::size_t end = pos;
    while (end < line.size() && end - pos < 3 && digit(end))
        ++end;
    if (end == pos || end - pos > 2 || (end < line.size() && line[end] != ' ' && !separator(end)))
        return quick;
    quick.month = static_cast<std::int8_t>(end - pos == 1 ? line[pos] - '0' : (line[pos] - '0') * 10 + (line[pos + 1] - '0'));
    return quick;
}

} // namespace plevo
