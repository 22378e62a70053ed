#include "data/views/Views.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "data/text/Cp1251.h"
#include "data/dates/CivilDate.h"
#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/views/EventRows.h"
#include "data/views/GridTable.h"
#include "data/dates/Labels.h"
#include "data/events/Settings.h"
#include "data/text/Utf8.h"

namespace plevo {

namespace {

// A view scans every line of the store on every rebuild, so the common case,
// a line that is not listed, is decided from its first bytes without parsing
// or allocating. Whatever the quick look cannot settle goes to the full parse.
enum class Quick { Skip, Parse };

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSeparator(char c) { return c == '/' || c == '.'; }

// The year is the third part of the date field; a field of fewer parts has
// none, and a year part of plain decimal digits is read here directly.
Quick QuickYear(std::string_view line, int year)
{
    const void* space = std::memchr(line.data(), ' ', line.size());
    const std::size_t fieldEnd = space ? static_cast<std::size_t>(static_cast<const char*>(space) - line.data())
                                       : line.size();
    std::size_t pos = 0;
    int separators = 0;
    while (pos < fieldEnd && separators < 2) {
        if (IsSeparator(line[pos]))
            ++separators;
        ++pos;
    }
    if (separators < 2)
        return Quick::Skip; // year 0, and the year 0 is never searched
    std::string_view text = line.substr(pos, fieldEnd - pos);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 9)
        return Quick::Parse;
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return Quick::Parse;
        value = value * 10 + (c - '0');
    }
    return (negative ? -value : value) == year ? Quick::Parse : Quick::Skip;
}

const std::array<unsigned char, 256>& LowerTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(cp1251::ToLower(static_cast<char>(b)));
        return t;
    }();
    return table;
}

