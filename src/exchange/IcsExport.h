#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "data/files/FileResult.h"
#include "data/views/CalendarExport.h"

namespace plevo {

struct AppPaths;
struct DisplaySettings;

struct IcsOutput {
    std::string calendar;            // the file, UTF-8
    std::vector<FileError> unread;   // files that could not be read: the calendar holds the rest
    std::int32_t neverListed = 0;    // lines left out: the day view lists them on no day
};

// The shown events of the data, loaded as the program loads them, and the
// time the newest data file was changed (the stamp of their entries).
struct LoadedExport {
    ExportedCalendar calendar;
    std::vector<FileError> unread; // files that could not be read: the calendar holds the rest
    std::time_t stamp = 0;
};
LoadedExport LoadExport(const AppPaths& paths, const DisplaySettings& settings, const CalendarExportOptions& options);

// The shown events (and, when asked, the name days) of the data as an
// iCalendar file for a desktop or phone calendar. Loads the data as the
// program does and writes every event the day view lists. The DTSTAMP of the
// events is the time the newest data file was changed, so the same data
// always give the same bytes.
IcsOutput ExportIcs(const AppPaths& paths, const DisplaySettings& settings, const CalendarExportOptions& options);

} // namespace plevo
