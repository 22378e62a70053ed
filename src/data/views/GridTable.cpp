#include "data/views/GridTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "data/views/GridQuickSort.h"

namespace plevo {

namespace {

const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace

void GridTable::SetColCount(int count)
{
    const std::size_t old = columns_.size();
    columns_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t col = old; col < columns_.size(); ++col) {
        columns_[col].reserve(static_cast<std::size_t>(reservedRows_));
        columns_[col].resize(static_cast<std::size_t>(rowCount_));
    }
}

void GridTable::ReserveRows(int count)
{
    reservedRows_ = std::max(count, 0);
    for (auto& column : columns_)
        column.reserve(static_cast<std::size_t>(reservedRows_));
}

void GridTable::SetRowCount(int count)
{
    const auto old = static_cast<std::size_t>(rowCount_);
    rowCount_ = std::max(count, 0);
    const auto now = static_cast<std::size_t>(rowCount_);
    for (auto& column : columns_) {
        // Emptied, not freed: a view empties its grid and fills it again on
        // every search, and the texts of a row are about as long each time.
        for (std::size_t row = now; row < std::min(old, column.size()); ++row)
            column[row].clear();
        if (column.size() < now)
            column.resize(now);
    }
}

void GridTable::SwapCells(GridTable& other) noexcept
{
    columns_.swap(other.columns_);
    std::swap(rowCount_, other.rowCount_);
    std::swap(reservedRows_, other.reservedRows_);
    std::swap(fixedRows_, other.fixedRows_);
    std::swap(fixedCols_, other.fixedCols_);
    std::swap(SortColumn, other.SortColumn);
}

void GridTable::ReleaseMemory()
{
    for (auto& column : columns_)
        std::vector<std::string>().swap(column);
    rowCount_ = 0;
    reservedRows_ = 0;
    sorter_.ReleaseMemory();
    std::vector<std::size_t>().swap(order_);
    std::vector<std::string>().swap(spare_);
}

void GridTable::SetFixedRows(int count)
{
    fixedRows_ = std::max(count, 0);
}

void GridTable::SetFixedCols(int count)
{
    fixedCols_ = std::max(count, 0);
}

const std::string& GridTable::Cell(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_)
        return EmptyText();
    return columns_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

void GridTable::SetCell(int col, int row, std::string text)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_)
        return;
    columns_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)] = std::move(text);
}

std::string* GridTable::EditCell(int col, int row)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_)
        return nullptr;
    return &columns_[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

void GridTable::ExchangeRows(int row1, int row2)
{
    if (row1 < 0 || row1 >= rowCount_ || row2 < 0 || row2 >= rowCount_)
        return;
    for (int col = fixedCols_; col < ColCount(); ++col) {
        auto& cells = columns_[static_cast<std::size_t>(col)];
        std::swap(cells[static_cast<std::size_t>(row1)], cells[static_cast<std::size_t>(row2)]);
    }
}

void GridTable::ReverseRows()
{
    int i = fixedRows_;
    int j = rowCount_ - 1;
    while (j > i) {
        ExchangeRows(i, j);
        ++i;
        --j;
    }
}

int GridTable::CompareTexts(std::string_view a, std::string_view b, bool caseSensitive)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (caseSensitive) {
        if (const int c = n ? std::memcmp(a.data(), b.data(), n) : 0)
            return c < 0 ? -1 : 1;
    } else {
        for (std::size_t k = 0; k < n; ++k) {
            unsigned ca = static_cast<unsigned char>(a[k]);
            unsigned cb = static_cast<unsigned char>(b[k]);
            if (ca == cb)
                continue;
            if (ca >= 0x61 && ca <= 0x7A)
                ca -= 0x20;
            if (cb >= 0x61 && cb <= 0x7A)
                cb -= 0x20;
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

// Byte k of the text in the bits 63-8k of its word, so that comparing two
// prefixes as numbers compares their first sixteen bytes as unsigned bytes. A
// shorter text is padded with 0, which ties only with a real 0 byte; then the
// lengths or the rest of the texts decide.
void SetKeyPrefix(std::string_view key, bool caseSensitive, std::uint64_t& high, std::uint64_t& low)
{
    unsigned char bytes[16] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 16));
    const auto word = [&bytes, caseSensitive](std::size_t at) {
        std::uint64_t x;
        std::memcpy(&x, bytes + at, 8);
        if (!caseSensitive) {
            // a..z to A..Z in every byte at once: the bytes below 0x80 that lie
            // in 0x61..0x7A lose 0x20, every other byte stays.
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            constexpr std::uint64_t kHighBits = 0x8080808080808080u;
            const std::uint64_t low7 = x & ~kHighBits;
            const std::uint64_t atLeastA = low7 + (0x80 - 0x61) * kOnes;
            const std::uint64_t pastZ = low7 + (0x80 - 0x7B) * kOnes;
            const std::uint64_t lower = atLeastA & ~pastZ & ~x & kHighBits;
            x -= lower >> 2;
        }
        if constexpr (std::endian::native == std::endian::little)
            x = __builtin_bswap64(x);
        return x;
    };
    high = word(0);
    low = word(8);
}

} // namespace

