#include "data/DateRules.h"

#include <array>
#include <cstdint>

#include "data/Utf8.h"
#include "data/IntParse.h"

namespace plevo {

namespace {

// The weekday abbreviations of weekday rules, Sunday first, compared byte for
// byte (capital letters do not match).
const std::array<std::string, 7>& WeekdayAbbrevs()
{
    static const std::array<std::string, 7> abbrevs = {
        "вс", "пн", "вт", "ср",
        "чт", "пт", "сб",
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

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil); 64-bit so any int year is safe.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);           // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097 + std::int64_t(doe) - 719468;
}

} // namespace

int DaysInMonthOf(int month, int year)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return kDays[std::size_t(month - 1)] + (month == 2 && leap ? 1 : 0);
}

int WeekdayOf(int year, int month, int day)
{
    const std::int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    // 1970-01-01 was a Thursday, weekday number 5.
    const std::int64_t fromSunday = ((days + 4) % 7 + 7) % 7; // [0, 6]
    return int(fromSunday) + 1;
}

int NthWeekdayInMonth(int year, int month, int n, int weekday)
{
    if (month < 1 || month > 12 || weekday < 1 || weekday > 7)
        return 0;
    if (n >= 1 && n <= 4) {
        const int first = WeekdayOf(year, month, 1);
        int d = weekday + 1 - first; // [-5, 7]
        if (d <= 0)
            d += 7;
        return d + 7 * (n - 1);
    }
    if (n == 5) {
        const int last = DaysInMonthOf(month, year);
        const int r = weekday - WeekdayOf(year, month, last) + last; // [last - 6, last + 6]
        return r > last ? r - 7 : r;
    }
    return 0;
}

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

    // A day part of three characters is a weekday rule: a digit and the two
    // letters of a weekday, which take two bytes each in UTF-8.
    if (utf8::CountChars(dayPart) == 3) {
        std::size_t second = 0;
        utf8::Next(dayPart, second);
        rule.weekday = DateRule::Weekday{StrToInt(dayPart.substr(0, second)).value_or(0),
                                         WeekdayOfAbbrev(dayPart.substr(second))};
    } else {
        rule.day = static_cast<std::uint16_t>(StrToInt(dayPart).value_or(0));
    }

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
