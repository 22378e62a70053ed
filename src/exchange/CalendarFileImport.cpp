// Dates of calendar(1) files as event lines: "date<TAB>text", the date as
// "MM/DD", "Month DD", "DD Month" (English or Russian month names, whole or
// cut), "2010/4/15", a weekday rule ("05/SunSecond", "Nov/SunLast",
// "Sun+2 Aug"), "Easter-2", "Paskha", and "*" for every month. A line that
// begins with a TAB goes on with the text of the line before.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/dates/CivilDate.h"
#include "data/dates/DateRules.h"
#include "data/files/TextFile.h"
#include "data/text/TextEncoding.h"
#include "data/text/Utf8.h"
#include "exchange/Import.h"

namespace plevo {

namespace {

namespace reason {
constexpr std::string_view kInclude = "#include";
constexpr std::string_view kAstronomical = "астрономическая дата";
constexpr std::string_view kEveryWeek = "повторение, которого строки не выражают";
constexpr std::string_view kUnread = "дата не разобрана";
constexpr std::string_view kNoText = "нет текста";
} // namespace reason

constexpr std::array<std::string_view, 12> kEnglishMonths = {"january", "february", "march",     "april",
                                                            "may",     "june",     "july",      "august",
                                                            "september", "october", "november", "december"};
// The first three letters of the Russian months in every case ("мая" and "май" both start with "ма").
constexpr std::array<std::string_view, 12> kRussianMonths = {"янв", "фев", "мар", "апр", "ма", "июн",
                                                            "июл", "авг", "сен", "окт", "ноя", "дек"};
constexpr std::array<std::string_view, 7> kEnglishWeekdays = {"sunday",   "monday", "tuesday", "wednesday",
                                                             "thursday", "friday", "saturday"};
constexpr std::array<std::string_view, 5> kOrdinals = {"first", "second", "third", "fourth", "last"};
constexpr std::array<std::string_view, 7> kAstronomicalNames = {"newmoon",    "fullmoon",    "marequinox", "sepequinox",
                                                               "junsolstice", "decsolstice", "chinesenewyear"};

std::optional<int> Decimal(std::string_view text)
{
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// 1..12 for "Jan", "jan.", "January", "янв", "января", "Май"; nothing else.
std::optional<int> MonthOfName(const std::string& folded)
{
    std::string_view name = folded;
    if (name.ends_with('.'))
        name.remove_suffix(1);
    if (name.size() >= 3) {
        for (std::size_t i = 0; i < kEnglishMonths.size(); ++i)
            if (kEnglishMonths[i].starts_with(name))
                return static_cast<int>(i) + 1;
    }
    const std::size_t letters = utf8::CountChars(name);
    if (letters < 3 || letters > 8)
        return std::nullopt;
    if (name == "мая" || name == "май")
        return 5;
    for (std::size_t i = 0; i < kRussianMonths.size(); ++i)
        if (i != 4 && name.starts_with(kRussianMonths[i]))
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

// 1 Sunday .. 7 Saturday, and the rest of the token after the name.
struct WeekdayName {
    int weekday = 0;
    std::string_view rest;
};

std::optional<WeekdayName> WeekdayOfToken(std::string_view folded)
{
    for (std::size_t i = 0; i < kEnglishWeekdays.size(); ++i) {
        const std::string_view name = kEnglishWeekdays[i];
        // The whole name or its first three letters, then the ordinal.
        for (const std::string_view form : {name, name.substr(0, 3)})
            if (folded.starts_with(form))
                return WeekdayName{static_cast<int>(i) + 1, folded.substr(form.size())};
    }
    return std::nullopt;
}

// "+2" "Second" as 2, "-1" "Last" as 5 (our last); nothing for every week,
// the fifth, or the second from the end, which our rules cannot say.
std::optional<int> OrdinalOf(std::string_view rest)
{
    for (std::size_t i = 0; i < kOrdinals.size(); ++i)
        if (rest == kOrdinals[i])
            return static_cast<int>(i) + 1;
    if (rest == "-1")
        return 5;
    if (rest.size() == 2 && rest[0] == '+' && rest[1] >= '1' && rest[1] <= '4')
        return rest[1] - '0';
    return std::nullopt;
}

// "Easter-2" as "Easter-2", "Paskha+49" as "Пасха+49".
std::optional<std::string> FromEaster(std::string_view token, std::string_view folded)
{
    struct Name {
        std::string_view folded;
        std::string_view ours;
    };
    for (const Name name : {Name{"easter", "Easter"}, Name{"paskha", "Пасха"}}) {
        if (!folded.starts_with(name.folded))
            continue;
        const std::string_view offset = token.substr(name.folded.size());
        if (offset.empty())
            return std::string(name.ours);
        if (offset.size() < 2 || (offset[0] != '+' && offset[0] != '-'))
            return std::nullopt;
        const std::optional<int> days = Decimal(offset.substr(1));
        if (!days || *days > kMaxEasterOffset)
            return std::nullopt;
        return std::string(name.ours) + std::string(offset.substr(0, 1)) + std::to_string(*days);
    }
    return std::nullopt;
}

bool IsAstronomical(std::string_view folded)
{
    for (const std::string_view name : kAstronomicalNames)
        if (folded.starts_with(name))
            return true;
    return false;
}

// One part of a date: a number, a month, "*", or a weekday with its ordinal.
struct Part {
    enum class Kind { Number, Month, Every, Weekday, Other } kind = Kind::Other;
    int value = 0;                 // Number, Month (1..12)
    int weekday = 0;               // Weekday
    std::optional<int> nth;        // Weekday: none for every week, or a rule ours cannot say
};

Part PartOf(std::string_view token)
{
    Part part;
    if (token == "*") {
        part.kind = Part::Kind::Every;
        return part;
    }
    if (const std::optional<int> number = Decimal(token)) {
        part.kind = Part::Kind::Number;
        part.value = *number;
        return part;
    }
    const std::string folded = utf8::Folded(token);
    if (const std::optional<int> month = MonthOfName(folded)) {
        part.kind = Part::Kind::Month;
        part.value = *month;
        return part;
    }
    if (const std::optional<WeekdayName> weekday = WeekdayOfToken(folded)) {
        part.kind = Part::Kind::Weekday;
        part.weekday = weekday->weekday;
        if (!weekday->rest.empty()) {
            part.nth = OrdinalOf(weekday->rest);
            // "Sun-2", "SunFifth": a rule, though none of ours; anything else is no weekday.
            const std::string_view rest = weekday->rest;
            const bool signedDigit = rest.size() == 2 && (rest[0] == '+' || rest[0] == '-') && rest[1] >= '0' &&
                                     rest[1] <= '9';
            if (!part.nth && !signedDigit && rest != "fifth")
                part.kind = Part::Kind::Other;
        }
    }
    return part;
}

struct FieldOrReason {
    std::string field;
    std::string_view reason;
};

FieldOrReason Reason(std::string_view why)
{
    return {{}, why};
}

bool IsMonthPart(const Part& part)
{
    return part.kind == Part::Kind::Month || part.kind == Part::Kind::Every ||
           (part.kind == Part::Kind::Number && part.value >= 1 && part.value <= 12);
}

int MonthOf(const Part& part)
{
    return part.kind == Part::Kind::Every ? 0 : part.value;
}

FieldOrReason DayField(int year, int month, int day)
{
    constexpr int kLeapYear = 2000;
    if (!IsValidDate(CivilDate{year != 0 ? year : kLeapYear, month == 0 ? 1 : month, day}))
        return Reason(reason::kUnread);
    if (month == 0)
        return {std::to_string(day) + "/0", {}};
    return {DateFieldOf(year, month, day), {}};
}

FieldOrReason WeekdayField(const Part& weekday, const Part& month)
{
    if (!weekday.nth)
        return Reason(reason::kEveryWeek);
    return {WeekdayRuleDay(*weekday.nth, weekday.weekday) + "/" + std::to_string(MonthOf(month)),
            {}};
}

// The date field of our lines for the date part of a calendar(1) line.
FieldOrReason FieldOf(std::string_view datePart)
{
    std::vector<std::string_view> tokens;
    for (std::size_t i = 0; i < datePart.size();) {
        const std::size_t end = datePart.find_first_of("/ \t", i);
        const std::string_view token = datePart.substr(i, end - i);
        if (!token.empty())
            tokens.push_back(token);
        if (end == std::string_view::npos)
            break;
        i = end + 1;
    }
    // A final "*" marks a date that moves from year to year: the date says how.
    if (!tokens.empty() && tokens.back().size() > 1 && tokens.back().ends_with('*'))
        tokens.back().remove_suffix(1);
    if (tokens.empty())
        return Reason(reason::kUnread);

    if (tokens.size() == 1) {
        const std::string folded = utf8::Folded(tokens[0]);
        if (std::optional<std::string> easter = FromEaster(tokens[0], folded))
            return {*easter, {}};
        if (IsAstronomical(folded))
            return Reason(reason::kAstronomical);
        const Part part = PartOf(tokens[0]);
        if (part.kind == Part::Kind::Month)
            return DayField(0, part.value, 1); // a month alone: its first day
        if (part.kind == Part::Kind::Weekday)
            return Reason(reason::kEveryWeek);
        return Reason(reason::kUnread);
    }
    if (tokens.size() == 3) {
        // "2010/4/15": year, month, day.
        const Part year = PartOf(tokens[0]);
        const Part month = PartOf(tokens[1]);
        const Part day = PartOf(tokens[2]);
        if (year.kind != Part::Kind::Number || year.value < kMinCivilYear || !IsMonthPart(month) ||
            month.kind == Part::Kind::Every || day.kind != Part::Kind::Number)
            return Reason(reason::kUnread);
        return DayField(year.value, month.value, day.value);
    }
    if (tokens.size() != 2)
        return Reason(reason::kUnread);

    const Part first = PartOf(tokens[0]);
    const Part second = PartOf(tokens[1]);
    using Kind = Part::Kind;
    if (first.kind == Kind::Weekday && IsMonthPart(second))
        return WeekdayField(first, second); // "Sun+2 Aug"
    if (second.kind == Kind::Weekday && IsMonthPart(first))
        return WeekdayField(second, first); // "05/SunSecond", "Nov/SunLast"
    if (first.kind == Kind::Number && second.kind == Kind::Number)
        return DayField(0, first.value, second.value); // "MM/DD"
    if ((first.kind == Kind::Month || first.kind == Kind::Every) && second.kind == Kind::Number)
        return DayField(0, MonthOf(first), second.value); // "Jun 15", "* 15"
    if (first.kind == Kind::Number && (second.kind == Kind::Month || second.kind == Kind::Every))
        return DayField(0, MonthOf(second), first.value); // "15 June", "15 *"
    return Reason(reason::kUnread);
}

} // namespace

void ImportCalendarFile(std::string_view bytes, const ImportOptions& options, ImportOutput& output)
{
    const DecodedText decoded = DecodeFileText(bytes);
    std::string pending; // the line made last, which a line beginning with a TAB goes on
    bool continues = false; // whether a line beginning with a TAB belongs to a line that was made
    const auto flush = [&] {
        if (!pending.empty())
            output.Add(pending);
        pending.clear();
    };
    bool inComment = false; // inside /* … */
    ForEachTextLine(decoded.text, [&](std::string_view line) {
        if (inComment) {
            inComment = line.find("*/") == std::string_view::npos;
            return;
        }
        if (line.starts_with('\t')) {
            const std::string text = LineText(line);
            if (continues && !text.empty())
                pending += "{" + text;
            return;
        }
        flush();
        continues = false;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return;
        line.remove_prefix(first);
        if (line.starts_with('#')) {
            // The preprocessor's lines; only an include names dates, of a file not read here.
            std::string_view directive = line.substr(1);
            directive.remove_prefix(std::min(directive.find_first_not_of(" \t"), directive.size()));
            if (directive.starts_with("include"))
                output.Skip(reason::kInclude);
            return;
        }
        if (line.starts_with("//"))
            return;
        if (line.starts_with("/*")) {
            inComment = line.find("*/", 2) == std::string_view::npos;
            return;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            // "LANG=C", "SEQUENCE=…": settings of the program, no dates.
            if (line.find('=') == std::string_view::npos || line.find(' ') != std::string_view::npos)
                output.Skip(reason::kUnread);
            return;
        }
        const FieldOrReason field = FieldOf(line.substr(0, tab));
        if (!field.reason.empty()) {
            output.Skip(field.reason);
            return;
        }
        const std::string text = LineText(line.substr(tab + 1));
        if (text.empty()) {
            output.Skip(reason::kNoText);
            return;
        }
        pending = field.field + " " + options.category + text;
        continues = true;
    });
    flush();
}

} // namespace plevo
