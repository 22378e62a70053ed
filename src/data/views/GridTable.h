#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plevo {

// The order the grid's sort gives rows by their sort texts: a quicksort whose
// pivot and exchanges are fixed, because the order it leaves rows with equal
// keys in (events of the same date) is what the user has always seen; no
// order of rows makes it slower than O(n log^2 n) (GridQuickSort). Rows are
// numbered from 0 in the order their keys are added; the keys are read where
// they are, so they must outlive the sort.
class RowSorter {
public:
    void Clear() { entries_.clear(); }
    void Reserve(std::size_t rows) { entries_.reserve(rows); }
    void Add(std::string_view key, bool caseSensitive);
    // Sorts the rows from `first` on ascending (a..z as A..Z unless case
    // counts, as the keys were added); descending is that order reversed.
    void Sort(int first, bool caseSensitive, bool ascending);
    std::size_t size() const { return entries_.size(); }
    // The row that sorts to `position`.
    int RowAt(std::size_t position) const { return entries_[position].row; }
    // The memory kept for the next sort given back.
    void ReleaseMemory();

private:
    struct Entry {
        std::uint64_t high, low; // the first 16 bytes, folded, big-endian: sort keys fit
        std::string_view key;
        int row;
    };
    static int Compare(const Entry& a, const Entry& b, bool caseSensitive);

    std::vector<Entry> entries_;
};

// The cells of a string grid without any toolkit: texts addressed by column and
// row, fixed rows and columns, and the sort of the event grids. The grid widget
// holds one and paints it; the views fill one and plevo-query prints one.
// Cells outside the table read as empty and ignore writes.
class GridTable {
public:
    int ColCount() const { return static_cast<int>(columns_.size()); }
    void SetColCount(int count);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    // Room for `count` rows in every column, now and in columns added later,
    // so that filling row by row does not move the cells again and again.
    void ReserveRows(int count);
    int ReservedRows() const { return reservedRows_; }
    // No rows, and the memory the cells and the sort kept for the next fill
    // given back: after a fill that ran out of memory.
    void ReleaseMemory();
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);

    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);
    // Exchanges the rows, columns and cells with `other`, a table filled
    // elsewhere (on another thread, say); the settings and hooks of each
    // table stay with it.
    void SwapCells(GridTable& other) noexcept;

    // The text of a cell to rewrite in place, nullptr outside the table: a
    // grid refilled row by row reuses the memory its cells held before.
    std::string* EditCell(int col, int row);

    // Swaps two rows in every column from FixedCols on; the texts are moved, so
    // a row's hidden cells (marker, comment, sort key) travel with it.
    void ExchangeRows(int row1, int row2);
    // Reverses the order of the data rows (FixedRows to RowCount - 1).
    void ReverseRows();

    // Orders the data rows by the text of `column` (RowSorter). A table
    // without data rows is left alone.
    void SortByColumn(int column, bool ascending);

    // False: a..z compare as A..Z; every other byte, Cyrillic included, as is.
    bool CaseSensitive = false;
    // The column of the last sort.
    int SortColumn = 0;
    // Raised after an ascending / a descending sort, while `Hooks` still hold.
    std::function<void(GridTable&)> OnSortedAsc, OnSortedDesc;
    // `begin` runs before a sort and `end` after it however it ended (also when
    // a handler throws): the widget puts up the busy cursor and suspends its
    // painting in `begin`, and resumes, repaints and restores the cursor in `end`.
    struct SortHooks {
        std::function<void()> begin, end;
    } Hooks;

    // Byte comparison of two sort texts under `caseSensitive`: negative when
    // `a` sorts first, 0 when equal, positive when `b` sorts first.
    static int CompareTexts(std::string_view a, std::string_view b, bool caseSensitive);

private:
    // The sort runs its exchanges on a list of (key, row) entries and moves
    // the cells to their places once at the end: the same order as exchanging
    // the rows themselves, without shuffling every column at every step.
    void MoveRowsToOrder();

    // Kept between sorts so that a sort of a refilled grid allocates nothing.
    RowSorter sorter_;
    std::vector<std::size_t> order_;
    std::vector<std::string> spare_; // moved-from, empty texts

    // One list of cells per column. A list may run past RowCount: rows cut off
    // are kept emptied, with their memory, for the next fill.
    std::vector<std::vector<std::string>> columns_;
    int rowCount_ = 0;
    int reservedRows_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
};

// The column layout of an event grid: widths in pixels (0 is a hidden column),
// header texts (UTF-8) and the roles of the columns. `elapsed` is -1
// where the grid has no elapsed-years column.
struct GridColumns {
    std::vector<int> widths;
    std::vector<std::string> headers;
    int date = 0;
    int elapsed = -1;
    int description = 0;
    int marker = 0;
    int comment = 0;
    int sortKey = 0;
};

// The day grid: date, elapsed years, description, marker, comment, sort key.
const GridColumns& DayGridColumns();
// The year and keyword grids: date, description, marker, comment, sort key.
const GridColumns& EventGridColumns();

// " Данных нет", the description of the row shown when nothing is listed.
const std::string& NoDataText();

// Puts a grid back to its empty look: the layout's columns, one fixed header
// row with the header texts, no fixed column, and row 1 the no-data row with
// every other cell, hidden ones included, empty.
void ResetGrid(GridTable& grid, const GridColumns& columns);

} // namespace plevo
