/*
 * Checks the grid widget itself: the mapping between points and cells, the scroll bar, what a sort
 * does to cursor and painting, and the handling of clicks and keys. Tests fill the table that the
 * grid owns, end with TableChanged, and then drive the grid by simulated input, by its handlers or
 * by sorting the table. Row 0 is the header and stays in place, so data rows, TopRow and the
 * current row count from 1. The event look is attached in a single test, the one on selection.
 */
#include "controls/EventGridLook.h"
#include "controls/TPlevoStringGrid1.h"
#include "data/text/Cp1251.h"
#include "data/views/GridTable.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using plevo::EventGridLook;
using plevo::GridTable;
using plevo::TPlevoStringGrid1;
using plevo::cp1251::Lit;

namespace {

// A row and the line below it. Unscrolled, y = kPitch is the first pixel of data row 1 and kPitch
// - 1 the line under the header.
constexpr int kPitch = TPlevoStringGrid1::kRowHeight + TPlevoStringGrid1::kLineWidth;

// A shown day grid (550 x 196 as on the first tab) with `rows` data rows whose
// sort keys run downwards, so an ascending sort reverses them.
class GridWidgetTest : public ::testing::Test {
protected:
    // Column 0 keeps the number a row was filled with, so a test can tell after a sort which row
    // came first.
    void Fill(int rows)
    {
        GridTable& table = grid_.Table();
        plevo::ResetGrid(table, plevo::DayGridColumns());
        table.SetRowCount(rows + 1);
        for (int i = 1; i <= rows; ++i) {
            table.SetCell(0, i, std::to_string(i));
            table.SetCell(2, i, Lit("Событие ") + std::to_string(i));
            table.SetCell(3, i, "%");
            // Keys have the same number of digits up to the largest fill, 999999 down to 900000
            // for 100000 rows, so comparing them as text or as numbers gives one order.
            table.SetCell(5, i, std::to_string(1000000 - i));
        }
        grid_.TableChanged();
    }

    // Kept apart from Fill because one test needs column widths of its own.
    void Show()
    {
        grid_.SetColumnWidths(plevo::DayGridColumns().widths);
        grid_.resize(550, 196);
        grid_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
    }

