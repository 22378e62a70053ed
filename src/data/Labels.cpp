#include "data/Labels.h"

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

std::string FormatDateLabel(std::uint16_t day, std::uint16_t month, std::int32_t year)
{
    std::string label = std::to_string(day);
    label += ' ';
    // The year view and the search meet months 13..65535 (a number written in
    // a file, or 100 for a month part that is no number); the table has no
    // entry for them, so the label says plainly that the month is unknown.
    label += month < MonthAbbrevs().size() ? MonthAbbrevs()[month] : std::string("?");
    if (year != 0) {
        label += ' ';
        label += std::to_string(year);
    }
    return label;
}

std::string MakeSortKey(std::uint16_t day, std::uint16_t month, std::int32_t year)
{
    const auto padded = [](std::uint64_t value, std::size_t width) {
        std::string s = std::to_string(value);
        if (s.size() < width)
            s.insert(0, width - s.size(), '0');
        return s;
    };
    const char cls = year == 0 ? 'a' : year < 0 ? 'b' : 'c';
    // 64-bit so that the smallest 32-bit year has an absolute value.
    const std::uint64_t absYear = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(year)));
    std::string key(1, cls);
    key += padded(absYear, 4);
    key += padded(month, 2);
    key += padded(day, 2);
    return key;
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
