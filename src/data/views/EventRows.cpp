/*
 * Keeps a table's cell texts end to end in one string and each cell's end offset in a second
 * array, so a cell begins where the one before it ends. Reset binds the layout and comes first,
 * since Sort reads the sort column from it. Sort moves no text: it fills a row order that Cell and
 * EventCells follow. Row 0 is the header, so event rows count from 1.
 */
#include "data/views/EventRows.h"

#include <algorithm>

namespace plevo {

void EventRows::Reset(const GridColumns& layout)
{
    // Only the address is kept, so the layout must outlive its use here.
    layout_ = &layout;
    columns_ = std::clamp<std::size_t>(layout.widths.size(), 1, kMostColumns);
    text_.clear();
    ends_.clear();
    order_.clear();
}

void EventRows::Reserve(std::size_t rows, std::size_t bytes)
{
    // For the widest layout: the table may be reset to it later.
    ends_.reserve(rows * kMostColumns);
    text_.reserve(bytes + kReadablePast);
    order_.reserve(rows);
    sorter_.Reserve(rows);
}

void EventRows::Sort()
{
    // The grid's sort leaves its header row first and takes each pass's
    // pivot from the middle of the part: the same rows from 0 here meet the
    // same pivots and exchanges.
    const int count = EventCount();
    order_.clear();
    if (count == 0)
        return;
    // Comes before the loop takes views, since growing may move the bytes; ends_ does not count
    // it, so no cell changes.
    text_.append(kReadablePast, '\0');
    const auto sortKey = static_cast<std::size_t>(layout_->sortKey);
    sorter_.Clear();
    sorter_.Reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const std::size_t cell = static_cast<std::size_t>(row) * columns_ + sortKey;
        // With 3 columns and sortKey 1, row 2 has cell 7: its text runs from ends_[6] to ends_[7].
        const std::size_t begin = cell == 0 ? 0 : ends_[cell - 1];
        sorter_.Add(std::string_view(text_).substr(begin, ends_[cell] - begin), false);
    }
    sorter_.Sort(0, false, true);
    order_.resize(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < order_.size(); ++k)
        order_[k] = sorter_.RowAt(k);
    sorter_.Clear();
}

std::string_view EventRows::Cell(int col, int row) const
{
    if (layout_ == nullptr || col < 0 || static_cast<std::size_t>(col) >= columns_ || row < 0 || row >= RowCount())
        return {};
    if (row == 0)
        return static_cast<std::size_t>(col) < layout_->headers.size() ? std::string_view(layout_->headers[col])
                                                                        : std::string_view();
    if (EventCount() == 0)
        return col == layout_->description ? std::string_view(NoDataText()) : std::string_view();
    const auto k = static_cast<std::size_t>(row - 1);
    // Until Sort has filled order_, k itself is the written row.
    const std::size_t written = k < order_.size() ? static_cast<std::size_t>(order_[k]) : k;
    const std::size_t cell = written * columns_ + static_cast<std::size_t>(col);
    const std::size_t begin = cell == 0 ? 0 : ends_[cell - 1];
    return std::string_view(text_).substr(begin, ends_[cell] - begin);
}

std::array<std::string_view, EventRows::kMostColumns> EventRows::EventCells(int row) const
{
    std::array<std::string_view, kMostColumns> cells;
    if (row < 1 || row > EventCount())
        return cells;
    const auto k = static_cast<std::size_t>(row - 1);
    const std::size_t first = (k < order_.size() ? static_cast<std::size_t>(order_[k]) : k) * columns_;
    // The ends are those written, in order: each cell lies inside the text.
    const char* const text = text_.data();
    const std::size_t* const ends = ends_.data() + first;
    // Here ends points at the row's first cell, so ends[-1] is where the row written before it
    // stops; the first row has none and begins at 0.
    std::size_t begin = first == 0 ? 0 : ends[-1];
    for (std::size_t col = 0; col < columns_; ++col) {
        cells[col] = std::string_view(text + begin, ends[col] - begin);
        begin = ends[col];
    }
    return cells;
}

std::size_t RowTextBytes(std::span<const std::string_view> lines)
{
    // Added once per line: lines of 40 and 60 bytes give 100 plus twice this.
    constexpr std::size_t kCellsAroundText = kRowBytesBesideLine;
    std::size_t bytes = 0;
    for (const std::string_view line : lines)
        bytes += line.size() + kCellsAroundText;
    return bytes;
}

} // namespace plevo
