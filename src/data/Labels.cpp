#include "data/Labels.h"

#include <charconv>
#include <cstdlib>

#include "data/Cp1251.h"

namespace plevo {

const std::array<std::string, 13>& MonthAbbrevs()
{
    static const std::array<std::string, 13> table = {
        std::string(),      cp1251::Lit("янв"), cp1251::Lit("фев"), cp1251::Lit("мар"), cp1251::Lit("апр"),
        cp1251::Lit("мая"), cp1251::Lit("июн"), cp1251::Lit("июл"), cp1251::Lit("авг"), cp1251::Lit("сен"),
        cp1251::Lit("окт"), cp1251::Lit("ноя"), cp1251::Lit("дек"),
    };
    return table;
}

namespace {

// The decimal digits of `value`, with leading zeros up to `width`.
void AppendNumber(std::string& out, std::uint64_t value, std::size_t width = 0)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width)
        out.append(width - length, '0');
    out.append(digits, length);
}

} // namespace

std::string FormatDateLabel(std::uint16_t day, std::uint16_t month, std::int32_t year)
{
    std::string label;
    AppendDateLabel(label, day, month, year);
    return label;
}

void AppendDateLabel(std::string& out, std::uint16_t day, std::uint16_t month, std::int32_t year)
{
    AppendNumber(out, day);
    out += ' ';
    // The year view and the search meet months 13..65535 (a number written in
    // a file, or 100 for a month part that is no number); the table has no
    // entry for them, so the label says plainly that the month is unknown.
    if (month < MonthAbbrevs().size())
        out += MonthAbbrevs()[month];
    else
        out += '?';
    if (year != 0) {
        out += ' ';
        if (year < 0)
            out += '-';
        // 64-bit so that the smallest 32-bit year has an absolute value.
        AppendNumber(out, static_cast<std::uint64_t>(std::llabs(static_cast<long long>(year))));
    }
}

std::string MakeSortKey(std::uint16_t day, std::uint16_t month, std::int32_t year)
{
    std::string key;
    AppendSortKey(key, day, month, year);
    return key;
}

void AppendSortKey(std::string& out, std::uint16_t day, std::uint16_t month, std::int32_t year)
{
    out += year == 0 ? 'a' : year < 0 ? 'b' : 'c';
    AppendNumber(out, static_cast<std::uint64_t>(std::llabs(static_cast<long long>(year))), 4);
    AppendNumber(out, month, 2);
    AppendNumber(out, day, 2);
}

std::string ElapsedYearsText(std::int32_t eventYear, std::int32_t chosenYear)
{
    if (eventYear == 0)
        return "***";
    const std::int64_t diff = std::int64_t(chosenYear) - std::int64_t(eventYear);
    if (diff == 0)
        return cp1251::Lit("сегодня");
    std::int64_t m = diff < 0 ? -diff : diff;
    if (m > 100)
        m %= 100;
    if (m > 20)
        m %= 10;
    static const std::string kGod = cp1251::Lit("год");
    static const std::string kGoda = cp1251::Lit("года");
    static const std::string kLet = cp1251::Lit("лет");
    const std::string& word = m == 1 ? kGod : (m >= 2 && m <= 4) ? kGoda : kLet;
    return std::to_string(diff) + ' ' + word;
}

} // namespace plevo