// Whether `needle` (already lower-cased, not empty) occurs in the lower-cased `hay`.
bool ContainsIgnoringCase(std::string_view hay, std::string_view needle, const std::array<unsigned char, 256>& lower)
{
    if (needle.size() > hay.size())
        return false;
    const auto first = static_cast<unsigned char>(needle.front());
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (lower[static_cast<unsigned char>(hay[i])] != first)
            continue;
        std::size_t k = 1;
        while (k < needle.size() && lower[static_cast<unsigned char>(hay[i + k])] == static_cast<unsigned char>(needle[k]))
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

// Adds the row numbered `count` (the first replaces the no-data row).
int NextRow(GridTable& grid, std::int32_t& count)
{
    ++count;
    // Rows are added in steps that double, never past the rows reserved
    // while they suffice (each row past them is memory touched for nothing);
    // the refill trims the spare ones.
    if (grid.RowCount() < count + 1) {
        const int doubled = 2 * grid.RowCount();
        const int room = count + 1 <= grid.ReservedRows() ? std::min(doubled, grid.ReservedRows()) : doubled;
        grid.SetRowCount(std::max(count + 1, room));
    }
    return count;
}

// Writes the cells of event rows. The texts are built in the cells, which
// keep their memory from the last fill: a search that lists many rows
// allocates next to nothing.
class EventRowWriter {
public:
    EventRowWriter(GridTable& grid, const GridColumns& columns) : grid_(grid), columns_(columns) {}

    void Write(int row, const DateField& date, char marker, std::string_view rest)
    {
        AppendDateLabel(Emptied(columns_.date, row), date);
        std::string& shown = Emptied(columns_.description, row);
        SplitDescription(rest, marker, shown, Emptied(columns_.comment, row));
        Emptied(columns_.marker, row) += marker;
        AppendSortKey(Emptied(columns_.sortKey, row), date);
    }

    // A day counted from Easter without a date to show: its label is the rule.
    void Write(int row, const DateRule::FromEaster& rule, char marker, std::string_view rest)
    {
        AppendDateLabel(Emptied(columns_.date, row), rule);
        std::string& shown = Emptied(columns_.description, row);
        SplitDescription(rest, marker, shown, Emptied(columns_.comment, row));
        Emptied(columns_.marker, row) += marker;
        AppendSortKey(Emptied(columns_.sortKey, row), rule);
    }

private:
    // The cell emptied; a text for a cell outside the grid goes to a scratch buffer.
    std::string& Emptied(int col, int row)
    {
        std::string* cell = grid_.EditCell(col, row);
        std::string& text = cell ? *cell : scratch_;
        text.clear();
        return text;
    }

    GridTable& grid_;
    const GridColumns& columns_;
    std::string scratch_;
};

// Refill steps after the rows are written: the no-data row goes once an event
// has taken its place, and the sort runs whether anything was found or not.
void FinishRefill(GridTable& grid, const GridColumns& columns, std::int32_t count)
{
    grid.SetRowCount(count > 0 ? count + 1 : 2);
    grid.SortByColumn(columns.sortKey, true);
}

// Where a view puts its rows. GridRows fills a grid for the window: a row
// per event in the order of the lines, then the sort. PackedRows writes the
// same cells into EventRows for a writer that reads them once. Both take the
// cells of a row in one call, so each view is written once for either.
class GridRows {
public:
    GridRows(GridTable& grid, const GridColumns& columns) : grid_(grid), columns_(columns), writer_(grid, columns)
    {
        ResetGrid(grid, columns);
    }

    template <class Date>
    void Add(std::int32_t& count, const Date& date, char marker, std::string_view rest)
    {
        writer_.Write(NextRow(grid_, count), date, marker, rest);
    }

    void AddDay(std::int32_t& count, const DateField& date, char marker, std::string_view rest, std::int32_t chosenYear)
    {
        const int row = NextRow(grid_, count);
        writer_.Write(row, date, marker, rest);
        grid_.SetCell(columns_.elapsed, row, ElapsedYearsText(date.year, chosenYear));
    }

    void Finish(std::int32_t count) { FinishRefill(grid_, columns_, count); }

private:
    GridTable& grid_;
    const GridColumns& columns_;
    EventRowWriter writer_;
};

class PackedRows {
public:
    // The cells go in column order: the layouts hold date, [elapsed,]
    // description, marker, comment and sort key in this order.
    PackedRows(EventRows& rows, const GridColumns& columns) : rows_(rows) { rows.Reset(columns); }

    template <class Date>
    void Add(std::int32_t& count, const Date& date, char marker, std::string_view rest)
    {
        ++count;
        Write(date, marker, rest, nullptr);
    }

    void AddDay(std::int32_t& count, const DateField& date, char marker, std::string_view rest, std::int32_t chosenYear)
    {
        ++count;
        const std::string elapsed = ElapsedYearsText(date.year, chosenYear);
        Write(date, marker, rest, &elapsed);
    }

    void Finish(std::int32_t) { rows_.Sort(); }

private:
    template <class Date>
    void Write(const Date& date, char marker, std::string_view rest, const std::string* elapsed)
    {
        std::string& text = rows_.Text();
        AppendDateLabel(text, date);
        rows_.EndCell();
        if (elapsed) {
            text += *elapsed;
            rows_.EndCell();
        }
        AppendShownText(text, rest, marker);
        rows_.EndCell();
        text += marker;
        rows_.EndCell();
        AppendCommentText(text, rest);
        rows_.EndCell();
        AppendSortKey(text, date);
        rows_.EndCell();
    }

    EventRows& rows_;
};

const std::string& Of() // " из "
{
    static const std::string text = " из ";
    return text;
}

std::vector<std::string> NameDaysOf(const NameDayList& names, CivilDate chosen, const MovableFeasts& movable)
{
    const auto day = static_cast<std::uint16_t>(chosen.Day);
    const auto month = static_cast<std::uint16_t>(chosen.Month);
    const auto year = static_cast<std::uint16_t>(chosen.Year);
    std::vector<std::string> list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view line = names[i];
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            continue; // an empty date field names no day
        const DateRule rule = ParseDateRule(line.substr(0, space));
        bool listed = false;
        if (rule.easter) {
            listed = movable.FallsOn(*rule.easter);
        } else {
            const DateField date = EvaluateDateRule(rule, month, year);
            listed = date.day == day && date.month == month;
        }
        if (!listed)
            continue;
        std::string_view rest = line.substr(space);
        for (;;) {
            const std::size_t comma = rest.find(',');
            list.emplace_back(rest.substr(0, comma));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    return list;
}

} // namespace

std::string_view TrimControls(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 33)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
        text.remove_suffix(1);
    return text;
}

