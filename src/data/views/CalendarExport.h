#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/events/EventStore.h"
#include "data/dates/Recurrence.h"

namespace plevo {

struct DisplaySettings;

// Where every series of the export starts that has no year of its own (an
// event without a year, one shown before its year, one before the common
// era): the same in every export, so that a later export describes the same
// series and importing it changes nothing that happened before.
inline constexpr int kSeriesStartYear = 1900;

// The events of the loaded lines as entries of a calendar program: what the
// day view lists, on the days it lists it, with its texts. Texts are UTF-8.
struct ExportedEvent {
    // The same event gives the same identifier in every export, so that a
    // calendar that imports the file again updates its entries instead of
    // doubling them: it comes from what names the event for its user (the
    // date field, the category and the description), so a changed comment
    // keeps it; a line written twice gets a second identifier ("-2"). ASCII
    // letters, digits, "-", "@": nothing to escape, far shorter than a line.
    // A list of days is one entry per day, each with the identifier
    // ListedDayUid gives.
    std::string uid;
    Recurrence recurrence;
    std::string summary;     // the day view's text, without the "* " that points to a hint
    std::string description; // the comment's lines, and the event's year where the start cannot show it; LF between lines
    std::string category;    // the category's name in the settings dialog
    // The line's own date field and marker ("Пасха+49 +"), and "{" when the
    // line has a comment (perhaps an empty one), from which an import gives
    // the line back as it was; a name day's date field alone.
    std::string source;
};

struct CalendarExportOptions {
    int firstYear = 1;      // the years of the days listed for a date counted from Easter (1..9999)
    int lastYear = 1;
    bool nameDays = false;  // one entry per line of the name-day file as well
    std::optional<int> alarmDaysAhead; // a reminder in every entry, 0..30 days ahead
};

// The most years one export lists days for: an entry per day and line.
inline constexpr int kMaxListedYears = 200;
inline constexpr int kMaxAlarmDaysAhead = 30;

// The identifier of the entry for one day of a list: the event's with the
// year of the day's Easter before the "@" ("…-2027@…"), the same in every
// export that lists that day.
std::string ListedDayUid(std::string_view uid, int easterYear);

// The first line of an exported description when the series cannot show the
// event's year: "Год: 1799", "Год: 44 до н. э.".
std::string YearNote(std::int32_t year);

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
