#include "data/dates/Labels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <charconv>
#include <cstdlib>
#include <string_view>


namespace plevo {

const std::array<std::string, 13>& MonthAbbrevs()
{
    static const std::array<std::string, 13> table = {
        std::string(),      "янв", "фев", "мар", "апр",
        "мая", "июн", "июл", "авг", "сен",
        "окт", "ноя", "дек",
    };
    return table;
}

namespace {

// Writes the decimal digits of `value`, with leading zeros up to `width`, at
// `out` (room for 20 digits) and returns the end. The views write a label and
// a key for every row they list, so these are built without temporaries.
char* PutNumber(char* out, std::uint64_t value, std::size_t width = 0)
{
    if (value < 10000 && width <= 4) {
        // Days, months and most years: the digits written from the right.
        auto v = static_cast<unsigned>(value);
        const std::size_t length = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4;
        char* const end = out + std::max(length, width);
        for (char* p = end; p != out; v /= 10)
            *--p = static_cast<char>('0' + v % 10);
        return end;
    }
    char digits[20];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    for (std::size_t k = length; k < width; ++k)
        *out++ = '0';
    return std::copy(digits, digits + length, out);
}

// The two decimal digits of `value` (below 100) at `out`.
void PutPair(char* out, unsigned value)
{
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int k = 0; k < 100; ++k) {
            pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
            pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
        }
        return pairs;
    }();
    std::memcpy(out, &kPairs[2 * value], 2);
}

// 64-bit so that the smallest 32-bit year has an absolute value.
std::uint64_t AbsYear(std::int32_t year)
{
    return static_cast<std::uint64_t>(std::llabs(static_cast<long long>(year)));
}

} // namespace

std::string FormatDateLabel(const DateField& date)
{
    std::string label;
    AppendDateLabel(label, date);
    return label;
}

void AppendDateLabel(std::string& out, const DateField& date)
{
    const auto [day, month, year] = date;
    // The year view and the search meet months 13..65535 (a number written in
    // a file, or 100 for a month part that is no number); the table has no
    // entry for them, so the label says plainly that the month is unknown.
    const std::string_view monthText = month < MonthAbbrevs().size() ? std::string_view(MonthAbbrevs()[month]) : "?";
    char text[48]; // "65535 " + the longest abbreviation + " -2147483648"
    char* end = PutNumber(text, day);
    *end++ = ' ';
    end = std::copy(monthText.begin(), monthText.end(), end);
    if (year != 0) {
        *end++ = ' ';
        if (year < 0)
            *end++ = '-';
        end = PutNumber(end, AbsYear(year));
    }
    out.append(text, end);
}

std::string MakeSortKey(const DateField& date)
{
    std::string key;
    AppendSortKey(key, date);
    return key;
}

void AppendSortKey(std::string& out, const DateField& date)
{
    const auto [day, month, year] = date;
    const std::uint64_t absYear = AbsYear(year);
    const char era = year == 0 ? 'a' : year < 0 ? 'b' : 'c';
    if (absYear < 10000 && month < 100 && day < 100) {
        // The common key, "c20030606", in four look-ups.
        char key[9] = {era};
        PutPair(key + 1, static_cast<unsigned>(absYear / 100));
        PutPair(key + 3, static_cast<unsigned>(absYear % 100));
        PutPair(key + 5, month);
        PutPair(key + 7, day);
        out.append(key, sizeof key);
        return;
    }
    char key[24]; // "c" + 10 + 5 + 5 digits
    char* end = key;
    *end++ = era;
    end = PutNumber(end, absYear, 4);
    end = PutNumber(end, month, 2);
    end = PutNumber(end, day, 2);
    out.append(key, end);
}

void AppendDateLabel(std::string& out, const DateRule::FromEaster& rule)
{
    static const std::string kOrthodox = "Пасха";
    out += rule.kind == EasterKind::Orthodox ? std::string_view(kOrthodox) : std::string_view("Easter");
    if (rule.offset != 0) {
        out += rule.offset > 0 ? '+' : '-';
        out += std::to_string(rule.offset > 0 ? rule.offset : -rule.offset);
    }
}

void AppendSortKey(std::string& out, const DateRule::FromEaster& rule)
{
    // "~" sorts after every digit of a yearless key "a0000MMDD".
    char key[16] = {'a', '0', '0', '0', '0', '~', rule.kind == EasterKind::Orthodox ? '0' : '1'};
    char* end = PutNumber(key + 7, static_cast<std::uint64_t>(rule.offset + kMaxEasterOffset), 3);
    out.append(key, end);
}

std::string ElapsedYearsText(std::int32_t eventYear, std::int32_t chosenYear)
{
    if (eventYear == 0)
        return "***";
    // There is no year 0: 1 BC (-1) is followed by AD 1, so a year before the
    // common era counts from one year later (44 BC is 2070 years before 2027).
    const auto counted = [](std::int32_t year) { return year < 0 ? std::int64_t(year) + 1 : std::int64_t(year); };
    const std::int64_t diff = counted(chosenYear) - counted(eventYear);
    if (diff == 0)
        return "сегодня";
    std::int64_t m = diff < 0 ? -diff : diff;
    if (m > 100)
        m %= 100;
    if (m > 20)
        m %= 10;
    static const std::string kGod = "год";
    static const std::string kGoda = "года";
    static const std::string kLet = "лет";
    const std::string& word = m == 1 ? kGod : (m >= 2 && m <= 4) ? kGoda : kLet;
    return std::to_string(diff) + ' ' + word;
}

} // namespace plevo