bool MayListInYear(std::string_view line, int year)
{
    return year != 0 && QuickYear(line, year) == Quick::Parse;
}

bool SearchKey::Searches() const
{
    return utf8::HasAtLeastChars(text, kMinKeywordLength);
}

SearchKey SearchKeyOf(std::string_view typedText, bool caseSensitive)
{
    const std::string_view trimmed = TrimControls(typedText);
    SearchKey key;
    key.caseSensitive = caseSensitive;
    key.text = caseSensitive ? std::string(trimmed) : utf8::Folded(trimmed);
    // Folding agrees with the code page's lower-casing on every character the
    // code page holds, so the code page form is the trimmed text lowered there.
    if (std::optional<std::string> bytes = cp1251::FromUtf8(trimmed))
        key.cp1251 = caseSensitive ? std::move(*bytes) : cp1251::ToLower(*bytes);
    key.finder = utf8::BytesFinder(key.text);
    return key;
}

bool SearchKey::FoundIn(std::string_view utf8Text, std::string& scratch) const
{
    if (caseSensitive)
        return finder.In(utf8Text);
    scratch.clear();
    // A long text is folded piece by piece, each piece looked into together
    // with the folded bytes before it that a match may begin in: a line of
    // hundreds of megabytes is never folded whole (folding works character
    // by character, so the pieces fold as the whole text would).
    constexpr std::size_t kPiece = 64 * 1024;
    if (utf8Text.size() <= kPiece) {
        utf8::AppendFolded(scratch, utf8Text);
        return finder.In(scratch);
    }
    const std::size_t carried = text.empty() ? 0 : text.size() - 1;
    while (!utf8Text.empty()) {
        const std::string_view piece = utf8::LeadingPiece(utf8Text, kPiece);
        utf8Text.remove_prefix(piece.size());
        utf8::AppendFolded(scratch, piece);
        if (finder.In(scratch))
            return true;
        if (scratch.size() > carried)
            scratch.erase(0, scratch.size() - carried);
    }
    return false;
}

bool MayListForKey(std::string_view line, TextEncoding encoding, const SearchKey& key)
{
    if (!key.Searches())
        return false;
    if (encoding == TextEncoding::Cp1251) {
        // A character the code page cannot hold is in no code page line.
        if (!key.cp1251)
            return false;
        return key.caseSensitive ? line.find(*key.cp1251) != std::string_view::npos
                                 : ContainsIgnoringCase(line, *key.cp1251, LowerTable());
    }
    thread_local std::string folded;
    return key.FoundIn(line, folded);
}

DayViewText ShowDayEvents(GridTable& grid, const EventStore& store, const NameDayList& names,
                          const DisplaySettings& settings, CivilDate chosen)
{
    return ShowDayEvents(grid, store, TotalEventCount(store), names, settings, chosen);
}