int RowSorter::Compare(const Entry& a, const Entry& b, bool caseSensitive)
{
    if (a.high != b.high)
        return a.high < b.high ? -1 : 1;
    if (a.low != b.low)
        return a.low < b.low ? -1 : 1;
    if (a.key.size() > 16 && b.key.size() > 16)
        return GridTable::CompareTexts(a.key.substr(16), b.key.substr(16), caseSensitive);
    // Equal over the shorter text: the shorter sorts first.
    if (a.key.size() == b.key.size())
        return 0;
    return a.key.size() < b.key.size() ? -1 : 1;
}

void RowSorter::Add(std::string_view key, bool caseSensitive)
{
    Entry& entry = entries_.emplace_back();
    SetKeyPrefix(key, caseSensitive, entry.high, entry.low);
    entry.key = key;
    entry.row = static_cast<int>(entries_.size() - 1);
}

void RowSorter::Sort(int first, bool caseSensitive, bool ascending)
{
    const int last = static_cast<int>(entries_.size()) - 1;
    if (first >= last)
        return;
    GridQuickSort(
        entries_, first, last,
        [caseSensitive](const Entry& a, const Entry& b) {
            // The prefixes decide nearly every comparison, here without a call.
            if (a.high != b.high)
                return a.high < b.high ? -1 : 1;
            if (a.low != b.low)
                return a.low < b.low ? -1 : 1;
            return Compare(a, b, caseSensitive);
        },
        GridSortBudget(static_cast<std::size_t>(last - first + 1)));
    if (!ascending)
        std::reverse(entries_.begin() + first, entries_.end());
}

void RowSorter::ReleaseMemory()
{
    std::vector<Entry>().swap(entries_);
}

void GridTable::SortByColumn(int column, bool ascending)
{
    SortColumn = column;
    struct Guard {
        GridTable& grid;
        ~Guard()
        {
            grid.sorter_.Clear();
            if (grid.Hooks.end)
                grid.Hooks.end();
        }
    } guard{*this};
    if (Hooks.begin)
        Hooks.begin();

    if (rowCount_ - fixedRows_ < 1)
        return;
    const bool hasColumn = column >= 0 && column < ColCount();
    for (int row = 0; row < rowCount_; ++row)
        sorter_.Add(hasColumn ? std::string_view(Cell(column, row)) : std::string_view(), CaseSensitive);
    sorter_.Sort(fixedRows_, CaseSensitive, ascending);
    MoveRowsToOrder();
    if (ascending) {
        if (OnSortedAsc)
            OnSortedAsc(*this);
    } else {
        if (OnSortedDesc)
            OnSortedDesc(*this);
    }
}

void GridTable::MoveRowsToOrder()
{
    // Row r takes the cells of row sorter_.RowAt(r). Each column is moved
    // into a spare list in the new order and swapped in: reads that do not wait
    // on each other, where walking the permutation's cycles would.
    // Everything that may allocate comes first: once cells move, every column
    // moves, so a failure never leaves rows torn apart.
    const std::size_t n = sorter_.size();
    order_.resize(n);
    spare_.resize(n);
    for (std::size_t row = 0; row < n; ++row)
        order_[row] = static_cast<std::size_t>(sorter_.RowAt(row));
    for (int col = fixedCols_; col < ColCount(); ++col) {
        auto& cells = columns_[static_cast<std::size_t>(col)];
        for (std::size_t row = 0; row < n; ++row)
            spare_[row] = std::move(cells[order_[row]]);
        if (cells.size() == n)
            cells.swap(spare_);
        else // the kept rows past the end stay where they are
            std::move(spare_.begin(), spare_.end(), cells.begin());
    }
}

const GridColumns& DayGridColumns()
{
    static const GridColumns columns{
        {70, 64, 420, 0, 0, 0},
        {" Дата", " Прошло", " Описание", "", "", ""},
        0, 1, 2, 3, 4, 5};
    return columns;
}

const GridColumns& EventGridColumns()
{
    static const GridColumns columns{
        {70, 480, 0, 0, 0},
        {" Дата", " Описание", "", "", ""},
        0, -1, 1, 2, 3, 4};
    return columns;
}

const std::string& NoDataText()
{
    static const std::string text = " Данных нет";
    return text;
}

void ResetGrid(GridTable& grid, const GridColumns& columns)
{
    const int count = static_cast<int>(columns.widths.size());
    grid.SetColCount(count);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetRowCount(2);
    for (int col = 0; col < count; ++col) {
        grid.SetCell(col, 0, col < static_cast<int>(columns.headers.size()) ? columns.headers[col] : std::string());
        grid.SetCell(col, 1, col == columns.description ? NoDataText() : std::string());
    }
}

} // namespace plevo