    TPlevoStringGrid1 grid_;
};

TEST_F(GridWidgetTest, ColumnsWiderThanTheGridAreCutOffWithoutAScrollBar)
{
    grid_.SetColumnWidths({400, 400, 400});
    grid_.resize(550, 196);
    grid_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
    Fill(3);
    QApplication::processEvents();

    EXPECT_FALSE(grid_.horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid_.CellAt({450, kPitch}), std::make_pair(1, 1)) << "the second column starts at 401";
    EXPECT_EQ(grid_.horizontalScrollBar()->maximum(), 0) << "nothing scrolls sideways";
}

TEST_F(GridWidgetTest, CellAtFindsColumnsAndRowsEachOnItsOwn)
{
    Show();
    Fill(30);
    // Visible columns: 0 at 0..69, its line at 70; 1 at 71..134, line 135; 2 from 136.
    struct Case {
        const char* name;
        QPoint pos;
        int col;
        int row;
    };
    // Column and row are found separately: a point beside the columns still gives its row, with -1
    // for the column. Column 2 ends at 555 and its line is 556, so 560 is to the right of it.
    const Case cases[] = {
        {"header date cell", {5, 5}, 0, 0},
        {"the line right of a cell belongs to it", {70, 5}, 0, 0},
        {"first pixel of the elapsed column", {71, 5}, 1, 0},
        {"first data row", {200, kPitch}, 2, 1},
        {"line under the header belongs to it", {200, kPitch - 1}, 2, 0},
        {"right of the last visible column", {560, kPitch * 2}, -1, 2},
        {"left of the grid", {-1, kPitch * 2}, -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid_.CellAt(c.pos), std::make_pair(c.col, c.row)) << c.name;

    grid_.SetTopRow(11);
    EXPECT_EQ(grid_.TopRow(), 11);
    EXPECT_EQ(grid_.CellAt({5, 5}), std::make_pair(0, 0)) << "the header stays";
    EXPECT_EQ(grid_.CellAt({5, kPitch}), std::make_pair(0, 11));
    EXPECT_EQ(grid_.CellRect(0, 1), QRect()) << "scrolled out of sight";
    EXPECT_EQ(grid_.CellRect(3, 11), QRect()) << "a hidden column has no place";
    // Row 12 is the second data row in sight when row 11 is on top, hence 2 * kPitch. The
    // rectangle leaves out the lines, unlike CellAt, which counts them to the cell.
    EXPECT_EQ(grid_.CellRect(2, 12), QRect(136, 2 * kPitch, 420, 15));
}

TEST_F(GridWidgetTest, BelowTheLastRowIsNoRow)
{
    Show();
    Fill(2);
    // Two data rows and the header end at 3 * kPitch - 1. The column is still found, as x = 100
    // lies within 71 to 134.
    EXPECT_EQ(grid_.CellAt({100, 3 * kPitch + 2}), std::make_pair(1, -1));
    EXPECT_FALSE(grid_.verticalScrollBar()->isVisible());
}

TEST_F(GridWidgetTest, TheScrollBarComesWhenTheRowsDoNotFit)
{
    Show();
    Fill(5);
    EXPECT_EQ(grid_.verticalScrollBar()->maximum(), 0);
    Fill(40);
    // Lets pending layout work finish before the bar's visibility is asked for.
    QApplication::processEvents();
    EXPECT_TRUE(grid_.verticalScrollBar()->isVisible());
    // The range starts at 0 while TopRow starts at 1, so the maximum is the number of rows that do
    // not fit.
    EXPECT_EQ(grid_.verticalScrollBar()->maximum(), 40 - grid_.VisibleDataRows());
    // Shrinking the table must also bring the top row back, or the one remaining row would be out
    // of sight.
    Fill(1);
    QApplication::processEvents();
    EXPECT_FALSE(grid_.verticalScrollBar()->isVisible());
    EXPECT_EQ(grid_.TopRow(), 1);
}

TEST_F(GridWidgetTest, ASortShowsTheBusyCursorAndSuspendsPaintingUntilItEnds)
{
    Show();
    Fill(20);
    GridTable& table = grid_.Table();
    int calls = 0;
    bool busyDuringSort = false;
    bool paintingSuspended = false;
    // Runs as the sort's handler and notes the state at that moment; after SortByColumn returns it
    // would be too late, as cursor and painting are restored by then.
    auto record = [&](GridTable&) {
        ++calls;
        const QCursor* cursor = QApplication::overrideCursor();
        busyDuringSort = cursor && cursor->shape() == Qt::WaitCursor;
        paintingSuspended = !grid_.viewport()->updatesEnabled();
    };
    table.OnSortedAsc = record;
    table.OnSortedDesc = record;

    for (const bool ascending : {true, false}) {
        // Cleared for each direction, so the second sort cannot pass on what the first one
        // recorded.
        calls = 0;
        busyDuringSort = paintingSuspended = false;
        table.SortByColumn(5, ascending);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(busyDuringSort) << ascending;
        EXPECT_TRUE(paintingSuspended) << ascending;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << ascending;
        EXPECT_TRUE(grid_.viewport()->updatesEnabled()) << ascending;
    }
    EXPECT_EQ(table.Cell(0, 1), "1") << "descending by the key puts row 1 first again";
}

TEST_F(GridWidgetTest, AFailingSortHandlerStillRestoresCursorAndPainting)
{
    Show();
    Fill(5);
    // The exception travels out through SortByColumn, so the clean-up has to happen while the
    // stack unwinds. A wait cursor or a frozen viewport left behind would outlast the failed sort.
    grid_.Table().OnSortedAsc = [](GridTable&) { throw std::runtime_error("handler failed"); };

    EXPECT_THROW(grid_.Table().SortByColumn(5, true), std::runtime_error);

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(grid_.viewport()->updatesEnabled());
    // Row 5 has the lowest key, 999995, so it is first: the rows were in order before the handler
    // ran.
    EXPECT_EQ(grid_.Table().Cell(0, 1), "5") << "the rows keep the order the sort reached";
}

// Counts the paint events of the object it is installed on. Returning false passes them on, so the
// grid still paints as usual.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(GridWidgetTest, TheGridIsPaintedOnceAfterASort)
{
    Show();
    Fill(300);
    // Gets the paints caused by showing and filling out of the way before counting starts.
    QApplication::processEvents();
    PaintCounter counter;
    grid_.viewport()->installEventFilter(&counter);
    // Asks for a repaint in the middle of the sort and even runs the event loop, which would paint
    // at once if updates were not suspended.
    grid_.Table().OnSortedAsc = [&](GridTable&) {
        grid_.viewport()->update();
        QApplication::processEvents();
    };

    grid_.Table().SortByColumn(5, true);
    EXPECT_EQ(counter.paints, 0) << "nothing is painted while the sort runs";
    QApplication::processEvents();
    // The request made during the sort and the sort's own one must merge into a single paint.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(grid_.Table().Cell(0, 1), "300");
}

TEST_F(GridWidgetTest, NothingIsSelectedByClickOrKeyUnderTheEventLook)
{
    Show();
    Fill(30);
    const QPoint onRow3(200, 3 * kPitch + 5);

    // Without a handler refusing it, a click makes the cell the current one...
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, onRow3);
    // Shows first that the click does hit a cell that can be selected, so the refusal below is
    // down to the look.
    EXPECT_EQ(grid_.CurrentCell(), std::make_pair(2, 3));

    // ...with the event look nothing ever becomes current, and nothing shows as selected.
    grid_.TableChanged();
    EventGridLook look(plevo::DayGridColumns(), nullptr);
    look.Attach(grid_);
    int asked = 0;
    // Keeps the handler that Attach has set and wraps it: the count is added and the answer stays
    // the look's. This must follow Attach, or there would be nothing of the look's to wrap.
    auto refuse = grid_.OnSelectCell;
    grid_.OnSelectCell = [&](int col, int row, bool& canSelect) {
        ++asked;
        refuse(col, row, canSelect);
    };
    int clicks = 0;
    grid_.OnClick = [&] { ++clicks; };
    // Taken with the look already attached, so that a later difference could come from a selection
    // alone.
    const QImage before = grid_.grab().toImage();

    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, onRow3);
    EXPECT_EQ(grid_.CurrentCell(), std::make_pair(0, 1));
    // A refused selection does not swallow the click.
    EXPECT_EQ(clicks, 1);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(&grid_, key);
    EXPECT_EQ(grid_.CurrentCell(), std::make_pair(0, 1));
    // A lower bound, as a key that leads to no other cell need not ask.
    EXPECT_GE(asked, 3);
    EXPECT_EQ(grid_.grab().toImage(), before);
}

