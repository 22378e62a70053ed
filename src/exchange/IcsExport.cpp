/*
 * Turns the stored events, with the name days when asked for, into iCalendar text: ExportIcs has
 * LoadExport gather the entries and a stamp from the files' change times, then hands both to
 * WriteICalendar.
 */
#include "exchange/IcsExport.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "data/events/EventStore.h"
#include "data/events/Settings.h"
#include "exchange/IcsWriter.h"

namespace plevo {

namespace {

// The newest change time among the files the export reads; 0 when none is there.
std::time_t NewestChange(const AppPaths& paths, bool nameDays)
{
    std::vector<std::string> files{paths.FileListPath, paths.SettingsPath};
    // Counted only when exported, so editing the name days leaves the stamp of an export without
    // them unchanged.
    if (nameDays)
        files.push_back(NameDaysPath(paths));
    if (std::vector<std::string> listed; ListedEventFiles(paths, listed))
        files.insert(files.end(), listed.begin(), listed.end());
    std::time_t newest = 0;
    for (const std::string& file : files) {
        struct stat st {};
        // A file that stat cannot reach is passed over: times 100 and 250 beside a missing file
        // give 250.
        if (::stat(file.c_str(), &st) == 0)
            newest = std::max(newest, st.st_mtime);
    }
    return newest;
}

} // namespace

LoadedExport LoadExport(const AppPaths& paths, const DisplaySettings& settings, const CalendarExportOptions& options)
{
    LoadedExport loaded;
    // A failed load is recorded and the export goes on with what was loaded.
    const auto note = [&loaded](const FileResult& result) {
        if (!result.ok())
            loaded.unread.push_back(result.error());
    };
    EventStore store;
    note(LoadEventStore(paths, store));
    NameDayList names;
    if (options.nameDays)
        note(LoadNameDays(paths, names));
    loaded.calendar = ExportCalendar(store, names, settings, options);
    loaded.stamp = NewestChange(paths, options.nameDays);
    return loaded;
}

IcsOutput ExportIcs(const AppPaths& paths, const DisplaySettings& settings, const CalendarExportOptions& options)
{
    LoadedExport loaded = LoadExport(paths, settings, options);
    IcsOutput output;
    output.unread = std::move(loaded.unread);
    output.neverListed = loaded.calendar.neverListed;
    // Without alarmDaysAhead the entries get no reminder; 0 still gives one, at the day's start.
    output.calendar = WriteICalendar(loaded.calendar.events, {loaded.stamp, options.alarmDaysAhead, {}});
    return output;
}

} // namespace plevo
