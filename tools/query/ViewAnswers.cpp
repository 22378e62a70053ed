/*
 * Answers the view commands from the data folder. Each answer loads the lines through a filter
 * suited to its command, lets the data library turn them into rows, and passes these to a script
 * or table writer. Day, year and search fill one shared set of rows and meet again at a common
 * ending that writes it, while upcoming goes its own way because its rows arrive day by day
 * through a callback. Where a table is written, and for day, year and search in both forms, the
 * loaded lines are released first.
 */
#include "ViewAnswers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TableWriter.h"
#include "TsvWriter.h"
#include "UpcomingWriters.h"
#include "data/events/EventStore.h"
#include "data/events/Settings.h"
#include "data/files/AppPaths.h"
#include "data/text/TextEncoding.h"
#include "data/views/EventRows.h"
#include "data/views/GridTable.h"
#include "data/views/Upcoming.h"
#include "data/views/Views.h"

namespace plevo::query {

namespace {

void AnswerUpcoming(const Query& query, const AppPaths& paths, const DisplaySettings& settings, Reply& reply)
{
    const DayWindow window(YmdOf(query.date), query.following);
    EventStore lines;
    std::int32_t total = 0;
    reply.Check(LoadEventStore(paths, lines, total, window.ForWideLoader()));
    NameDayList nameList;
    reply.Check(LoadNameDays(paths, nameList));
    if (query.tsv) {
        UpcomingTsvWriter tsv(reply);
        ShowUpcomingDays(lines, total, nameList, settings, window,
                         [&](std::chrono::year_month_day date, const EventRows& rows, const DayViewText& text) {
                             tsv.Day(date, rows, text);
                         });
        // Must follow the whole pass over the days: it writes the name lines gathered during it
        // and finishes the stream.
        tsv.Finish();
        return;
    }
    // The table writer keeps a reference to this style, so it is a named variable that lives until
    // the table is written, not a temporary.
    const Style style = Style::ForStandardOutput(settings);
    // Headings are worded relative to the real current day, which may differ from the day the
    // query starts from.
    UpcomingTableWriter table(YmdOf(LocalToday()), style);
    ShowUpcomingDays(lines, total, nameList, settings, window,
                     [&](std::chrono::year_month_day date, const EventRows& rows, const DayViewText& text) {
                         table.Day(date, rows, text);
                     });
    // The rows hold their texts now: the lines are given back before the answer is written.
    EventStore().swap(lines);
    // The swap moves the contents into a temporary that is destroyed at the end of the statement.
    NameDayList().swap(nameList);
    AnswerStream out(reply);
    table.Finish(out);
    out.Finish();
}

} // namespace

void AnswerFromViews(const Query& query, Reply& reply)
{
    const DataFolder folder = PrepareDataFolder();
    const AppPaths& paths = folder.Paths;
    if (!folder.Error.empty())
        reply.Fail(folder.Error);
    const DisplaySettings settings = ReadSettings(paths.SettingsPath);
    // Branches off before the shared rows and lines below are set up, as none of them would be
    // used.
    if (query.command == Command::Upcoming) {
        AnswerUpcoming(query, paths, settings, reply);
        return;
    }

    EventStore lines;
    std::int32_t total = 0;
    EventRows rows;
    // Reads the sizes at the time of the call, so each command calls it after loading its lines
    // and before filling the rows; called earlier it would count an empty store.
    const auto reserveRows = [&] { rows.Reserve(lines.size(), lines.TextBytes() + lines.size() * kRowBytesBesideLine); };
    std::string caption;
    std::vector<std::string> nameDays;
    // Stays null for year and search, which makes the script writer leave out the "--" section.
    // For day it points at the list even when that is empty, so "--" is still written.
    const std::vector<std::string>* names = nullptr;
    const GridColumns* layout = &EventGridColumns();
    switch (query.command) {
    case Command::Day: {
        const DayWindow window(YmdOf(query.date), 0);
        reply.Check(LoadEventStore(paths, lines, total, window.ForLoader()));
        reserveRows();
        NameDayList nameList;
        reply.Check(LoadNameDays(paths, nameList));
        DayViewText text = ShowDayEvents(rows, lines, total, nameList, settings, query.date);
        caption = std::move(text.caption);
        // The text ends with this case, so its caption and names are moved to variables that last
        // until the writing at the end; the pointer below refers to the outer list for the same
        // reason.
        nameDays = std::move(text.nameDays);
        names = &nameDays;
        layout = &DayGridColumns();
        break;
    }
    case Command::Year:
        reply.Check(LoadEventStore(paths, lines, total,
                                   [&](std::string_view line, TextEncoding) { return MayListInYear(line, query.year); }));
        reserveRows();
        caption = SearchYear(rows, lines, total, settings, query.year).caption;
        break;
    case Command::Search: {
        // Built once before loading, because the filter below consults it for the lines as they
        // are read.
        const SearchKey key = SearchKeyOf(query.text, query.caseSensitive);
        reply.Check(LoadEventStore(paths, lines, total, [&](std::string_view line, TextEncoding encoding) {
            return MayListForKey(line, encoding, key);
        }));
        reserveRows();
        caption = SearchKeyword(rows, lines, total, settings, query.text, query.caseSensitive).caption;
        break;
    }
    // Upcoming has already returned above. With no default label, a compiler that checks switches
    // over enumerations can point out a newly added command.
    case Command::Upcoming:
    case Command::Ics:
    case Command::Import:
    case Command::Publish:
        return; // answered elsewhere
    }

    // The rows hold their texts now: the lines are given back before the answer is written.
    EventStore().swap(lines);
    AnswerStream out(reply);
    if (query.tsv)
        WriteTsv(out, rows, caption, names);
    else
        WriteTable(out, rows, *layout, caption, names, Style::ForStandardOutput(settings));
    out.Finish();
}

} // namespace plevo::query
