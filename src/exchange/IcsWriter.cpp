#include "exchange/IcsWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <libical/ical.h>

#include "data/dates/CivilDate.h"
#include "data/views/CalendarExport.h"

namespace plevo {

namespace {

constexpr const char* kProductId = "-//Plevo Calendar//plevo-query//RU";
constexpr const char* kCalendarName = "Plevo Calendar";
// An entry's size in the file, on average: enough to reserve the whole once.
constexpr std::size_t kTypicalEntryBytes = 400;
// The hour of the day a reminder days ahead comes at.
constexpr int kAlarmHour = 9;

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct PropertyFree {
    void operator()(icalproperty* property) const { icalproperty_free(property); }
};
using Property = std::unique_ptr<icalproperty, PropertyFree>;

// libical's writing of one property line: name, parameters, value escaped and
// folded at 75 octets, CR LF.
std::string Line(Property property)
{
    char* text = icalproperty_as_ical_string_r(property.get());
    std::string line(text);
    std::free(text);
    return line;
}

std::string ComponentText(icalcomponent* component)
{
    char* text = icalcomponent_as_ical_string_r(component);
    std::string result(text);
    std::free(text);
    return result;
}

void AppendDigits(std::string& out, unsigned value, int count)
{
    char text[4];
    for (int i = count; i-- > 0; value /= 10)
        text[i] = static_cast<char>('0' + value % 10);
    out.append(text, static_cast<std::size_t>(count));
}

void AppendDate(std::string& out, std::chrono::year_month_day date)
{
    AppendDigits(out, static_cast<unsigned>(static_cast<int>(date.year())), 4); // 1..9999
    AppendDigits(out, static_cast<unsigned>(date.month()), 2);
    AppendDigits(out, static_cast<unsigned>(date.day()), 2);
}

// The dates of an all-day entry, "DTSTART;VALUE=DATE:20270509" and the day
// after as its end: lines of digits and capitals that need neither escaping
// nor folding, written here for every year 1..9999 (libical writes no year
// after 3000). The day after 9999-12-31 has no four-digit year: that entry
// lasts its one day by a duration instead.
void AppendDayLines(std::string& out, std::chrono::year_month_day day)
{
    using namespace std::chrono;
    out += "DTSTART;VALUE=DATE:";
    AppendDate(out, day);
    const year_month_day end{sys_days(day) + days(1)};
    if (static_cast<int>(end.year()) > kMaxCivilYear) {
        out += "\r\nDURATION:P1D\r\n";
        return;
    }
    out += "\r\nDTEND;VALUE=DATE:";
    AppendDate(out, end);
    out += "\r\n";
}

// "DTSTAMP:20270509T101500Z", the time taken into the years 1..9999.
std::string StampLine(std::time_t stamp)
{
    using namespace std::chrono;
    const sys_seconds first = sys_days(YmdOf(CivilDate{kMinCivilYear, 1, 1}));
    const sys_seconds last = sys_days(YmdOf(CivilDate{kMaxCivilYear, 12, 31})) + hours(24) - seconds(1);
    const sys_seconds time = std::clamp(sys_seconds(seconds(stamp)), first, last);
    const sys_days day = floor<days>(time);
    const hh_mm_ss clock(time - day);
    std::string line = "DTSTAMP:";
    AppendDate(line, year_month_day(day));
    line += 'T';
    AppendDigits(line, static_cast<unsigned>(clock.hours().count()), 2);
    AppendDigits(line, static_cast<unsigned>(clock.minutes().count()), 2);
    AppendDigits(line, static_cast<unsigned>(clock.seconds().count()), 2);
    line += "Z\r\n";
    return line;
}

// "X-PLEVO-FIELD:Пасха+49 +": a value of letters, digits and signs that
// needs neither escaping nor folding is written here, any other by libical.
std::string SourceLine(const std::string& source)
{
    constexpr std::size_t kMaxOctets = 75;
    const bool plain = std::none_of(source.begin(), source.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || c == ',' || c == ';' || c == '\\' || c == ':' || c == '"';
    });
    if (plain && kSourceProperty.size() + 1 + source.size() <= kMaxOctets)
        return std::string(kSourceProperty) + ":" + source + "\r\n";
    Property property(icalproperty_new_x(source.c_str()));
    icalproperty_set_x_name(property.get(), kSourceProperty.data());
    return Line(std::move(property));
}

std::string RuleLine(const std::string& text)
{
    const struct icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE)
        throw std::logic_error("libical rejects the rule " + text);
    return Line(Property(icalproperty_new_rrule(rule)));
}

