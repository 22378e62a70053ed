/*
 * Pins down how a grid orders its rows, above all the order in which rows with equal keys end up,
 * and how its cells behave at the table's edges. MakeGrid builds tables with a row name in column
 * 0 and the sort key in column 1, and Names reads the names back, so a row order compares as one
 * string. Small orders are written out; large ones are checked against ReferenceQuickSort, run on
 * a second grid with the same content and the same CaseSensitive.
 */
#include "data/views/GridTable.h"

#include <gtest/gtest.h>

#include <random>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/dates/Labels.h"

namespace plevo {
namespace {

// A grid of one header row and data rows named by column 0, keyed by column 1.
GridTable MakeGrid(const std::vector<std::pair<std::string, std::string>>& rows)
{
    // Cells are addressed column first, then row. Row 0 is the fixed header, so entry i goes to
    // row i + 1, and an empty input leaves the header alone.
    GridTable grid;
    grid.SetColCount(2);
    grid.SetFixedRows(1);
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    grid.SetCell(0, 0, "header");
    // "zzz" is greater than a key such as "k", so an ascending sort that took row 0 along would
    // carry the header down.
    grid.SetCell(1, 0, "zzz");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        grid.SetCell(0, static_cast<int>(i) + 1, rows[i].first);
        grid.SetCell(1, static_cast<int>(i) + 1, rows[i].second);
    }
    return grid;
}

std::string Names(const GridTable& grid)
{
    // Names are joined without a separator, which suits one-letter names; longer ones have to
    // bring their own. An empty name leaves no trace.
    std::string names;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        names += grid.Cell(0, row);
    return names;
}

// Each row is a pair of name and key. Tied rows do not keep their input order, so expected fixes
// exactly where each of them lands.
struct SortCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    bool ascending;
    const char* expected;
};

class GridSortOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(GridSortOrder, RowsComeOutInTheOrderUsersKnow)
{
    GridTable grid = MakeGrid(GetParam().rows);
    grid.SortByColumn(1, GetParam().ascending);
    EXPECT_EQ(Names(grid), GetParam().expected);
    EXPECT_EQ(grid.Cell(0, 0), "header");
    EXPECT_EQ(grid.SortColumn, 1);
}

const std::string may12 = MakeSortKey({12, 5, 2003});
const std::string jan1 = MakeSortKey({1, 1, 2003});

