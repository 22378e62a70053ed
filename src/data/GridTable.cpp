/*
 * Holds a table of text cells, sorts its data rows by one column, and supplies the column layouts
 * and the starting state of the program's grids. Cells are stored column by column, and each
 * column is kept exactly rowCount_ long, which the sort relies on when it reads its keys directly.
 * SortByColumn always sorts upward with QuickSortRows and gets the descending order by reversing
 * the rows. Both move rows through ExchangeRows, so fixed rows and fixed columns stay in place.
 */
#include "data/GridTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "data/Cp1251.h"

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
    // Only added columns are filled with rowCount_ empty cells; those that remain keep their text.
    columns_.resize(static_cast<std::size_t>(std::max(count, 0)),
                    std::vector<std::string>(static_cast<std::size_t>(rowCount_)));
}

void GridTable::SetRowCount(int count)
{
    rowCount_ = std::max(count, 0);
    for (auto& column : columns_)
        column.resize(static_cast<std::size_t>(rowCount_));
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
    // Reading outside the table gives the shared empty string, which is static so that the
    // returned reference stays valid.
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
    // With one fixed row and five rows in all, rows 1 and 4 change places, then 2 and 3; a middle
    // row stays where it is.
    int i = fixedRows_;
    int j = rowCount_ - 1;
    while (j > i) {
        ExchangeRows(i, j);
        ++i;
        --j;
    }
}

int GridTable::CompareTexts(const std::string& a, const std::string& b, bool caseSensitive)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        unsigned ca = static_cast<unsigned char>(a[k]);
        unsigned cb = static_cast<unsigned char>(b[k]);
        // Only ASCII a to z are folded, to capitals; all other bytes, Cyrillic letters included,
        // compare by their cp1251 value.
        if (!caseSensitive) {
            if (ca >= 0x61 && ca <= 0x7A)
                ca -= 0x20;
            if (cb >= 0x61 && cb <= 0x7A)
                cb -= 0x20;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void GridTable::SortByColumn(int column, bool ascending)
{
    SortColumn = column;
    // The guard is set up before the begin hook runs, so the end hook also follows the early
    // return for a table without data rows, and comes after the sorted callbacks.
    struct HookGuard {
        const SortHooks& hooks;
        ~HookGuard()
        {
            if (hooks.end)
                hooks.end();
        }
    } guard{Hooks};
    if (Hooks.begin)
        Hooks.begin();

    if (rowCount_ - fixedRows_ < 1)
        return;
    QuickSortRows(fixedRows_, rowCount_ - 1);
    if (ascending) {
        if (OnSortedAsc)
            OnSortedAsc(*this);
    } else {
        ReverseRows();
        if (OnSortedDesc)
            OnSortedDesc(*this);
    }
}

void GridTable::QuickSortRows(int first, int last)
{
    // With SortColumn outside the table every key reads as empty. Exchanges swap strings inside
    // the column and never resize it, so this pointer holds throughout the sort.
    const std::vector<std::string>* keys =
        SortColumn >= 0 && SortColumn < ColCount() ? &columns_[static_cast<std::size_t>(SortColumn)] : nullptr;
    const auto key = [keys](int row) -> const std::string& {
        return keys ? (*keys)[static_cast<std::size_t>(row)] : EmptyText();
    };
    const bool caseSensitive = CaseSensitive;

    int L = first;
    const int R = last;
    int I;
    int J;
    do {
        I = L;
        J = R;
        const auto middle = static_cast<int>((static_cast<std::uint32_t>(L) + static_cast<std::uint32_t>(R)) >> 1);
        // The pivot must be a copy: ExchangeRows may move another text into the middle row while
        // the scans still compare against it.
        const std::string P = key(middle);
        do {
            // Both scans stop at a key equal to the pivot, which keeps them inside the range;
            // equal rows may thus be exchanged, so the sort is not stable.
            while (CompareTexts(key(I), P, caseSensitive) < 0)
                ++I;
            while (CompareTexts(key(J), P, caseSensitive) > 0)
                --J;
            if (I <= J) {
                if (I != J)
                    ExchangeRows(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        // The left part is sorted by recursion, the right part by the next round. Keys c, a, b in
        // rows 1 to 3: pivot a gives a, c, b, then the round from row 2 gives a, b, c.
        if (L < J)
            QuickSortRows(L, J);
        L = I;
    } while (I < R);
}

const GridColumns& DayGridColumns()
{
    static const GridColumns columns{
        {70, 64, 420, 0, 0, 0},
        {cp1251::Lit(" Дата"), cp1251::Lit(" Прошло"), cp1251::Lit(" Описание"), "", "", ""},
        0, 1, 2, 3, 4, 5};
    return columns;
}

const GridColumns& EventGridColumns()
{
    // The day grid's second column has no counterpart here: its index is -1 and the later ones are
    // one lower.
    static const GridColumns columns{
        {70, 480, 0, 0, 0},
        {cp1251::Lit(" Дата"), cp1251::Lit(" Описание"), "", "", ""},
        0, -1, 1, 2, 3, 4};
    return columns;
}

const std::string& NoDataText()
{
    static const std::string text = cp1251::Lit(" Данных нет");
    return text;
}

void ResetGrid(GridTable& grid, const GridColumns& columns)
{
    const int count = static_cast<int>(columns.widths.size());
    // Sizes are set before any text, because SetCell ignores cells outside the table. Both rows
    // are then overwritten in full, so nothing of the earlier contents remains.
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
