#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/events/EventStore.h"
#include "data/dates/Recurrence.h"

namespace plevo {

struct DisplaySettings;

// The events of the loaded lines as entries of a calendar program: what the
// day view lists, on the days it lists it, with its texts. Texts are UTF-8.
struct ExportedEvent {
    // The same line gives the same identifier in every export, so that a
    // calendar that imports the file again updates its entries instead of
    // doubling them; a line written twice gets a second identifier. ASCII
    // letters, digits, "-", "@": nothing to escape, far shorter than a line.
    std::string uid;
    Recurrence recurrence;
    std::string summary;     // the day view's text, without the "* " that points to a hint
    std::string description; // the comment's lines, and the event's year where the start cannot show it; LF between lines
    std::string category;    // the category's name in the settings dialog
};

struct CalendarExportOptions {
    int firstYear = 1;      // where an event without a usable year of its own starts (1..9999)
    int lastYear = 1;       // the last year of the days listed for a date counted from Easter
    bool nameDays = false;  // one entry per line of the name-day file as well
};

struct ExportedCalendar {
    std::vector<ExportedEvent> events;
    // Lines the day view lists on no day at all, whatever the settings: a
    // date that no calendar has, no category mark. Hidden categories are not counted.
    std::int32_t neverListed = 0;
};

// Events in the order of the store, then the name days in the order of their file.
ExportedCalendar ExportCalendar(const EventStore& store, const NameDayList& names, const DisplaySettings& settings,
                                const CalendarExportOptions& options);

} // namespace plevo