namespace {

// The day view over the lines `forEachLine(visit)` hands to `visit(line, quick date)`.
template <class Rows, class ForEachLine>
DayViewText DayEventsOf(Rows&& rows, std::int32_t total, const NameDayList& names,
                        const DisplaySettings& settings, CivilDate chosen, ForEachLine&& forEachLine)
{
    const auto chosenDay = static_cast<std::uint16_t>(chosen.Day);
    const auto chosenMonth = static_cast<std::uint16_t>(chosen.Month);
    const auto chosenYear = static_cast<std::uint16_t>(chosen.Year);
    const std::int32_t year = chosen.Year;

    const MovableFeasts movable(chosen);

    DayViewText result;
    forEachLine([&](std::string_view line, QuickDate quick) {
        if (!MayListOnDay(quick, chosen))
            return;
        const LineParts parts = SplitEventLine(line);
        const DateRule rule = ParseDateRule(parts.dateField);
        DateField date;
        if (rule.easter) {
            // A day counted from Easter is listed like a yearly event of the chosen day.
            if (!movable.FallsOn(*rule.easter))
                return;
            date = {chosenDay, chosenMonth, 0};
        } else {
            date = EvaluateDateRule(rule, chosenMonth, chosenYear);
            if (date.month == 0)
                date.month = chosenMonth;
            if (date.day != chosenDay || date.month != chosenMonth)
                return;
        }
        // 64 bits: a year written in a file may be any 32-bit number.
        if (!settings.ShowFutureEvent && static_cast<std::int64_t>(year) - date.year < 0)
            return;
        if (!parts.hasMarker() || !IsCategoryShown(settings, parts.marker()))
            return;
        rows.AddDay(result.count, date, parts.marker(), parts.rest, year);
    });
    rows.Finish(result.count);

    result.caption = std::string("Дата: ") + FormatDateLabel({chosenDay, chosenMonth, year}) + " - " +
                     std::to_string(result.count) + Of() + std::to_string(total);
    result.nameDays = NameDaysOf(names, chosen, movable);
    return result;
}

// Every line of the store, with the quick date it keeps for it.
auto StoreLines(const EventStore& store)
{
    return [&store](auto&& visit) {
        const std::vector<QuickDate>& quick = store.QuickDates();
        for (std::size_t i = 0; i < store.size(); ++i)
            visit(store[i], quick[i]);
    };
}

// Lines picked for the day already: none is skipped by its quick date. They
// may lie scattered over the loaded store, so each is asked for from memory
// some lines ahead of its turn, while the lines before it are worked on.
auto PickedLines(std::span<const std::string_view> lines)
{
    constexpr std::size_t kAhead = 8;
    return [lines](auto&& visit) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k + kAhead < lines.size())
                __builtin_prefetch(lines[k + kAhead].data());
            visit(lines[k], QuickDate{});
        }
    };
}

} // namespace

DayViewText ShowDayEvents(GridTable& grid, const EventStore& store, std::int32_t total, const NameDayList& names,
                          const DisplaySettings& settings, CivilDate chosen)
{
    return DayEventsOf(GridRows(grid, DayGridColumns()), total, names, settings, chosen, StoreLines(store));
}

DayViewText ShowDayEvents(EventRows& rows, const EventStore& store, std::int32_t total, const NameDayList& names,
                          const DisplaySettings& settings, CivilDate chosen)
{
    return DayEventsOf(PackedRows(rows, DayGridColumns()), total, names, settings, chosen, StoreLines(store));
}

DayViewText ShowDayEvents(GridTable& grid, std::span<const std::string_view> lines, std::int32_t total,
                          const NameDayList& names, const DisplaySettings& settings, CivilDate chosen)
{
    return DayEventsOf(GridRows(grid, DayGridColumns()), total, names, settings, chosen, PickedLines(lines));
}

DayViewText ShowDayEvents(EventRows& rows, std::span<const std::string_view> lines, std::int32_t total,
                          const NameDayList& names, const DisplaySettings& settings, CivilDate chosen)
{
    return DayEventsOf(PackedRows(rows, DayGridColumns()), total, names, settings, chosen, PickedLines(lines));
}

std::string SetUpYearView(GridTable& grid, std::int32_t total)
{
    ResetGrid(grid, EventGridColumns());
    return std::string("год - 0") + Of() + std::to_string(total);
}

