/*
 * Turns the calendar data into iCalendar text plus notes for standard error. The events, and the
 * name days if asked for, are loaded first, then made into calendar entries, then written with one
 * time stamp taken from the data files. A failed load is noted and flagged, but the export goes on
 * with what the stores hold.
 */
#include "IcsExport.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "FileErrorText.h"
#include "IcsWriter.h"
#include "data/views/CalendarExport.h"
#include "data/events/EventStore.h"
#include "data/events/Settings.h"

namespace plevo {

namespace {

// The newest change time among the files the export reads; 0 when none is there.
std::time_t NewestChange(const AppPaths& paths, bool nameDays)
{
    std::vector<std::string> files{paths.FileListPath, paths.SettingsPath};
    if (nameDays)
        files.push_back(paths.NamesPath);
    // Without a readable list the stamp rests on the files already named above.
    if (std::vector<std::string> listed; ListedEventFiles(paths, listed))
        files.insert(files.end(), listed.begin(), listed.end());
    std::time_t newest = 0;
    for (const std::string& file : files) {
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0)
            newest = std::max(newest, st.st_mtime);
    }
    return newest;
}

} // namespace

IcsOutput ExportIcs(const AppPaths& paths, const DisplaySettings& settings, const IcsRequest& request)
{
    IcsOutput output;
    // Runs after each load, so two failures give two notes, and a later success does not clear
    // loadFailed.
    const auto note = [&output](const FileResult& result) {
        if (!result.ok()) {
            output.notes += "plevo-query: " + FileErrorText(result.error()) + "\n";
            output.loadFailed = true;
        }
    };
    EventStore store;
    note(LoadEventStore(paths, store));
    NameDayList names;
    if (request.nameDays)
        note(LoadNameDays(paths, names));

    const ExportedCalendar calendar =
        ExportCalendar(store, names, settings, {request.firstYear, request.lastYear, request.nameDays});
    if (calendar.neverListed > 0)
        output.notes += "plevo-query: пропущено строк, которые не выпадают ни на один день (дата или знак категории "
                        "с ошибкой): " +
                        std::to_string(calendar.neverListed) + "\n";
    // The stamp gets the same nameDays switch as the loading, so a change to the names file moves
    // it only when names are exported.
    output.calendar =
        WriteICalendar(calendar.events, {NewestChange(paths, request.nameDays), request.alarmDaysAhead, {}});
    return output;
}

} // namespace plevo
