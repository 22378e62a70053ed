/*
 * Checks that EventRows shows cell for cell what GridTable shows, with the grid as the reference.
 * Each view is run twice over the store that MixedStore builds, once into either table, and then
 * captions and cells are compared. The tables are kept from one view to the next, so cells left
 * over from an earlier fill would show up as differences. The days ahead are handed out through a
 * callback, so there the cells are gathered first and compared at the end.
 */
#include "data/views/EventRows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/events/Settings.h"
#include "data/views/GridTable.h"
#include "data/views/Upcoming.h"
#include "data/views/Views.h"

namespace plevo {
namespace {

// Every cell of both tables, header and no-data row included, side by side.
void ExpectSameCells(const GridTable& grid, const EventRows& rows, const std::string& what)
{
    // The loops below take their bounds from the grid alone, so the sizes must agree first. A
    // failure here leaves only this helper; the calling test goes on with its next view.
    ASSERT_EQ(grid.RowCount(), rows.RowCount()) << what;
    ASSERT_EQ(grid.ColCount(), rows.ColCount()) << what;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col)
            EXPECT_EQ(grid.Cell(col, row), rows.Cell(col, row)) << what << ", row " << row << ", column " << col;
    }
    // One column or one row past the end must give an empty cell. Cell takes the column first and
    // then the row.
    EXPECT_TRUE(rows.Cell(grid.ColCount(), 1).empty());
    EXPECT_TRUE(rows.Cell(0, grid.RowCount()).empty());
}

// Many events of one date and year among others, so that the order of equal
// keys, which the grid's sort fixes, shows; every kind of field and cell.
LineList MixedStore()
{
    LineList store;
    const std::vector<std::string> fields{"6/6", "6.6.1990", "6/6/-44", "1пт/6", "Пасха+49", "Easter-2",
                                          "6/0", "6/6/2003", "7/6", "6/7/1990"};
    const std::vector<std::string> rests{"%Событие номер ", "|Иван ", "=Пётр ", "!Праздник{с комментарием{вторым} ",
                                         "+Церковный ", ":Память ", "*Своё ", "?Чужой знак "};
    std::uint32_t random = 12345;
    for (int k = 0; k < 400; ++k) {
        // The product wraps at 32 bits, which is well defined for unsigned numbers, so the store
        // is the same on every run and platform. The low bits of such a generator repeat after a
        // few steps, hence the shift by 16 before the remainder.
        random = random * 1103515245u + 12345u;
        const std::string& field = fields[(random >> 16) % fields.size()];
        const std::string& rest = rests[static_cast<std::size_t>(k % rests.size())];
        // The number at the end makes each line unique. Without it, rows of equal date and text
        // could change places and the comparison would not notice. The signs go round in turn, 50
        // lines for each of the eight.
        store.push_back(field + " " + rest + std::to_string(k));
    }
    return store;
}

TEST(EventRowsTest, EveryViewGivesTheGridsCellsInTheGridsOrder)
{
    const LineList store = MixedStore();
    const std::int32_t total = static_cast<std::int32_t>(store.size());
    const LineList names;
    DisplaySettings settings;
    GridTable grid;
    EventRows rows;
    // Easter of 2004 fell on 11 April, so 30 May is the 49th day after it and brings in the lines
    // with that offset. None of the plain day and month dates in the store falls on 1 January.
    for (const CivilDate date : {CivilDate{2003, 6, 6}, CivilDate{2003, 6, 7}, CivilDate{2004, 5, 30},
                                 CivilDate{2003, 1, 1}}) {
        const DayViewText inGrid = ShowDayEvents(grid, store, total, names, settings, date);
        const DayViewText inRows = ShowDayEvents(rows, store, total, names, settings, date);
        EXPECT_EQ(inGrid.caption, inRows.caption);
        EXPECT_EQ(inGrid.count, inRows.count);
        ExpectSameCells(grid, rows, "day " + inGrid.caption);
    }
    for (const int year : {1990, -44, 2003, 1500}) {
        const ViewText inGrid = SearchYear(grid, store, total, settings, year);
        EXPECT_EQ(inGrid.caption, SearchYear(rows, store, total, settings, year).caption);
        ExpectSameCells(grid, rows, "year " + inGrid.caption);
    }
    // The second word differs from the store's spelling in letter case, and the last two occur in
    // no line, so tables without a hit are compared too.
    for (const char* text : {"номер", "ИВАН", "комментарием", "нет такого", "ab"}) {
        const ViewText inGrid = SearchKeyword(grid, store, total, settings, text, false);
        EXPECT_EQ(inGrid.caption, SearchKeyword(rows, store, total, settings, text, false).caption);
        ExpectSameCells(grid, rows, "search " + inGrid.caption);
    }
    // A table refilled keeps nothing of the fill before.
    settings.Show(EventCategory::Event) = false;
    ShowDayEvents(grid, store, total, names, settings, CivilDate{2003, 6, 6});
    ShowDayEvents(rows, store, total, names, settings, CivilDate{2003, 6, 6});
    ExpectSameCells(grid, rows, "day without general events");
}

TEST(EventRowsTest, TheDaysAheadGiveTheGridsCellsDayByDay)
{
    const LineList store = MixedStore();
    const LineList names;
    const DisplaySettings settings;
    const DayWindow window(std::chrono::year_month_day{std::chrono::year{2003}, std::chrono::June, std::chrono::day{4}},
                           5);
    std::vector<std::vector<std::string>> fromGrid;
    // The two calls differ only in the callback, whose second parameter decides which kind of
    // table is filled and handed over for each day.
    ShowUpcomingDays(store, 400, names, settings, window,
                     [&](std::chrono::year_month_day, GridTable& grid, const DayViewText&) {
                         std::vector<std::string>& cells = fromGrid.emplace_back();
                         for (int row = 0; row < grid.RowCount(); ++row) {
                             for (int col = 0; col < grid.ColCount(); ++col)
                                 cells.push_back(grid.Cell(col, row));
                         }
                     });
    std::vector<std::vector<std::string>> fromRows;
    ShowUpcomingDays(store, 400, names, settings, window,
                     [&](std::chrono::year_month_day, const EventRows& rows, const DayViewText&) {
                         std::vector<std::string>& cells = fromRows.emplace_back();
                         for (int row = 0; row < rows.RowCount(); ++row) {
                             // Copied into strings of their own, so that the cells can be compared
                             // after the run and have the same type as those of the grid.
                             for (int col = 0; col < rows.ColCount(); ++col)
                                 cells.push_back(std::string(rows.Cell(col, row)));
                         }
                     });
    // The window starts on 4 June and reaches 5 days further, which makes six days with both ends
    // counted. Index 2 is therefore 6 June, the date most lines of the store are gathered around.
    // The size check has to stop the test, as that index is read below.
    ASSERT_EQ(fromGrid.size(), 6u);
    EXPECT_EQ(fromGrid, fromRows);
    EXPECT_GT(fromGrid[2].size(), 6u * 100); // 6 June holds many rows
}

} // namespace
} // namespace plevo
