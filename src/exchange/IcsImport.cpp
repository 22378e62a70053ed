// Events of calendar files (iCalendar, RFC 5545), read by libical, as event
// lines: all-day events once, yearly (on a day, or on a weekday rule of ours)
// and monthly. Anything else is counted by its reason and left out.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <libical/ical.h>

#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/views/CalendarExport.h"
#include "exchange/Import.h"
#include "exchange/IcsWriter.h"

namespace plevo {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Years that calendar programs put into a series whose year nobody knows:
// the first year of every series of our own export, and the one of phones'
// contacts without a year.
constexpr int kUnknownYears[] = {kSeriesStartYear, 1604};

namespace reason {
constexpr std::string_view kTimed = "событие со временем";
constexpr std::string_view kLonger = "событие длиннее дня";
constexpr std::string_view kNoStart = "нет даты начала";
constexpr std::string_view kNoSummary = "нет названия";
constexpr std::string_view kDates = "список дат (RDATE)";
constexpr std::string_view kExceptions = "исключения из повторения (EXDATE)";
constexpr std::string_view kChanged = "изменённое повторение (RECURRENCE-ID)";
constexpr std::string_view kRule = "повторение, которого строки не выражают";
constexpr std::string_view kNameDays = "именины (их место в names.inf)";
constexpr std::string_view kNotEvent = "не событие (задача, заметка)";
constexpr std::string_view kUnreadable = "не разобран файл календаря";
constexpr std::string_view kBadSource = "неверное поле X-PLEVO-FIELD";
} // namespace reason

bool IsEnd(short value)
{
    return value == ICAL_RECURRENCE_ARRAY_MAX;
}

// The values of a BY list before its end.
template <std::size_t N>
int Count(const short (&list)[N])
{
    int count = 0;
    while (count < static_cast<int>(N) && !IsEnd(list[count]))
        ++count;
    return count;
}

// What a line says of a recurrence: the date field without its year, and
// whether it may carry one.
struct RuleField {
    std::string field;
    std::string_view problem; // why the rule cannot be said; empty when it can
};

RuleField Unsayable(std::string_view why)
{
    return {{}, why};
}

// "2вс" of BYDAY=2SU, "5вс" of BYDAY=-1SU; nothing for every Sunday or the fifth.
std::optional<std::string> WeekdayPart(short byDay)
{
    const int position = icalrecurrencetype_day_position(byDay);
    const int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(byDay));
    if (weekday < 1 || weekday > 7)
        return std::nullopt;
    int nth = position;
    if (position == -1)
        nth = 5; // the last
    else if (position < 1 || position > 4)
        return std::nullopt;
    return WeekdayRuleDay(nth, weekday);
}

// The date field (without a year) of a rule from a start day.
RuleField FieldOfRule(const icalrecurrencetype& rule, const icaltimetype& start)
{
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    if (!yearly && rule.freq != ICAL_MONTHLY_RECURRENCE)
        return Unsayable(reason::kRule);
    if (rule.interval > 1 || rule.count > 0 || !icaltime_is_null_time(rule.until) || rule.rscale != nullptr)
        return Unsayable(reason::kRule);
    if (Count(rule.by_second) || Count(rule.by_minute) || Count(rule.by_hour) || Count(rule.by_year_day) ||
        Count(rule.by_week_no) || Count(rule.by_set_pos))
        return Unsayable(reason::kRule);
    const int months = Count(rule.by_month);
    const int monthDays = Count(rule.by_month_day);
    const int days = Count(rule.by_day);
    if (months > 1 || monthDays > 1 || days > 1 || (monthDays == 1 && days == 1))
        return Unsayable(reason::kRule);
    if (!yearly && months > 0)
        return Unsayable(reason::kRule);
    int month = start.month;
    if (months == 1) {
        if (icalrecurrencetype_month_is_leap(rule.by_month[0]))
            return Unsayable(reason::kRule);
        month = icalrecurrencetype_month_month(rule.by_month[0]);
    }
    const std::string monthPart = yearly ? std::to_string(month) : "0";
    if (days == 1) {
        const std::optional<std::string> weekday = WeekdayPart(rule.by_day[0]);
        if (!weekday)
            return Unsayable(reason::kRule);
        return {*weekday + "/" + monthPart, {}};
    }
    int day = start.day;
    if (monthDays == 1) {
        day = rule.by_month_day[0];
        if (day < 1)
            return Unsayable(reason::kRule); // counted from the month's end
    }
    // A yearly rule on another month than the start's begins where the start is not: the start
    // would be a day of its own.
    if (yearly && (month != start.month || day != start.day))
        return Unsayable(reason::kRule);
    if (!yearly && day != start.day)
        return Unsayable(reason::kRule);
    return {std::to_string(day) + "/" + monthPart, {}};
}

