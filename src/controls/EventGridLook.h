#pragma once

#include "data/views/GridTable.h"

#include <QRect>
#include <cstddef>
#include <utility>

class QPainter;
class QColor;
class QString;

namespace plevo {

struct DisplaySettings;
class TPlevoStringGrid1;

// What the three event grids have in common: a data row is drawn in the
// colour of its category (read from the settings at every paint), the hint
// over a row is its description followed by its comment, and no cell can be
// selected. One look per grid, parameterised by the grid's column roles.
class EventGridLook {
public:
    // The most characters of a hint: a description and comment of any
    // ordinary length whole, and no hint that takes seconds to lay out. A
    // longer text ends in "…" there; the editor shows all of it.
    static constexpr std::size_t kMostHintChars = 10000;

    // `settings` must outlive the look; null draws every row in black.
    EventGridLook(GridColumns columns, const DisplaySettings* settings);

    // Binds the cell drawing, the mouse movement and the cell selection of the grid.
    void Attach(TPlevoStringGrid1& grid);

    void DrawCell(QPainter& painter, int col, int row, QRect rect) const;
    void MouseMove(QPoint pos);
    static void SelectCell(int col, int row, bool& canSelect);

    // The cell that was last under the pointer; (0, 0) until the pointer moves.
    std::pair<int, int> LastHintCell() const { return lastHintCell_; }
    // The text colour of a row by its marker cell.
    QColor RowColor(int row) const;
    // The hint of a data row: its description and comment, at most
    // kMostHintChars characters, line breaks as LF.
    QString HintText(const GridTable& table, int row) const;

    const GridColumns& Columns() const { return columns_; }

private:
    GridColumns columns_;
    const DisplaySettings* settings_;
    TPlevoStringGrid1* grid_ = nullptr;
    std::pair<int, int> lastHintCell_{0, 0};
};

} // namespace plevo
