#include "data/views/CalendarExport.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/events/Settings.h"
#include "data/views/Views.h"

namespace plevo {

namespace {

constexpr std::string_view kUidDomain = "@plevo-calendar";
constexpr std::string_view kNameDaysCategory = "Именинники";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// The one place where stored text (UTF-8) becomes the export's text: control
// characters other than TAB have no place in a calendar's text values.
std::string ExportText(std::string_view stored)
{
    std::string text;
    text.reserve(stored.size());
    for (const char c : stored) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\t') || b == 0x7F)
            text += kReplacementCharacter;
        else
            text += c;
    }
    return text;
}

// FNV-1a, 64 bits, of the parts each ended by a NUL: the same texts give the
// same number on every machine and in every run.
std::uint64_t StableHash(std::initializer_list<std::string_view> parts)
{
    constexpr std::uint64_t kOffset = 14695981039346656037ull;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t hash = kOffset;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= kPrime;
        }
    };
    for (const std::string_view part : parts) {
        mix(part);
        mix(std::string_view("\0", 1));
    }
    return hash;
}

// Identifiers from the UTF-8 texts that name an event, so that they stay when
// a file changes its encoding; the n-th copy of the same texts gets "-n".
class UidMaker {
public:
    std::string Make(std::initializer_list<std::string_view> parts)
    {
        std::uint64_t hash = StableHash(parts);
        const int copy = ++seen_[hash];
        std::string uid(16, '0');
        for (std::size_t i = uid.size(); i-- > 0;) {
            uid[i] = "0123456789abcdef"[hash & 0xF];
            hash >>= 4;
        }
        if (copy > 1)
            uid += "-" + std::to_string(copy);
        uid += kUidDomain;
        return uid;
    }

private:
    std::unordered_map<std::uint64_t, int> seen_;
};

// The comment's lines in UTF-8, joined by LF. A comment starts with the CR LF
// of its first line, and CR LF parts the others.
std::string CommentLines(std::string_view comment)
{
    constexpr std::string_view kBreak = "\r\n";
    std::string lines;
    if (comment.empty())
        return lines;
    comment.remove_prefix(kBreak.size());
    for (;;) {
        const std::size_t next = comment.find(kBreak);
        lines += ExportText(comment.substr(0, next));
        if (next == std::string_view::npos)
            break;
        lines += '\n';
        comment.remove_prefix(next + kBreak.size());
    }
    return lines;
}

// A list may hold no day of the asked years: its event is left out, though
// the day view lists it in other years.
bool ListsNoDay(const Recurrence& recurrence)
{
    return recurrence.every == Recurrence::Every::Listed && recurrence.listed.empty();
}

void AddEvents(const EventStore& store, const DisplaySettings& settings, const CalendarExportOptions& options,
               UidMaker& uids, ExportedCalendar& calendar)
{
    const RecurrenceStart start{kSeriesStartYear, settings.ShowFutureEvent, options.firstYear, options.lastYear};
    for (std::size_t i = 0; i < store.size(); ++i) {
        const std::string_view line = store[i];
        const LineParts parts = SplitEventLine(line);
        const DateRule rule = ParseDateRule(parts.dateField);
        const std::optional<Recurrence> recurrence = RecurrenceOf(rule, DateFieldUse::Event, start);
        const std::optional<EventCategory> category = CategoryOfMarker(parts.marker());
        if (!recurrence || !category) {
            ++calendar.neverListed;
            continue;
        }
        if (!settings.Show(*category))
            continue;
        // The text before the first "{" is the description; after it comes the comment.
        const std::string_view text = parts.rest.substr(0, parts.rest.find('{'));
        std::string uid = uids.Make({"event", parts.dateField, text});
        if (ListsNoDay(*recurrence))
            continue;

        ExportedEvent event;
        event.uid = std::move(uid);
        event.recurrence = *recurrence;
        event.summary = ExportText(SplitDescription(text, parts.marker()).shown);
        std::string description;
        if (rule.year != 0 && rule.year != static_cast<int>(recurrence->start.year()))
            description = YearNote(rule.year);
        const std::string lineComment = SplitDescription(parts.rest, parts.marker()).comment;
        const std::string comment = CommentLines(lineComment);
        if (!comment.empty())
            description += description.empty() ? comment : "\n" + comment;
        event.description = std::move(description);
        event.category = Categories()[static_cast<std::size_t>(*category)].caption;
        // A "{" after the marker tells that the line has a comment, which may be empty.
        event.source = ExportText(parts.dateField) + ' ' + parts.marker() + (lineComment.empty() ? "" : "{");
        calendar.events.push_back(std::move(event));
    }
}

void AddNameDays(const NameDayList& names, const CalendarExportOptions& options, UidMaker& uids,
                 ExportedCalendar& calendar)
{
    const RecurrenceStart start{kSeriesStartYear, false, options.firstYear, options.lastYear};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view line = names[i];
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            continue; // no date field: the name-day box never shows it
        const std::optional<Recurrence> recurrence =
            RecurrenceOf(ParseDateRule(line.substr(0, space)), DateFieldUse::NameDay, start);
        if (!recurrence)
            continue;

        std::string list;
        std::string_view rest = line.substr(space + 1);
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view name = TrimControls(rest.substr(0, comma));
            if (!name.empty()) {
                if (!list.empty())
                    list += ", ";
                list += name;
            }
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        if (list.empty())
            continue;
        std::string uid = uids.Make({"names", line});
        if (ListsNoDay(*recurrence))
            continue;

        ExportedEvent event;
        event.uid = std::move(uid);
        event.recurrence = *recurrence;
        event.summary = std::string(kNameDaysCategory) + ": " + ExportText(list);
        event.category = kNameDaysCategory;
        event.source = ExportText(line.substr(0, space));
        calendar.events.push_back(std::move(event));
    }
}

} // namespace

std::string YearNote(std::int32_t year)
{
    if (year < 0)
        return "Год: " + std::to_string(-static_cast<std::int64_t>(year)) + " до н. э.";
    return "Год: " + std::to_string(year);
}

std::string ListedDayUid(std::string_view uid, int easterYear)
{
    const std::size_t at = uid.rfind('@');
    std::string result(uid.substr(0, at));
    result += '-';
    result += std::to_string(easterYear);
    if (at != std::string_view::npos)
        result += uid.substr(at);
    return result;
}

ExportedCalendar ExportCalendar(const EventStore& store, const NameDayList& names, const DisplaySettings& settings,
                                const CalendarExportOptions& options)
{
    ExportedCalendar calendar;
    calendar.events.reserve(store.size() + (options.nameDays ? names.size() : 0));
    UidMaker uids;
    AddEvents(store, settings, options, uids, calendar);
    if (options.nameDays)
        AddNameDays(names, options, uids, calendar);
    return calendar;
}

} // namespace plevo