// A reminder `days` ahead of the day at the alarm hour, or at its start.
std::string AlarmText(int days, const std::string& summary)
{
    struct icaltriggertype trigger {};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    if (days > 0) {
        // The day starts at 00:00: the alarm hour of `days` days before lies 24 - kAlarmHour hours and days - 1 days back.
        trigger.duration.is_neg = 1;
        trigger.duration.days = static_cast<unsigned>(days - 1);
        trigger.duration.hours = static_cast<unsigned>(24 - kAlarmHour);
    }
    const Component alarm(icalcomponent_vanew(ICAL_VALARM_COMPONENT, icalproperty_new_action(ICAL_ACTION_DISPLAY),
                                              icalproperty_new_trigger(trigger),
                                              icalproperty_new_description(summary.c_str()),
                                              static_cast<void*>(nullptr)));
    return ComponentText(alarm.get());
}

template <class Make>
const std::string& Shared(std::unordered_map<std::string, std::string>& lines, const std::string& key, Make&& make)
{
    auto found = lines.find(key);
    if (found == lines.end())
        found = lines.emplace(key, make()).first;
    return found->second;
}

} // namespace

// libical writes every line with text in it (escaped, folded) and every line
// that many entries share (the rules, the categories, the transparency), these
// once each. The frame, the uid (our own hexadecimal digits and domain) and
// the dates are written here: a libical component and property per line would
// cost some 40 000 instructions per entry, and 100 000 events must take well
// under two seconds.
EntryWriter::EntryWriter(const EntryOptions& options)
    : options_(options),
      stamp_(StampLine(options.stamp)),
      transparent_(Line(Property(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT))))
{
    const Component calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                                 icalproperty_new_prodid(kProductId), static_cast<void*>(nullptr)));
    icalproperty* name = icalproperty_new_x(kCalendarName);
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);
    // libical writes the calendar's end line last; the entries go before it.
    const std::string frame = ComponentText(calendar.get());
    const std::size_t end = frame.rfind("END:VCALENDAR");
    if (end == std::string::npos)
        throw std::logic_error("libical wrote a calendar without its end line");
    frameStart_ = frame.substr(0, end);
    frameEnd_ = frame.substr(end);
}

std::size_t EntryWriter::EntryCount(const ExportedEvent& event)
{
    return event.recurrence.every == Recurrence::Every::Listed ? event.recurrence.listed.size() : 1;
}

std::string EntryWriter::EntryUid(const ExportedEvent& event, std::size_t entry)
{
    if (event.recurrence.every == Recurrence::Every::Listed)
        return ListedDayUid(event.uid, event.recurrence.listed[entry].easterYear);
    return event.uid;
}

const std::string& EntryWriter::Body(const ExportedEvent& event)
{
    if (bodyOf_ == &event && bodyUid_ == event.uid)
        return body_;
    body_.clear();
    if (event.recurrence.every != Recurrence::Every::Listed) {
        const std::string rule = RecurrenceRuleText(event.recurrence);
        body_ += Shared(rules_, rule, [&] { return RuleLine(rule); });
    }
    body_ += Line(Property(icalproperty_new_summary(event.summary.c_str())));
    if (!event.description.empty())
        body_ += Line(Property(icalproperty_new_description(event.description.c_str())));
    body_ += Shared(categories_, event.category,
                    [&] { return Line(Property(icalproperty_new_categories(event.category.c_str()))); });
    body_ += transparent_;
    body_ += SourceLine(event.source);
    body_ += options_.extraLines;
    if (options_.alarmDaysAhead)
        body_ += AlarmText(*options_.alarmDaysAhead, event.summary);
    bodyOf_ = &event;
    bodyUid_ = event.uid;
    return body_;
}

void EntryWriter::AppendEntry(const ExportedEvent& event, std::size_t entry, std::string& out)
{
    const bool listed = event.recurrence.every == Recurrence::Every::Listed;
    out += "BEGIN:VEVENT\r\nUID:";
    out += listed ? EntryUid(event, entry) : event.uid;
    out += "\r\n";
    out += stamp_;
    AppendDayLines(out, listed ? event.recurrence.listed[entry].day : event.recurrence.start);
    out += Body(event);
    out += "END:VEVENT\r\n";
}

std::string WriteICalendar(const std::vector<ExportedEvent>& events, const EntryOptions& options)
{
    EntryWriter writer(options);
    std::size_t entries = 0;
    for (const ExportedEvent& event : events)
        entries += EntryWriter::EntryCount(event);
    std::string result;
    result.reserve(entries * kTypicalEntryBytes);
    result += writer.CalendarStart();
    for (const ExportedEvent& event : events)
        for (std::size_t i = 0; i < EntryWriter::EntryCount(event); ++i)
            writer.AppendEntry(event, i, result);
    result += writer.CalendarEnd();
    return result;
}

} // namespace plevo
