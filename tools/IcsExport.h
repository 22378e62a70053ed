#pragma once

#include <string>

namespace plevo {

struct AppPaths;
struct DisplaySettings;

// plevo-query ics: the shown events (and the name days) of the data as an
// iCalendar file for a desktop or phone calendar.
struct IcsRequest {
    int firstYear = 1;     // where events without a year of their own start
    int lastYear = 1;      // the last year of date lists that no recurrence rule can express
    bool nameDays = false;
};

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