TEST_F(GridWidgetTest, KeysStillScrollWhenTheMoveIsRefused)
{
    Show();
    Fill(50);
    // Refuses each move, so the scrolling checked below cannot be a side effect of the current
    // cell moving.
    grid_.OnSelectCell = [](int, int, bool& canSelect) { canSelect = false; };
    std::vector<int> keys;
    grid_.OnKeyDown = [&](int key, Qt::KeyboardModifiers) { keys.push_back(key); };

    QTest::keyClick(&grid_, Qt::Key_Down);
    EXPECT_EQ(grid_.TopRow(), 2);
    QTest::keyClick(&grid_, Qt::Key_End);
    // The last data row then stands at the bottom: with 10 rows in sight the top row would be 41.
    EXPECT_EQ(grid_.TopRow(), 1 + 50 - grid_.VisibleDataRows());
    QTest::keyClick(&grid_, Qt::Key_Home);
    EXPECT_EQ(grid_.TopRow(), 1);
    QTest::keyClick(&grid_, Qt::Key_PageDown);
    EXPECT_EQ(grid_.TopRow(), 1 + grid_.VisibleDataRows());
    QTest::keyClick(&grid_, Qt::Key_PageUp);
    QTest::keyClick(&grid_, Qt::Key_PageUp);
    EXPECT_EQ(grid_.TopRow(), 1) << "never above the first data row";
    QTest::keyClick(&grid_, Qt::Key_A);
    // The handler hears the keys in order, including a page up with nowhere to go and a letter
    // that scrolls nothing.
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp,
                                      Qt::Key_PageUp, Qt::Key_A}));
    EXPECT_EQ(grid_.CurrentCell(), std::make_pair(0, 1));
}

TEST_F(GridWidgetTest, AHundredThousandRowsFillSortScrollAndPaint)
{
    Show();
    constexpr int rows = 100000;
    Fill(rows);
    grid_.Table().SortByColumn(5, true);
    EXPECT_EQ(grid_.Table().Cell(0, 1), std::to_string(rows));

    EXPECT_EQ(grid_.verticalScrollBar()->maximum(), rows - grid_.VisibleDataRows());
    // Asks for more than is possible; the top row stops where the last page is just full.
    grid_.SetTopRow(rows);
    const int lastTop = grid_.TopRow();
    EXPECT_EQ(lastTop, rows + 1 - grid_.VisibleDataRows());
    const QRect last = grid_.CellRect(2, rows);
    ASSERT_FALSE(last.isEmpty());
    // The way from cell to point and back must also hold at the far end, where row numbers are
    // large.
    EXPECT_EQ(grid_.CellAt(last.center()), std::make_pair(2, rows));

    const QImage image = grid_.grab().toImage();
    EXPECT_FALSE(image.isNull());
}

} // namespace
