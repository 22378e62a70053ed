#include "exchange/IcsWriter.h"

#include <chrono>
#include <string_view>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include <libical/ical.h>

#include "data/views/CalendarExport.h"

namespace plevo {

namespace {

constexpr const char* kProductId = "-//Plevo Calendar//plevo-query//RU";
constexpr const char* kCalendarName = "Plevo Calendar";
// An event's size in the file, on average: enough to reserve the whole once.
constexpr std::size_t kTypicalEventBytes = 400;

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

// "DTSTART;VALUE=DATE:20270509": a line of digits and capitals that needs
// neither escaping nor folding.
void AppendDateLine(std::string& out, std::string_view name, std::chrono::year_month_day date)
{
    const auto digits = [&out](unsigned value, int count) {
        char text[4];
        for (int i = count; i-- > 0; value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
        out.append(text, static_cast<std::size_t>(count));
    };
    out += name;
    out += ";VALUE=DATE:";
    digits(static_cast<unsigned>(static_cast<int>(date.year())), 4); // 1..9999
    digits(static_cast<unsigned>(date.month()), 2);
    digits(static_cast<unsigned>(date.day()), 2);
    out += "\r\n";
}

// One more day of a list, "RDATE;VALUE=DATE:20280416".
std::string ListedDayLine(std::chrono::year_month_day date)
{
    struct icaldatetimeperiodtype value {};
    value.time = icaltime_null_date();
    value.time.year = static_cast<int>(date.year());
    value.time.month = static_cast<int>(static_cast<unsigned>(date.month()));
    value.time.day = static_cast<int>(static_cast<unsigned>(date.day()));
    value.period = icalperiodtype_null_period();
    icalproperty* property = icalproperty_new_rdate(value);
    icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
    return Line(Property(property));
}

std::string RuleLine(const Recurrence& recurrence)
{
    const std::string text = RecurrenceRuleText(recurrence);
    const struct icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE)
        throw std::logic_error("libical rejects the rule " + text);
    return Line(Property(icalproperty_new_rrule(rule)));
}

// libical writes every line with text in it (escaped, folded) and every line
// that many events share (the stamp, the rules, the categories, the
// transparency), these once each. The frame, the uid (our own hexadecimal
// digits and domain) and the dates are written here: a libical component and
// property per line would cost some 40 000 instructions per event, and
// 100 000 events must take well under two seconds.
class EventWriter {
public:
    explicit EventWriter(std::time_t stamp)
        : stamp_(Line(Property(icalproperty_new_dtstamp(
              icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone()))))),
          transparent_(Line(Property(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT))))
    {
    }

    void Write(const ExportedEvent& event, std::string& out)
    {
        const std::chrono::year_month_day start = event.recurrence.start;
        const std::chrono::year_month_day end{std::chrono::sys_days(start) + std::chrono::days(1)};
        out += "BEGIN:VEVENT\r\nUID:";
        out += event.uid;
        out += "\r\n";
        out += stamp_;
        AppendDateLine(out, "DTSTART", start);
        AppendDateLine(out, "DTEND", end);
        if (event.recurrence.every == Recurrence::Every::Listed) {
            for (const std::chrono::year_month_day day : event.recurrence.more)
                out += ListedDayLine(day);
        } else {
            out += Shared(rules_, RecurrenceRuleText(event.recurrence), [&] { return RuleLine(event.recurrence); });
        }
        out += Line(Property(icalproperty_new_summary(event.summary.c_str())));
        if (!event.description.empty())
            out += Line(Property(icalproperty_new_description(event.description.c_str())));
        out += Shared(categories_, event.category,
                      [&] { return Line(Property(icalproperty_new_categories(event.category.c_str()))); });
        out += transparent_;
        out += "END:VEVENT\r\n";
    }

private:
    template <class Make>
    static const std::string& Shared(std::unordered_map<std::string, std::string>& lines, const std::string& key,
                                     Make&& make)
    {
        auto found = lines.find(key);
        if (found == lines.end())
            found = lines.emplace(key, make()).first;
        return found->second;
    }

    const std::string stamp_;
    const std::string transparent_;
    std::unordered_map<std::string, std::string> rules_;
    std::unordered_map<std::string, std::string> categories_;
};

} // namespace

std::string WriteICalendar(const std::vector<ExportedEvent>& events, std::time_t stamp)
{
    const Component calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                                 icalproperty_new_prodid(kProductId), static_cast<void*>(nullptr)));
    icalproperty* name = icalproperty_new_x(kCalendarName);
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);

    // libical writes the calendar's end line last; the events go before it.
    const std::string frame = ComponentText(calendar.get());
    const std::size_t end = frame.rfind("END:VCALENDAR");
    if (end == std::string::npos)
        throw std::logic_error("libical wrote a calendar without its end line");
    std::string result;
    result.reserve(frame.size() + events.size() * kTypicalEventBytes);
    result.append(frame, 0, end);
    EventWriter writer(stamp);
    for (const ExportedEvent& event : events)
        writer.Write(event, result);
    result.append(frame, end);
    return result;
}

} // namespace plevo
