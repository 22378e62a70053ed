#pragma once

#include "data/events/Color.h"
#include "data/views/GridTable.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;

namespace plevo {

namespace platform {
class BusyCursor;
}

// The grid of the event lists: a self-painted view of a GridTable with one
// frozen header row, rows 15 pixels high, lines between the cells, hidden
// columns of width 0 and a vertical scroll bar when the rows do not fit. It
// paints only the rows in sight, so a table of any length stays smooth.
// Positions (the mouse, CellAt, cell rectangles) are in pixels of the viewport.
class TPlevoStringGrid1 : public QAbstractScrollArea {
public:
    static constexpr int kRowHeight = 15;
    static constexpr int kLineWidth = 1;
    static constexpr int kDefaultColWidth = 64;
    // The rows' background, which the settings dialog shows its colour samples on.
    static constexpr BgrColor kBackgroundBgr = 0xEEE0E0;
    static constexpr BgrColor kFixedBgr = 0xFFFBF0;
    // The most characters of a cell that are drawn. A cell shows a few dozen;
    // laying out a line of millions would freeze the window for seconds.
    // The table keeps the whole text (the hint shows more of it).
    static constexpr std::size_t kMostCellChars = 2000;

    // A cell's text as it is drawn: its first kMostCellChars characters.
    static QString ShownText(std::string_view cell);

    explicit TPlevoStringGrid1(QWidget* parent = nullptr);
    ~TPlevoStringGrid1() override;

    // Fill the table, then call TableChanged(). A sort of the table suspends
    // the painting, shows the busy cursor and repaints once at its end.
    GridTable& Table() { return table_; }
    const GridTable& Table() const { return table_; }

    // One width per column; 0 hides a column, which is then never drawn and
    // takes no room. Columns without a width get kDefaultColWidth.
    void SetColumnWidths(std::vector<int> widths);
    // A column that also takes what the viewport has beyond the other
    // columns, so that a wider grid shows more of its text; -1 for none.
    void SetStretchColumn(int col);
    int ColumnWidth(int col) const;

    // After the rows were refilled: the scroll range follows the row count
    // and the grid is repainted.
    void TableChanged();

    // The first data row in sight; scrolling moves it.
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleDataRows() const; // data rows that fit whole

    // The cell under a viewport point as (column, row), the header being row 0;
    // -1 for the part that is over no cell. A hidden column is never found.
    std::pair<int, int> CellAt(QPoint pos) const;
    // The rectangle of a cell in the viewport, without its grid lines; empty
    // for a hidden column or a row out of sight.
    QRect CellRect(int col, int row) const;

    // The cell that a click or a key asked for last and OnSelectCell allowed;
    // it is never shown as selected. (0, 1) when the grid is created.
    std::pair<int, int> CurrentCell() const { return current_; }

    // The hint that is showing now disappears; the grid's hint text is its toolTip().
    void HideHint();

    const QFont& GridFont() const { return gridFont_; }

    // Called after the default drawing of each visible cell of nonzero width,
    // with the painter clipped to the cell and set to the grid font in black.
    std::function<void(QPainter& painter, int col, int row, QRect rect)> OnDrawCell;
    // Every move of the mouse over the viewport.
    std::function<void(QPoint pos)> OnMouseMove;
    // A click or a key asks to make a cell the current one; false refuses.
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    // A click of the left button anywhere in the grid, and every key pressed
    // while it has the focus (after the grid has handled the key).
    std::function<void()> OnClick;
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void InstallSortHooks();
    void BeginSort();
    void EndSort();
    void UpdateScrollRange();
    int SetWidth(int col) const; // as SetColumnWidths gave it
    int ColumnLeft(int col) const;
    int RowTop(int row) const; // viewport y of a row in sight
    void PaintCell(QPainter& painter, int col, int row, const QRect& rect);
    bool AskToSelect(int col, int row);

    GridTable table_;
    std::vector<int> widths_;
    int stretchColumn_ = -1;
    QFont gridFont_;
    std::pair<int, int> current_{0, 1};
    std::unique_ptr<platform::BusyCursor> busy_;
    int sortDepth_ = 0;
};

} // namespace plevo