bool IsUnknownYear(int year)
{
    for (const int unknown : kUnknownYears)
        if (year == unknown)
            return true;
    return false;
}

// "12/6" with a year as "12.06.1985"; "2вс/8" as "2вс/8/1990".
std::string WithYear(const std::string& field, int year)
{
    if (year == 0 || IsUnknownYear(year))
        return field;
    const std::size_t slash = field.find('/');
    const std::string day = field.substr(0, slash);
    const std::string month = field.substr(slash + 1);
    const bool numbers = day.find_first_not_of("0123456789") == std::string::npos;
    if (numbers && month != "0")
        return DateFieldOf(year, std::stoi(month), std::stoi(day));
    return field + "/" + std::to_string(year);
}

const char* XValue(icalcomponent* event, std::string_view name)
{
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); property != nullptr;
         property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* propertyName = icalproperty_get_x_name(property);
        if (propertyName != nullptr && name == propertyName)
            return icalproperty_get_x(property);
    }
    return nullptr;
}

bool Has(icalcomponent* event, icalproperty_kind kind)
{
    return icalcomponent_get_first_property(event, kind) != nullptr;
}

// The comment of a line from a text of several lines: "{" before each (an
// empty text is one empty line), each made fit for the line by `fit`.
std::string CommentOf(std::string_view text, std::string (*fit)(std::string_view))
{
    std::string comment;
    for (;;) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view line = text.substr(0, lineEnd);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        comment += '{';
        comment += fit(line);
        if (lineEnd == std::string_view::npos)
            break;
        text.remove_prefix(lineEnd + 1);
    }
    return comment;
}

class CalendarImport {
public:
    CalendarImport(const ImportOptions& options, ImportOutput& output) : options_(options), output_(output) {}

    void Component(icalcomponent* component)
    {
        const icalcomponent_kind kind = icalcomponent_isa(component);
        if (kind == ICAL_VEVENT_COMPONENT) {
            Event(component);
            return;
        }
        if (kind == ICAL_VTODO_COMPONENT || kind == ICAL_VJOURNAL_COMPONENT) {
            output_.Skip(reason::kNotEvent);
            return;
        }
        if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT)
            return;
        for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); inner != nullptr;
             inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
            Component(inner);
    }