// Both scans of the sort stop at keys equal to the pivot, so tied rows are exchanged too. With
// four ties, abcd becomes dbca and dcba, then the lower pair gives cdba and the upper pair cdab. A
// descending order is the ascending one read backwards: decab becomes baced. In the last case year
// 0 comes first, then -44 before -500, so negative years go by their size and not by time, and
// 1941 and 2003 follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSortOrder,
    ::testing::Values(
        SortCase{"one_row_stays", {{"a", "k"}}, true, "a"},
        SortCase{"two_equal", {{"a", "k"}, {"b", "k"}}, true, "ba"},
        SortCase{"three_equal", {{"a", "k"}, {"b", "k"}, {"c", "k"}}, true, "cba"},
        SortCase{"four_equal", {{"a", "k"}, {"b", "k"}, {"c", "k"}, {"d", "k"}}, true, "cdab"},
        SortCase{"five_equal", {{"a", "k"}, {"b", "k"}, {"c", "k"}, {"d", "k"}, {"e", "k"}}, true, "decab"},
        SortCase{"may_january_pairs", {{"a", may12}, {"b", jan1}, {"c", may12}, {"d", jan1}}, true, "dbac"},
        SortCase{"descending_two_equal", {{"a", "k"}, {"b", "k"}}, false, "ab"},
        SortCase{"descending_five_equal", {{"a", "k"}, {"b", "k"}, {"c", "k"}, {"d", "k"}, {"e", "k"}}, false, "baced"},
        SortCase{"distinct_keys", {{"c", "3"}, {"a", "1"}, {"e", "5"}, {"b", "2"}, {"d", "4"}}, true, "abcde"},
        SortCase{"distinct_keys_descending", {{"c", "3"}, {"a", "1"}, {"e", "5"}, {"b", "2"}, {"d", "4"}}, false,
                 "edcba"},
        SortCase{"prefix_and_empty_first", {{"a", "abc"}, {"b", "ab"}, {"c", ""}}, true, "cba"},
        SortCase{"yearless_then_bce_then_ce",
                 {{"a", MakeSortKey({6, 6, 2003})}, {"b", MakeSortKey({6, 6, -500})}, {"c", MakeSortKey({6, 6, 0})},
                  {"d", MakeSortKey({6, 6, -44})}, {"e", MakeSortKey({6, 6, 1941})}},
                 true, "cdbea"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridSortRules, DescendingIsTheAscendingResultReversed)
{
    const std::vector<std::pair<std::string, std::string>> rows{
        {"a", "k"}, {"b", "k"}, {"c", "j"}, {"d", "k"}, {"e", "j"}, {"f", "k"}};
    // The rows come out upwards as ceafbd, so downwards they must be dbfaec, tied rows turned
    // round as well. Running the same exchanges with the comparison inverted would give fdabec
    // instead, so the two ways are not interchangeable.
    GridTable up = MakeGrid(rows);
    GridTable down = MakeGrid(rows);
    up.SortByColumn(1, true);
    down.SortByColumn(1, false);
    std::string reversed = Names(up);
    reversed.assign(reversed.rbegin(), reversed.rend());
    EXPECT_EQ(Names(down), reversed);
}

// The sort as it runs directly on the rows, exchange by exchange, to check the
// table's own sort against on many tied keys.
void ReferenceQuickSort(GridTable& grid, int column, int L, int R)
{
    int I;
    int J;
    do {
        I = L;
        J = R;
        // The unsigned sum cannot overflow as an int would; for rows 1 to 4 it picks row 2. P is a
        // string of its own because the exchanges below can move the pivot's row while its key is
        // still needed.
        const std::string P = grid.Cell(column, static_cast<int>((unsigned(L) + unsigned(R)) >> 1));
        do {
            // The strict comparison stops at a key equal to the pivot, which keeps the scan inside
            // the range: the pivot row, or later a row already exchanged, ends it. It also decides
            // how ties move, so "<=" would change the expected orders.
            while (GridTable::CompareTexts(grid.Cell(column, I), P, grid.CaseSensitive) < 0)
                ++I;
            while (GridTable::CompareTexts(grid.Cell(column, J), P, grid.CaseSensitive) > 0)
                --J;
            if (I <= J) {
                // When the scans meet on one row there is nothing to exchange, but both indexes
                // still step, so they cross and the loop ends.
                if (I != J)
                    grid.ExchangeRows(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        // The lower part is finished by recursion before the outer loop takes the upper part, and
        // a part of a single row is left alone.
        if (L < J)
            ReferenceQuickSort(grid, column, L, J);
        L = I;
    } while (I < R);
}

TEST(GridSortRules, ManyTiedKeysComeOutAsRowByRowExchangesLeaveThem)
{
    std::mt19937 random(1961);
    // The keys differ by case alone, by one more byte, or by a trailing NUL. The two longest
    // differ only in their last letter, past the sixteenth byte: "a" sorts first when case is
    // ignored, "B" when it counts.
    const std::vector<std::string> keys{"a00000101", "A00000101", "c19610412", "c19610412x", "c19610412X",
                                        "b00440315", "", "ab", "aB", "c123450101", "c12345010100000000a",
                                        "c12345010100000000B", std::string("ab\0", 3)};
    for (int round = 0; round < 40; ++round) {
        // There is at least one row because the reference reads a middle row before it checks
        // anything.
        const int rows = 1 + static_cast<int>(random() % 300);
        std::vector<std::pair<std::string, std::string>> content;
        // The comma keeps joined names apart: rows 1 and 12 would otherwise read the same as rows
        // 11 and 2.
        for (int r = 0; r < rows; ++r)
            content.emplace_back(std::to_string(r) + ",", keys[random() % keys.size()]);
        // Four rounds in a row cover both case modes in both directions, so forty rounds give each
        // combination ten times.
        const bool caseSensitive = round % 2 == 1;
        const bool ascending = round % 4 < 2;
        GridTable expected = MakeGrid(content);
        expected.CaseSensitive = caseSensitive;
        ReferenceQuickSort(expected, 1, 1, rows);
        if (!ascending)
            expected.ReverseRows();
        GridTable actual = MakeGrid(content);
        actual.CaseSensitive = caseSensitive;
        actual.SortByColumn(1, ascending);
        ASSERT_EQ(Names(actual), Names(expected)) << "round " << round;
    }
}

// Keys of the bytes next to the letters' bounds (` a z { @ A Z [), bytes of
// the upper half whose low seven bits are letters, and 0, of every length up
// to past the sixteen bytes the sort compares as numbers: the prefixes fold
// exactly as the byte-by-byte comparison does.
TEST(GridSortRules, KeysAtTheLettersBoundsSortAsByteByByteComparisonsOrderThem)
{
    std::mt19937 random(1812);
    // The length is given because the NUL inside would otherwise end the text. 0xE1, 0xFA and 0xC1
    // are "a", "z" and "A" with the top bit set, so a fold that dropped this bit would take them
    // for letters.
    const std::string alphabet("`az{@AZ[\xE1\xFA\xC1\x00\x7F\x80", 14);
    for (int round = 0; round < 40; ++round) {
        const int rows = 1 + static_cast<int>(random() % 200);
        std::vector<std::pair<std::string, std::string>> content;
        for (int r = 0; r < rows; ++r) {
            std::string key(random() % 20, ' ');
            for (char& c : key)
                c = alphabet[random() % alphabet.size()];
            content.emplace_back(std::to_string(r) + ",", key);
        }
        const bool caseSensitive = round % 2 == 1;
        GridTable expected = MakeGrid(content);
        expected.CaseSensitive = caseSensitive;
        ReferenceQuickSort(expected, 1, 1, rows);
        GridTable actual = MakeGrid(content);
        actual.CaseSensitive = caseSensitive;
        actual.SortByColumn(1, true);
        ASSERT_EQ(Names(actual), Names(expected)) << "round " << round;
    }
}

// Two files in date order, one after the other, drive the middle pivot to
// n * n / 4 comparisons, and the sort goes over to its bounded passes: the
// rows still come out exactly as row-by-row exchanges leave them.
TEST(GridSortRules, TwoSortedFilesOfManyRowsComeOutAsRowByRowExchangesLeaveThem)
{
    std::vector<std::pair<std::string, std::string>> content;
    for (int file = 0; file < 2; ++file) {
        // Five neighbouring rows share a date, and 140 rows make a month of 28 days: row 147 gets
        // day 1 + 29 % 28 = 2 and month 2. The second file repeats the same 300 dates, so each key
        // occurs ten times.
        for (int r = 0; r < 1500; ++r)
            content.emplace_back(std::to_string(file) + "." + std::to_string(r) + ",",
                                 MakeSortKey({static_cast<std::uint16_t>(1 + r / 5 % 28), static_cast<std::uint16_t>(1 + r / 140), 1961}));
    }
    GridTable expected = MakeGrid(content);
    ReferenceQuickSort(expected, 1, 1, static_cast<int>(content.size()));
    GridTable actual = MakeGrid(content);
    actual.SortByColumn(1, true);
    EXPECT_EQ(Names(actual), Names(expected));
}

TEST(GridTableCompare, CaseFoldingTouchesOnlyLatinLetters)
{
    EXPECT_EQ(GridTable::CompareTexts("abc", "ABC", false), 0);
    EXPECT_LT(GridTable::CompareTexts("ABC", "abc", true), 0);
    // Cyrillic "А" (0xC0) and "а" (0xE0) stay different either way: "А" first.
    EXPECT_LT(GridTable::CompareTexts(std::string("А"), std::string("а"), false), 0);
    EXPECT_GT(GridTable::CompareTexts(std::string("а"), std::string("А"), false), 0);
    // Bytes compare unsigned: a Cyrillic letter sorts after every ASCII byte.
    EXPECT_GT(GridTable::CompareTexts(std::string("я"), "z", true), 0);
    // "_" (0x5F) lies between the capitals and the small letters: folding shows.
    EXPECT_LT(GridTable::CompareTexts("_", "a", true), 0);
    // Folding therefore goes to the capitals: "a" is compared as 0x41, below "_", while folded to
    // small letters it would be 0x61, above it.
    EXPECT_GT(GridTable::CompareTexts("_", "a", false), 0);
    EXPECT_LT(GridTable::CompareTexts("ab", "abc", false), 0);
    EXPECT_LT(GridTable::CompareTexts("", "a", false), 0);
}

TEST(GridTableSort, CaseSensitiveFlagSelectsTheComparison)
{
    // Here "b" and "B" tie below "_", and the tie turns a and c round. The case-sensitive grid
    // below orders 0x42, 0x5F, 0x62 instead, which gives cba.
    GridTable folded = MakeGrid({{"a", "b"}, {"b", "_"}, {"c", "B"}});
    folded.SortByColumn(1, true);
    EXPECT_EQ(Names(folded), "cab"); // "B" == "b" tie, then "_" after the letters

    GridTable exact = MakeGrid({{"a", "b"}, {"b", "_"}, {"c", "B"}});
    exact.CaseSensitive = true;
    exact.SortByColumn(1, true);
    EXPECT_EQ(Names(exact), "cba");
}

TEST(GridTableSort, EveryColumnMovesWithItsRowButFixedColumnsStay)
{
    GridTable grid;
    grid.SetColCount(4);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetRowCount(4);
    const std::vector<std::vector<std::string>> rows{{"h0", "h1", "h2", "h3"},
                                                     {"f1", "x", "hidden-x", "3"},
                                                     {"f2", "y", "hidden-y", "1"},
                                                     {"f3", "z", "hidden-z", "2"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCell(c, r, rows[r][c]);
    // The keys 3, 1, 2 bring up the rows of y, z and x. Column 0 is fixed, so f1 to f3 keep their
    // places while the zero-to-three header row stays on top.
    grid.SortByColumn(3, true);
    const std::vector<std::vector<std::string>> expected{{"h0", "h1", "h2", "h3"},
                                                         {"f1", "y", "hidden-y", "1"},
                                                         {"f2", "z", "hidden-z", "2"},
                                                         {"f3", "x", "hidden-x", "3"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(grid.Cell(c, r), expected[r][c]) << "col " << c << " row " << r;
}

TEST(GridTableSort, NotificationsRunOnceInsideTheHooks)
{
    GridTable grid = MakeGrid({{"b", "2"}, {"a", "1"}});
    std::vector<std::string> calls;
    grid.Hooks.begin = [&] { calls.push_back("begin"); };
    grid.Hooks.end = [&] { calls.push_back("end"); };
    // Recording the names inside the handler shows that the rows are already in their final order
    // when it is called.
    grid.OnSortedAsc = [&](GridTable& g) { calls.push_back("asc:" + Names(g)); };
    grid.OnSortedDesc = [&](GridTable& g) { calls.push_back("desc:" + Names(g)); };

    grid.SortByColumn(1, true);
    grid.SortByColumn(1, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "asc:ab", "end", "begin", "desc:ba", "end"}));
}

TEST(GridTableSort, EndHookRunsWhenAHandlerThrows)
{
    GridTable grid = MakeGrid({{"b", "2"}, {"a", "1"}});
    int ends = 0;
    grid.Hooks.end = [&] { ++ends; };
    grid.OnSortedAsc = [](GridTable&) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(grid.SortByColumn(1, true), std::runtime_error);
    EXPECT_EQ(ends, 1);
    // The exception leaves the handler after the sort, so the new row order stays.
    EXPECT_EQ(Names(grid), "ab");
}

TEST(GridTableSort, GridWithoutDataRowsOrWithABadColumnIsSafe)
{
    GridTable empty = MakeGrid({});
    int ends = 0;
    empty.Hooks.end = [&] { ++ends; };
    empty.SortByColumn(1, true);
    EXPECT_EQ(empty.RowCount(), 1);
    EXPECT_EQ(ends, 1);

    // A column outside the table compares every row as an empty text.
    GridTable grid = MakeGrid({{"a", "1"}, {"b", "2"}});
    // All keys are then equal, and two tied rows change places.
    grid.SortByColumn(7, true);
    EXPECT_EQ(Names(grid), "ba");
}

TEST(GridTableCells, OutsideTheTableReadsEmptyAndIgnoresWrites)
{
    GridTable grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetCell(5, 0, "lost");
    grid.SetCell(0, -1, "lost");
    EXPECT_EQ(grid.Cell(5, 0), "");
    EXPECT_EQ(grid.Cell(-1, 1), "");
    grid.SetCell(1, 1, "kept");
    grid.ReserveRows(1000);
    EXPECT_EQ(grid.RowCount(), 2) << "room for rows adds none";
    grid.SetRowCount(5);
    grid.SetColCount(3);
    EXPECT_EQ(grid.Cell(1, 1), "kept");
    EXPECT_EQ(grid.Cell(2, 4), "");
    grid.SetRowCount(1);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.Cell(1, 1), "") << "a removed row comes back empty";
}

TEST(GridTableLayouts, ResetLeavesHeaderAndNoDataRowOnly)
{
    GridTable grid;
    grid.SetColCount(9);
    grid.SetRowCount(40);
    for (int c = 0; c < 9; ++c)
        grid.SetCell(c, 1, "old");

    // The grid starts larger than the layout and with old text in row 1, so leftovers in any kept
    // column would show. The second reset moves the no-data text from column 2 to column 1.
    ResetGrid(grid, DayGridColumns());
    EXPECT_EQ(grid.ColCount(), 6);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    const std::vector<std::string> dayHeaders{std::string(" Дата"), std::string(" Прошло"), std::string(" Описание"), "", "", ""};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(grid.Cell(c, 0), dayHeaders[c]);
        EXPECT_EQ(grid.Cell(c, 1), c == 2 ? std::string(" Данных нет") : "") << c;
    }
    // The columns of width 0 have empty headers, and the sort key is the last of them in both
    // layouts.
    EXPECT_EQ(DayGridColumns().widths, (std::vector<int>{70, 64, 420, 0, 0, 0}));

    ResetGrid(grid, EventGridColumns());
    EXPECT_EQ(grid.ColCount(), 5);
    const std::vector<std::string> eventHeaders{std::string(" Дата"), std::string(" Описание"), "", "", ""};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid.Cell(c, 0), eventHeaders[c]);
        EXPECT_EQ(grid.Cell(c, 1), c == 1 ? std::string(" Данных нет") : "") << c;
    }
    EXPECT_EQ(EventGridColumns().widths, (std::vector<int>{70, 480, 0, 0, 0}));
    EXPECT_EQ(EventGridColumns().sortKey, 4);
    EXPECT_EQ(DayGridColumns().sortKey, 5);
}

// A refill shrinks the grid and grows it again; rows cut off earlier must come
// back empty, and a sort of the smaller grid must not bring them back.
TEST(GridTableReuse, RowsCutOffComeBackEmptyAndStayOutOfTheSort)
{
    GridTable grid = MakeGrid({{"a", "3"}, {"b", "1"}, {"c", "2"}, {"d", "0"}});
    grid.SetRowCount(3); // header, a, b
    grid.SortByColumn(1, true);
    EXPECT_EQ(Names(grid), "ba");

    grid.SetRowCount(5);
    for (int row = 3; row < 5; ++row) {
        EXPECT_EQ(grid.Cell(0, row), "") << "row " << row;
        EXPECT_EQ(grid.Cell(1, row), "") << "row " << row;
    }
    grid.SortByColumn(1, true); // the two empty keys sort first
    EXPECT_EQ(Names(grid), "ba");
    // Names skips empty names, so "ba" alone would not show where the empty rows went; b in row 3
    // proves that they fill rows 1 and 2.
    EXPECT_EQ(grid.Cell(0, 3), "b");
}

TEST(GridTableReuse, EditCellWritesInPlaceInsideTheTableOnly)
{
    GridTable grid = MakeGrid({{"a", "1"}});
    ASSERT_NE(grid.EditCell(0, 1), nullptr);
    *grid.EditCell(0, 1) += "bc";
    EXPECT_EQ(grid.Cell(0, 1), "abc");
    EXPECT_EQ(grid.EditCell(2, 1), nullptr);
    EXPECT_EQ(grid.EditCell(0, 2), nullptr);
    EXPECT_EQ(grid.EditCell(-1, 0), nullptr);
}

} // namespace
} // namespace plevo