ViewText SearchYear(GridTable& grid, const EventStore& store, const DisplaySettings& settings, int year)
{
    return SearchYear(grid, store, TotalEventCount(store), settings, year);
}

namespace {

template <class Rows>
ViewText YearEventsOf(Rows&& rows, const EventStore& store, std::int32_t total, const DisplaySettings& settings,
                      int year)
{
    ViewText result;
    if (year != 0) {
        for (std::size_t i = 0; i < store.size(); ++i) {
            const std::string_view line = store[i];
            if (QuickYear(line, year) == Quick::Skip)
                continue;
            const LineParts parts = SplitEventLine(line);
            const DateField date = ParseDateField(parts.dateField, 0, 9999);
            if (date.year != year)
                continue;
            if (!parts.hasMarker() || !IsCategoryShown(settings, parts.marker()))
                continue;
            rows.Add(result.count, date, parts.marker(), parts.rest);
        }
    }
    rows.Finish(result.count);
    result.caption =
        std::to_string(year) + std::string(" год - ") + std::to_string(result.count) + Of() + std::to_string(total);
    return result;
}

} // namespace

ViewText SearchYear(GridTable& grid, const EventStore& store, std::int32_t total, const DisplaySettings& settings,
                    int year)
{
    return YearEventsOf(GridRows(grid, EventGridColumns()), store, total, settings, year);
}

ViewText SearchYear(EventRows& rows, const EventStore& store, std::int32_t total, const DisplaySettings& settings,
                    int year)
{
    return YearEventsOf(PackedRows(rows, EventGridColumns()), store, total, settings, year);
}

std::string SetUpKeywordSearch(GridTable& grid, std::int32_t total)
{
    ResetGrid(grid, EventGridColumns());
    return ": 0" + Of() + std::to_string(total);
}

ViewText SearchKeyword(GridTable& grid, const EventStore& store, const DisplaySettings& settings,
                       std::string_view typedText, bool caseSensitive)
{
    return SearchKeyword(grid, store, TotalEventCount(store), settings, typedText, caseSensitive);
}

namespace {

template <class Rows>
ViewText KeywordEventsOf(Rows&& rows, const EventStore& store, std::int32_t total, const DisplaySettings& settings,
                         std::string_view typedText, bool caseSensitive)
{
    ViewText result;
    const std::string_view trimmed = TrimControls(typedText);
    const SearchKey key = SearchKeyOf(typedText, caseSensitive);
    if (key.Searches()) {
        std::string folded;
        for (std::size_t i = 0; i < store.size(); ++i) {
            const LineParts parts = SplitEventLine(store[i]);
            if (!key.FoundIn(parts.rest, folded) || !IsCategoryShown(settings, parts.marker()))
                continue;
            const DateRule rule = ParseDateRule(parts.dateField);
            if (rule.easter)
                rows.Add(result.count, *rule.easter, parts.marker(), parts.rest);
            else
                rows.Add(result.count, EvaluateDateRule(rule, 0, 9999), parts.marker(), parts.rest);
        }
    }
    rows.Finish(result.count);
    result.caption = std::string(trimmed) + ": " + std::to_string(result.count) + Of() + std::to_string(total);
    return result;
}

} // namespace

ViewText SearchKeyword(GridTable& grid, const EventStore& store, std::int32_t total, const DisplaySettings& settings,
                       std::string_view typedText, bool caseSensitive)
{
    return KeywordEventsOf(GridRows(grid, EventGridColumns()), store, total, settings, typedText, caseSensitive);
}

ViewText SearchKeyword(EventRows& rows, const EventStore& store, std::int32_t total, const DisplaySettings& settings,
                       std::string_view typedText, bool caseSensitive)
{
    return KeywordEventsOf(PackedRows(rows, EventGridColumns()), store, total, settings, typedText, caseSensitive);
}

} // namespace plevo
