#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/views/GridTable.h"

namespace plevo {

// The rows of an event view as a writer reads them once (plevo-query, an
// answer for a script or a terminal), where the window keeps a GridTable:
// the same cells in the same order, addressed the same way (row 0 the
// header, then the events, or the no-data row when there are none), but the
// texts of all rows held one after another in one buffer and the rows put in
// order by where they sort, not moved. Thousands of rows then cost a few
// allocations instead of one string per cell.
class EventRows {
public:
    // The columns of the widest layout, the day's.
    static constexpr std::size_t kMostColumns = 6;

    // Empties the table for the columns of `layout`; the memory is kept.
    void Reset(const GridColumns& layout);
    // Room for `rows` rows of about `bytes` bytes of text in all.
    void Reserve(std::size_t rows, std::size_t bytes);

    // A row is written cell by cell in column order: each cell's text is
    // appended to Text() and closed with EndCell(); the row ends with its
    // last cell.
    std::string& Text() { return text_; }
    void EndCell() { ends_.push_back(text_.size()); }

    // The rows in the order of the grid's sort by the sort-key column, as
    // GridTable::SortByColumn leaves a grid filled with the same rows.
    void Sort();

    // The events written.
    int EventCount() const { return static_cast<int>(ends_.size() / columns_); }
    // As the grid: the header row, and the events or the no-data row.
    int RowCount() const { return 1 + (EventCount() > 0 ? EventCount() : 1); }
    int ColCount() const { return static_cast<int>(columns_); }
    // The text of a cell; empty outside the table.
    std::string_view Cell(int col, int row) const;

    // Once sorted, every cell of an event row is followed by at least this
    // many bytes that may be read (and are no part of it): a writer may look
    // at a cell sixteen bytes at a time.
    static constexpr std::size_t kReadablePast = 16;
    // The cells of event row `row` (1..EventCount()), the first ColCount() of them.
    std::array<std::string_view, kMostColumns> EventCells(int row) const;

private:
    const GridColumns* layout_ = nullptr;
    std::size_t columns_ = 1;
    std::string text_;
    // The end of every cell in text_, row after row; a cell begins where the one before it ends.
    std::vector<std::size_t> ends_;
    // order_[k]: the written row shown as row k + 1, once sorted.
    std::vector<int> order_;
    RowSorter sorter_;
};

// The bytes a row takes beside its line's text, about: the date, the elapsed
// years, the sort key and a birthday's words.
inline constexpr std::size_t kRowBytesBesideLine = 80;
// About the bytes of the rows made from `lines`.
std::size_t RowTextBytes(std::span<const std::string_view> lines);

} // namespace plevo
