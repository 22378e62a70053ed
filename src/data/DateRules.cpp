#include "data/DateRules.h"

#include <array>
#include <cstdint>

#include "data/CivilDate.h"
#include "data/Cp1251.h"
#include "data/IntParse.h"

namespace plevo {

namespace {

// The weekday abbreviations of weekday rules in code page 1251, Sunday first,
// compared byte for byte (capital letters do not match).
const std::array<std::string, 7>& WeekdayAbbrevs()
{
    static const std::array<std::string, 7> abbrevs = {
        cp1251::Lit("вс"), cp1251::Lit("пн"), cp1251::Lit("вт"), cp1251::Lit("ср"),
        cp1251::Lit("чт"), cp1251::Lit("пт"), cp1251::Lit("сб"),
    };
    return abbrevs;
}

// 0 when the text is no weekday abbreviation.
int WeekdayOfAbbrev(std::string_view text)
{
    const auto& abbrevs = WeekdayAbbrevs();
    for (std::size_t i = 0; i < abbrevs.size(); ++i) {
        if (abbrevs[i] == text)
            return int(i) + 1;
    }
    return 0;
}

} // namespace

DateRule ParseDateRule(std::string_view field)
{
    // "." and "/" are the same separator; the view is never copied.
    const auto findSep = [&](std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '/' || text[i] == '.')
                return i;
        }
        return std::string_view::npos;
    };

    DateRule rule;
    const std::size_t firstSep = findSep(field);
    const std::string_view dayPart = firstSep == std::string_view::npos ? std::string_view() : field.substr(0, firstSep);
    const std::string_view rest = firstSep == std::string_view::npos ? field : field.substr(firstSep + 1);

    if (dayPart.size() == 3)
        rule.weekday = DateRule::Weekday{StrToInt(dayPart.substr(0, 1)).value_or(0), WeekdayOfAbbrev(dayPart.substr(1))};
    else
        rule.day = static_cast<std::uint16_t>(StrToInt(dayPart).value_or(0));

    const std::size_t secondSep = findSep(rest);
    if (secondSep == std::string_view::npos) {
        rule.month = static_cast<std::uint16_t>(StrToInt(rest).value_or(0));
    } else {
        rule.month = static_cast<std::uint16_t>(StrToInt(rest.substr(0, secondSep)).value_or(100));
        // A further separator stays in the year text, which then is no number.
        rule.year = StrToInt(rest.substr(secondSep + 1)).value_or(0);
    }
    return rule;
}

DateField EvaluateDateRule(const DateRule& rule, std::uint16_t defaultMonth, std::uint16_t ruleYear)
{
    DateField result{rule.day, rule.month, rule.year};
    if (rule.weekday) {
        if (result.month == 0)
            result.month = defaultMonth;
        if (result.month >= 13)
            result.day = 100;
        else if (result.month == 0 || rule.weekday->weekday == 0)
            // No month to evaluate in (the year view and the search pass none),
            // or an abbreviation that names no weekday: the rule matches no day
            // rather than a made-up one that could lie past the month's end.
            result.day = 0;
        else
            result.day = static_cast<std::uint16_t>(
                NthWeekdayInMonth(ruleYear, result.month, rule.weekday->nth, rule.weekday->weekday));
    }
    return result;
}

DateField ParseDateField(std::string_view field, std::uint16_t defaultMonth, std::uint16_t ruleYear)
{
    return EvaluateDateRule(ParseDateRule(field), defaultMonth, ruleYear);
}

} // namespace plevo
