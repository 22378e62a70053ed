#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/dates/CivilDate.h"
#include "data/events/EventStore.h"
#include "data/events/QuickDate.h"
#include "data/text/TextEncoding.h"
#include "data/text/Utf8.h"

namespace plevo {

class EventRows;
class GridTable;
struct DisplaySettings;

// The three event views as functions of the loaded lines, the settings and the
// query. Each refills the grid it is given (header row, one row per listed
// event in the order of the store, the no-data row when there is none, then
// the ascending sort by the sort-key column) and returns its texts. All texts
// are UTF-8. The forms that take EventRows give the same cells in the same
// order, for a writer that reads them once.

struct DayViewText {
    std::string caption;  // "Дата: 6 июн 2003 - 2 из 1234"
    // The names of the date, in the order of the name-day file, each as written
    // between the commas: the first name of a line keeps the blank that
    // follows the date field.
    std::vector<std::string> nameDays;
    std::int32_t count = 0;
};

// The events falling on a date of the years 1..9999 and the name days of that date.
DayViewText ShowDayEvents(GridTable& grid, const EventStore& store, const NameDayList& names,
                          const DisplaySettings& settings, CivilDate date);
// The same over a part of the loaded lines, in their order, that holds every
// line the view can list (see DayWindow::MayList); `total` is the count of all lines.
DayViewText ShowDayEvents(GridTable& grid, const EventStore& lines, std::int32_t total, const NameDayList& names,
                          const DisplaySettings& settings, CivilDate date);
DayViewText ShowDayEvents(EventRows& rows, const EventStore& lines, std::int32_t total, const NameDayList& names,
                          const DisplaySettings& settings, CivilDate date);
// The same over lines read where they are (a part of the loaded lines, in
// their order, without a copy of them), each of which may fall on the date.
DayViewText ShowDayEvents(GridTable& grid, std::span<const std::string_view> lines, std::int32_t total,
                          const NameDayList& names, const DisplaySettings& settings, CivilDate date);
DayViewText ShowDayEvents(EventRows& rows, std::span<const std::string_view> lines, std::int32_t total,
                          const NameDayList& names, const DisplaySettings& settings, CivilDate date);

struct ViewText {
    std::string caption;
    std::int32_t count = 0;
};

// The years the year view searches: the calendar's and as many before the
// common era; year 0 lists nothing.
inline constexpr int kFirstChronologYear = -9999;
inline constexpr int kLastChronologYear = 9999;

// The year view before its first search: the empty grid and "год - 0 из N".
std::string SetUpYearView(GridTable& grid, std::int32_t total);
// The events whose date names `year` (-9999..9999; 0 lists nothing).
ViewText SearchYear(GridTable& grid, const EventStore& store, const DisplaySettings& settings, int year);
ViewText SearchYear(GridTable& grid, const EventStore& lines, std::int32_t total, const DisplaySettings& settings,
                    int year);
ViewText SearchYear(EventRows& rows, const EventStore& lines, std::int32_t total, const DisplaySettings& settings,
                    int year);

// A keyword search text, trimmed, of fewer characters than this searches nothing.
inline constexpr std::size_t kMinKeywordLength = 3;

// The keyword search before its first search: the empty grid and ": 0 из N".
std::string SetUpKeywordSearch(GridTable& grid, std::int32_t total);
// The events whose text after the date field contains `typedText`, trimmed;
// fewer than kMinKeywordLength characters search nothing.
ViewText SearchKeyword(GridTable& grid, const EventStore& store, const DisplaySettings& settings,
                       std::string_view typedText, bool caseSensitive);
ViewText SearchKeyword(GridTable& grid, const EventStore& lines, std::int32_t total, const DisplaySettings& settings,
                       std::string_view typedText, bool caseSensitive);
ViewText SearchKeyword(EventRows& rows, const EventStore& lines, std::int32_t total, const DisplaySettings& settings,
                       std::string_view typedText, bool caseSensitive);

// Quick tests from a line's bytes that are false only for a line the view
// would not list, whatever the settings: a reader that keeps just the other
// lines gets the very same rows in the very same order from the views above.
// The year test looks at ASCII only and holds for a line in either encoding,
// decoded or not. A reader of some days tests lines with DayWindow; the day
// view itself skips by the quick date the store keeps for each line (this
// test runs for every line at every date change, so it is inline).
inline bool MayListOnDay(QuickDate quick, CivilDate date)
{
    if (quick.dayKind == QuickDate::Day::Unknown)
        return true;
    if (quick.dayKind == QuickDate::Day::Plain && quick.day != date.Day)
        return false;
    // Month 0 stands for every month, the chosen one included.
    return quick.month < 0 || quick.month == 0 || quick.month == date.Month;
}
bool MayListInYear(std::string_view line, int year);

// The text a keyword search looks for: the typed text trimmed and, unless
// letter case counts, folded (utf8::Folded); with its code page 1251 form,
// when the code page holds it, to look into the bytes of a code page file.
struct SearchKey {
    std::string text;                  // UTF-8
    std::optional<std::string> cp1251; // lower-cased by the code page unless case counts
    bool caseSensitive = true;
    utf8::BytesFinder finder{text};    // of `text`
    // Fewer than three characters search nothing.
    bool Searches() const;
    // Whether UTF-8 text holds the key; `scratch` takes the folded text.
    bool FoundIn(std::string_view utf8Text, std::string& scratch) const;
};
SearchKey SearchKeyOf(std::string_view typedText, bool caseSensitive);
// A line's bytes as its file holds them, in `encoding`.
bool MayListForKey(std::string_view line, TextEncoding encoding, const SearchKey& key);

// Removes characters of code below 33 from both ends.
std::string_view TrimControls(std::string_view text);

} // namespace plevo
