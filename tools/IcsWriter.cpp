/*
 * Builds an iCalendar document from exported events through libical and returns it as text. Each
 * event becomes an all-day entry with a recurrence rule, and all entries share one stamp. Adding a
 * property or component hands it to its parent, so freeing the calendar at the end frees the whole
 * tree.
 */
#include "IcsWriter.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <libical/ical.h>

#include "data/CalendarExport.h"

namespace plevo {

namespace {

constexpr const char* kProductId = "-//Plevo Calendar//plevo-query//RU";
constexpr const char* kCalendarName = "Plevo Calendar";

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype DateValue(std::chrono::year_month_day date)
{
    // The null date is already marked as a date without a time, so filling in the three fields
    // gives an all-day value.
    icaltimetype value = icaltime_null_date();
    value.year = static_cast<int>(date.year());
    value.month = static_cast<int>(static_cast<unsigned>(date.month()));
    value.day = static_cast<int>(static_cast<unsigned>(date.day()));
    return value;
}

icalproperty* RuleProperty(const Recurrence& recurrence)
{
    // The rule text goes through libical's own parser, which reports a bad rule by
    // ICAL_NO_RECURRENCE. Throwing keeps an event from being written without its repetition.
    const std::string text = RecurrenceRuleText(recurrence);
    struct icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    if (rule.freq == ICAL_NO_RECURRENCE)
        throw std::logic_error("libical rejects the rule " + text);
    return icalproperty_new_rrule(rule);
}

icalcomponent* EventComponent(const ExportedEvent& event, icaltimetype stamp)
{
    const std::chrono::year_month_day start = event.recurrence.start;
    // DTEND is the first day after the event: an entry for 31 December 2027 ends on 1 January
    // 2028.
    const std::chrono::year_month_day end{std::chrono::sys_days(start) + std::chrono::days(1)};
    icalcomponent* component = icalcomponent_new_vevent();
    icalcomponent_add_property(component, icalproperty_new_uid(event.uid.c_str()));
    icalcomponent_add_property(component, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(component, icalproperty_new_dtstart(DateValue(start)));
    icalcomponent_add_property(component, icalproperty_new_dtend(DateValue(end)));
    icalcomponent_add_property(component, RuleProperty(event.recurrence));
    icalcomponent_add_property(component, icalproperty_new_summary(event.summary.c_str()));
    if (!event.description.empty())
        icalcomponent_add_property(component, icalproperty_new_description(event.description.c_str()));
    icalcomponent_add_property(component, icalproperty_new_categories(event.category.c_str()));
    // Transparent entries do not mark the day as busy.
    icalcomponent_add_property(component, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return component;
}

} // namespace

std::string WriteICalendar(const std::vector<ExportedEvent>& events, std::time_t stamp)
{
    const icaltimetype stampValue = icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    // The argument list ends at a null pointer; the cast makes sure a pointer is passed, not an
    // integer of another size.
    Component calendar(icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                                           icalproperty_new_prodid(kProductId), static_cast<void*>(nullptr)));
    icalproperty* name = icalproperty_new_x(kCalendarName);
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);
    for (const ExportedEvent& event : events)
        icalcomponent_add_component(calendar.get(), EventComponent(event, stampValue));

    // The _r form returns a buffer that the caller owns, so it is copied into the string before
    // being freed.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string result(text);
    std::free(text);
    return result;
}

} // namespace plevo
