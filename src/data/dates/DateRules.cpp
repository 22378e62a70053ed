#include "data/dates/DateRules.h"

#include <array>
#include <cstdint>
#include <string>

#include "data/dates/CivilDate.h"
#include "data/text/Cp1251.h"
#include "data/text/Utf8.h"
#include "data/text/IntParse.h"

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

// "Пасха" in code page 1251 and in UTF-8 (a file may hold either), and "Easter".
std::optional<DateRule::FromEaster> EasterRuleOf(std::string_view field)
{
    // Most fields begin with a digit: three bytes decide before any compare.
    const unsigned char first = field.empty() ? 0 : static_cast<unsigned char>(field.front());
    if (first != 'E' && first != 0xCF && first != 0xD0)
        return std::nullopt;
    static const std::string kOrthodoxCp1251 = cp1251::Lit("Пасха");
    static constexpr std::string_view kOrthodoxUtf8 = "Пасха";
    static constexpr std::string_view kWestern = "Easter";
    DateRule::FromEaster rule;
    std::string_view rest;
    if (field.starts_with(kOrthodoxCp1251)) {
        rest = field.substr(kOrthodoxCp1251.size());
    } else if (field.starts_with(kOrthodoxUtf8)) {
        rest = field.substr(kOrthodoxUtf8.size());
    } else if (field.starts_with(kWestern)) {
        rule.kind = EasterKind::Western;
        rest = field.substr(kWestern.size());
    } else {
        return std::nullopt;
    }
    if (rest.empty())
        return rule;
    // "+N" or "-N", N of one to three decimal digits, at most 400.
    const int sign = rest.front() == '+' ? 1 : rest.front() == '-' ? -1 : 0;
    const std::string_view digits = rest.substr(1);
    if (sign == 0 || digits.empty() || digits.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxEasterOffset)
        return std::nullopt;
    rule.offset = sign * value;
    return rule;
}

// Plain decimal numbers read from the front of a field, as the general parse
// below reads them where they are nothing else.
class PlainNumbers {
public:
    explicit PlainNumbers(std::string_view field) : field_(field) {}

    // One to `maxDigits` digits, not followed by another.
    bool Number(std::size_t maxDigits, std::int32_t& value)
    {
        const std::size_t start = i_;
        value = 0;
        while (i_ < field_.size() && i_ - start < maxDigits && IsDigit(field_[i_]))
            value = value * 10 + (field_[i_++] - '0');
        return i_ > start && (AtEnd() || !IsDigit(field_[i_]));
    }
    bool Separator()
    {
        if (AtEnd() || (field_[i_] != '/' && field_[i_] != '.'))
            return false;
        ++i_;
        return true;
    }
    void Skip(std::size_t bytes) { i_ += bytes; }
    bool AtEnd() const { return i_ == field_.size(); }

    // The month of one or two digits and, after a separator, the year of up
    // to nine with its sign, up to the end of the field.
    bool MonthAndYear(DateRule& rule)
    {
        std::int32_t month = 0;
        if (!Number(2, month))
            return false;
        rule.month = static_cast<std::uint16_t>(month);
        if (AtEnd())
            return true;
        if (!Separator())
            return false;
        const bool negative = !AtEnd() && field_[i_] == '-';
        i_ += negative ? 1 : 0;
        std::int32_t year = 0;
        if (!Number(9, year) || !AtEnd())
            return false;
        rule.year = negative ? -year : year;
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view field_;
    std::size_t i_ = 0;
};

// The common field of plain decimal numbers, a day and a month of one or two
// digits and a year of up to nine ("6/6", "12.04.1961", "15.03.-44"), read
// without the general parse below, which gives it the same rule; nullopt for
// any other field.
std::optional<DateRule> PlainNumberRule(std::string_view field)
{
    PlainNumbers numbers(field);
    std::int32_t day = 0;
    DateRule rule;
    if (!numbers.Number(2, day) || !numbers.Separator() || !numbers.MonthAndYear(rule))
        return std::nullopt;
    rule.day = static_cast<std::uint16_t>(day);
    return rule;
}

// The common weekday rule, a digit and a weekday's two letters in UTF-8 and
// then a month and perhaps a year as above ("2вс/8", "1пн.9.2003"), read the
// same way; nullopt for any other field.
std::optional<DateRule> PlainWeekdayRule(std::string_view field)
{
    constexpr std::size_t kLetters = 4; // two letters of two bytes
    if (field.size() < 2 + kLetters || field[0] < '0' || field[0] > '9')
        return std::nullopt;
    const int weekday = WeekdayOfAbbrev(field.substr(1, kLetters));
    if (weekday == 0)
        return std::nullopt;
    PlainNumbers numbers(field);
    numbers.Skip(1 + kLetters);
    DateRule rule;
    if (!numbers.Separator() || !numbers.MonthAndYear(rule))
        return std::nullopt;
    rule.weekday = DateRule::Weekday{field[0] - '0', weekday};
    return rule;
}

} // namespace

std::string WeekdayRuleDay(int nth, int weekday)
{
    return std::to_string(nth) + WeekdayAbbrevs()[static_cast<std::size_t>(weekday - 1)];
}

DateRule ParseDateRule(std::string_view field)
{
    if (const std::optional<DateRule> plain = PlainNumberRule(field))
        return *plain;
    if (const std::optional<DateRule> weekday = PlainWeekdayRule(field))
        return *weekday;
    // A malformed Easter form ("Пасха+x") falls through to the parse below,
    // which reads it as day 0: a line that matches no day, as it always did.
    if (const std::optional<DateRule::FromEaster> easter = EasterRuleOf(field)) {
        DateRule rule;
        rule.easter = easter;
        return rule;
    }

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

MovableFeasts::MovableFeasts(CivilDate chosen) : chosen_(DaysOf(chosen))
{
    for (const EasterKind kind : {EasterKind::Orthodox, EasterKind::Western}) {
        for (int k = 0; k < 3; ++k) {
            const int year = chosen.Year - 1 + k;
            if (year >= kMinCivilYear && year <= kMaxCivilYear)
                easters_[static_cast<int>(kind)][k] = EasterOf(year, kind);
        }
    }
}

bool MovableFeasts::FallsOn(const DateRule::FromEaster& rule) const
{
    for (const std::optional<std::chrono::sys_days>& easter : easters_[static_cast<int>(rule.kind)]) {
        if (easter && *easter + std::chrono::days{rule.offset} == chosen_)
            return true;
    }
    return false;
}

} // namespace plevo
