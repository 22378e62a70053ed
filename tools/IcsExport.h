#pragma once

#include <optional>
#include <string>

namespace plevo {

struct AppPaths;
struct DisplaySettings;

// plevo-query ics: the shown events (and the name days) of the data as an
// iCalendar file for a desktop or phone calendar.
struct IcsRequest {
    // The years of the days listed for a date that no recurrence rule can
    // express (a day counted from Easter): one entry per day.
    int firstYear = 1;
    int lastYear = 1;
    bool nameDays = false;
    std::optional<int> alarmDaysAhead; // a reminder in every entry, 0..30 days ahead
};

// The most years one export lists days for: an entry per day and line.
inline constexpr int kMaxListedYears = 200;
inline constexpr int kMaxAlarmDaysAhead = 30;

struct IcsOutput {
    std::string calendar; // the file, UTF-8
    std::string notes;    // for standard error, one line each, UTF-8
    bool loadFailed = false;
};

// Loads the data as the program does and writes every event the day view
// lists. The DTSTAMP of the events is the time the newest data file was
// changed, so the same data always gives the same bytes.
IcsOutput ExportIcs(const AppPaths& paths, const DisplaySettings& settings, const IcsRequest& request);

} // namespace plevo