private:
    void Event(icalcomponent* event)
    {
        const char* summaryText = icalcomponent_get_summary(event);
        const std::string summary = LineText(summaryText != nullptr ? summaryText : "");
        const icaltimetype start = icalcomponent_get_dtstart(event);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
            output_.Skip(reason::kNoStart);
            return;
        }
        if (!start.is_date) {
            output_.Skip(reason::kTimed);
            return;
        }
        if (const icaltimetype end = icalcomponent_get_dtend(event);
            !icaltime_is_null_time(end) && icaltime_compare_date_only(end, icaltime_add(start, OneDay())) > 0) {
            output_.Skip(reason::kLonger);
            return;
        }
        if (Has(event, ICAL_RDATE_PROPERTY)) {
            output_.Skip(reason::kDates);
            return;
        }
        if (Has(event, ICAL_EXDATE_PROPERTY)) {
            output_.Skip(reason::kExceptions);
            return;
        }
        if (Has(event, ICAL_RECURRENCEID_PROPERTY)) {
            output_.Skip(reason::kChanged);
            return;
        }
        const char* description = icalcomponent_get_description(event);
        if (const char* source = XValue(event, kSourceProperty)) {
            OwnEvent(event, source, summaryText != nullptr ? summaryText : "", description);
            return;
        }
        if (summary.empty()) {
            output_.Skip(reason::kNoSummary);
            return;
        }
        std::string field;
        icalproperty* ruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (ruleProperty == nullptr) {
            field = DateFieldOf(start.year, start.month, start.day);
        } else {
            if (icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY) != nullptr) {
                output_.Skip(reason::kRule);
                return;
            }
            const RuleField rule = FieldOfRule(icalproperty_get_rrule(ruleProperty), start);
            if (!rule.problem.empty()) {
                output_.Skip(rule.problem);
                return;
            }
            field = WithYear(rule.field, start.year);
        }
        std::string line = field + " " + options_.category + summary;
        if (description != nullptr && *description != '\0')
            line += CommentOf(description, LineText);
        output_.Add(line);
    }

    // An entry of our own export: the line it came from, once for all the
    // entries of a list of days (their uids differ only by the year).
    void OwnEvent(icalcomponent* event, std::string_view source, std::string_view summary, const char* description)
    {
        // "FIELD MARKER", and "{" after it when the line has a comment; a name day's field alone.
        const bool hasComment = source.ends_with('{');
        if (hasComment)
            source.remove_suffix(1);
        const std::size_t space = source.rfind(' ');
        if (space == std::string_view::npos || space + 2 != source.size()) {
            output_.Skip(hasComment ? reason::kBadSource : reason::kNameDays);
            return;
        }
        const std::string_view field = source.substr(0, space);
        const char marker = source.back();
        if (field.empty() || LineText(field) != field || field.find_first_of(" \t") != std::string_view::npos) {
            output_.Skip(reason::kBadSource);
            return;
        }
        const DateRule rule = ParseDateRule(field);
        if (rule.easter) {
            const char* uid = icalcomponent_get_uid(event);
            if (uid != nullptr && !listed_.insert(UidWithoutYear(uid)).second)
                return;
        }
        std::string line(field);
        line += ' ';
        line += marker;
        line += OneLineText(DescriptionOfShown(summary, marker));
        if (hasComment) {
            // The description is the comment, after the year note of a series
            // that cannot start in its year (the date field has the year).
            std::string_view comment = description != nullptr ? description : "";
            if (const std::string note = rule.year != 0 ? YearNote(rule.year) : std::string();
                !note.empty() && comment.starts_with(note) &&
                (comment.size() == note.size() || comment[note.size()] == '\n'))
                comment.remove_prefix(std::min(comment.size(), note.size() + 1));
            line += CommentOf(comment, OneLineText);
        }
        output_.Add(line);
    }

    static icaldurationtype OneDay()
    {
        icaldurationtype day = icaldurationtype_null_duration();
        day.days = 1;
        return day;
    }

    // "…-2027@plevo-calendar" as "…@plevo-calendar".
    static std::string UidWithoutYear(std::string_view uid)
    {
        const std::size_t at = uid.rfind('@');
        const std::size_t dash = uid.substr(0, at).rfind('-');
        if (dash == std::string_view::npos)
            return std::string(uid);
        return std::string(uid.substr(0, dash)) + std::string(uid.substr(at == std::string_view::npos ? uid.size() : at));
    }

    const ImportOptions& options_;
    ImportOutput& output_;
    std::set<std::string> listed_;
};

} // namespace

void ImportICalendar(std::string_view bytes, const ImportOptions& options, ImportOutput& output)
{
    const std::string text(bytes); // libical reads up to a NUL
    const Component root(icalparser_parse_string(text.c_str()));
    if (!root) {
        output.Skip(reason::kUnreadable);
        return;
    }
    CalendarImport(options, output).Component(root.get());
}

} // namespace plevo
