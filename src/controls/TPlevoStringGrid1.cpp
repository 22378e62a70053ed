/*
 * Paints a table of texts, scrolls it by whole rows and turns mouse and keyboard input into
 * requests for a current cell. The scroll bar's value is the number of data rows scrolled away,
 * and painting, hit testing and cell rectangles all derive the top row from it. Column widths are
 * worked out anew at each use, so a resize needs no stored layout. Clicks and keys pass through
 * AskToSelect, where a handler may refuse the cell. Whoever changes the number of rows must call
 * TableChanged, or the scroll range stays behind; a sort takes care of that itself.
 */
#include "controls/TPlevoStringGrid1.h"

#include "data/text/Utf8.h"
#include "platform/BusyCursor.h"
#include "platform/Hints.h"
#include "platform/QtColor.h"
#include "platform/QtText.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <optional>

namespace plevo {
namespace {

// A row and the line below it: 15 + 1 = 16 pixels, so the fourth band of the viewport starts at y
// = 48.
constexpr int kRowPitch = TPlevoStringGrid1::kRowHeight + TPlevoStringGrid1::kLineWidth;
constexpr int kTextOffset = 2;

QColor LineColor()
{
    return QColor(0xA0, 0xA0, 0xA8);
}

// Event texts are the user's own: a description that happens to look like
// markup is still shown as the text it is.
QString HintForDisplay(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping comes before the line breaks are replaced; the other way round, the inserted <br>
    // would be escaped too and show as text.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QLatin1String("<p style='white-space:pre'>") + html + QLatin1String("</p>");
}

} // namespace

TPlevoStringGrid1::TPlevoStringGrid1(QWidget* parent)
    : QAbstractScrollArea(parent)
    // The narrow face keeps a date like "28 июн 1999" whole inside its
    // 70-pixel column, as the classic 8-point dialog font did.
    , gridFont_(QStringLiteral("DejaVu Sans Condensed"))
{
    setObjectName(QStringLiteral("plevoStringGrid"));
    table_.SetColCount(5);
    table_.SetRowCount(2);
    table_.SetFixedRows(1);
    table_.SetFixedCols(0);
    table_.CaseSensitive = false;
    InstallSortHooks();

    gridFont_.setStyleHint(QFont::SansSerif);
    gridFont_.setPixelSize(11);
    setFont(gridFont_);
    setLayoutDirection(Qt::LeftToRight);
    // The day grid hands the focus on to the calendar at once; the grids are
    // never reached by Tab.
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the viewport before a paint, so paintEvent has to cover the whole
    // exposed area itself; its first fill does that.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateScrollRange();
}

TPlevoStringGrid1::~TPlevoStringGrid1() = default;

QString TPlevoStringGrid1::ShownText(std::string_view cell)
{
    return platform::FromUtf8(utf8::FirstChars(cell, kMostCellChars));
}

void TPlevoStringGrid1::InstallSortHooks()
{
    table_.Hooks.begin = [this] { BeginSort(); };
    table_.Hooks.end = [this] { EndSort(); };
}

void TPlevoStringGrid1::BeginSort()
{
    // A handler of a finished sort may sort again: only the outer sort
    // suspends and resumes.
    if (sortDepth_++ > 0)
        return;
    busy_ = std::make_unique<platform::BusyCursor>();
    viewport()->setUpdatesEnabled(false);
}

void TPlevoStringGrid1::EndSort()
{
    // An end without a begin is ignored, and an inner sort's end only lowers the depth, say from 2
    // to 1.
    if (sortDepth_ == 0 || --sortDepth_ > 0)
        return;
    // Updates go back on before update() is called, because a widget with updates disabled drops
    // such requests.
    viewport()->setUpdatesEnabled(true);
    UpdateScrollRange();
    viewport()->update();
    busy_.reset();
}

void TPlevoStringGrid1::SetColumnWidths(std::vector<int> widths)
{
    for (int& w : widths)
        w = std::max(w, 0);
    widths_ = std::move(widths);
    viewport()->update();
}

void TPlevoStringGrid1::SetStretchColumn(int col)
{
    stretchColumn_ = col;
    viewport()->update();
}

int TPlevoStringGrid1::SetWidth(int col) const
{
    // A negative column becomes a huge index in the cast and gets the default width; ColumnWidth
    // filters such columns out beforehand.
    if (static_cast<std::size_t>(col) < widths_.size())
        return widths_[static_cast<std::size_t>(col)];
    return kDefaultColWidth;
}

int TPlevoStringGrid1::ColumnWidth(int col) const
{
    if (col < 0 || col >= table_.ColCount())
        return 0;
    const int set = SetWidth(col);
    if (col != stretchColumn_ || set == 0)
        return set;
    // In a viewport 400 wide with other columns of 70 and 60, 399 - 71 - 61 leaves 267 for this
    // column. It never gets less than its set width, even if the columns then run past the right
    // edge.
    int rest = viewport()->width() - kLineWidth;
    for (int c = 0; c < table_.ColCount(); ++c) {
        if (const int w = SetWidth(c); c != col && w > 0)
            rest -= w + kLineWidth;
    }
    return std::max(set, rest);
}

void TPlevoStringGrid1::TableChanged()
{
    // The old current cell may lie beyond the new rows, so it returns to the first data row
    // without asking OnSelectCell.
    current_ = {0, table_.FixedRows()};
    UpdateScrollRange();
    viewport()->update();
}

int TPlevoStringGrid1::VisibleDataRows() const
{
    // The last row counts as whole even if its bottom line is cut off: with a height of 95 and one
    // header row, room is 79 and (79 + 1) / 16 gives 5. The minimum of 1 keeps the page keys
    // moving in a very low grid.
    const int room = viewport()->height() - table_.FixedRows() * kRowPitch;
    return std::max(1, (room + kLineWidth) / kRowPitch);
}

void TPlevoStringGrid1::UpdateScrollRange()
{
    const int dataRows = std::max(0, table_.RowCount() - table_.FixedRows());
    const int visible = VisibleDataRows();
    QScrollBar* bar = verticalScrollBar();
    // The maximum stops the list with its last row at the bottom: 20 data rows with 5 in sight
    // give 0 to 15. Qt pulls a value beyond the new range back into it.
    bar->setRange(0, std::max(0, dataRows - visible));
    bar->setSingleStep(1);
    bar->setPageStep(visible);
}

int TPlevoStringGrid1::TopRow() const
{
    return table_.FixedRows() + verticalScrollBar()->value();
}

void TPlevoStringGrid1::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row - table_.FixedRows());
}

int TPlevoStringGrid1::ColumnLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c) {
        if (const int w = ColumnWidth(c))
            x += w + kLineWidth;
    }
    return x;
}

int TPlevoStringGrid1::RowTop(int row) const
{
    if (row < table_.FixedRows())
        return row * kRowPitch;
    // With one header row and row 5 on top, row 7 starts at (1 + 7 - 5) * 16 = 48. A data row
    // above the top one would land on the header or higher, so CellRect rules those out first.
    return (table_.FixedRows() + row - TopRow()) * kRowPitch;
}

QRect TPlevoStringGrid1::CellRect(int col, int row) const
{
    const int w = ColumnWidth(col);
    if (w == 0 || row < 0 || row >= table_.RowCount())
        return {};
    if (row >= table_.FixedRows() && row < TopRow())
        return {};
    const int top = RowTop(row);
    if (top >= viewport()->height())
        return {};
    return {ColumnLeft(col), top, w, kRowHeight};
}

std::pair<int, int> TPlevoStringGrid1::CellAt(QPoint pos) const
{
    int col = -1;
    if (pos.x() >= 0) {
        int x = 0;
        for (int c = 0; c < table_.ColCount(); ++c) {
            const int w = ColumnWidth(c);
            if (w == 0)
                continue;
            // The line right of a cell belongs to it, which leaves no dead pixel between columns.
            // Past the last column the result stays -1.
            if (pos.x() < x + w + kLineWidth) {
                col = c;
                break;
            }
            x += w + kLineWidth;
        }
    }
    int row = -1;
    if (pos.y() >= 0 && pos.y() < viewport()->height()) {
        const int band = pos.y() / kRowPitch;
        const int fixed = table_.FixedRows();
        // At y = 40 the band is 2; with one header row and row 10 on top that is row 10 + 2 - 1 =
        // 11.
        const int candidate = band < fixed ? band : TopRow() + band - fixed;
        if (candidate < table_.RowCount())
            row = candidate;
    }
    return {col, row};
}

void TPlevoStringGrid1::HideHint()
{
    platform::HideHint();
}

void TPlevoStringGrid1::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), platform::ToQColor(kBackgroundBgr));
    painter.setFont(gridFont_);

    const int height = viewport()->height();
    const int width = viewport()->width();
    // The table may hold fewer rows than its fixed count, and only existing ones can be painted.
    const int fixed = std::min(table_.FixedRows(), table_.RowCount());
    auto paintRow = [&](int row, int top) {
        int x = 0;
        for (int col = 0; col < table_.ColCount() && x < width; ++col) {
            const int w = ColumnWidth(col);
            if (w == 0)
                continue;
            const QRect rect(x, top, w, kRowHeight);
            if (rect.intersects(event->rect()))
                PaintCell(painter, col, row, rect);
            // The right-hand line runs the full 16 pixels and so includes the corner; the bottom
            // line needs only the cell's width.
            painter.fillRect(QRect(x + w, top, kLineWidth, kRowPitch), LineColor());
            painter.fillRect(QRect(x, top + kRowHeight, w, kLineWidth), LineColor());
            x += w + kLineWidth;
        }
    };
    for (int row = 0; row < fixed; ++row)
        paintRow(row, row * kRowPitch);
    // The loop goes on until a row starts below the viewport, so a last row that fits only in part
    // is painted too.
    for (int row = std::max(TopRow(), fixed), top = fixed * kRowPitch;
         row < table_.RowCount() && top < height; ++row, top += kRowPitch)
        paintRow(row, top);
}

void TPlevoStringGrid1::PaintCell(QPainter& painter, int col, int row, const QRect& rect)
{
    painter.save();
    painter.setClipRect(rect);
    const bool fixedCell = row < table_.FixedRows() || col < table_.FixedCols();
    painter.fillRect(rect, platform::ToQColor(fixedCell ? kFixedBgr : kBackgroundBgr));
    painter.setPen(Qt::black);
    const QString text = ShownText(table_.Cell(col, row));
    if (!text.isEmpty()) {
        painter.drawText(QPoint(rect.left() + kTextOffset, rect.top() + kTextOffset + painter.fontMetrics().ascent()),
                         text);
    }
    if (fixedCell) {
        painter.setPen(Qt::white);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    painter.restore();

    if (OnDrawCell) {
        // The handler starts from a fresh saved state, and the restore keeps its pen, clip or
        // background from leaking into the next cell.
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(Qt::black);
        painter.setBrush(platform::ToQColor(kBackgroundBgr));
        OnDrawCell(painter, col, row, rect);
        painter.restore();
    }
}

void TPlevoStringGrid1::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many rows fit, and with that the range and the page step.
    UpdateScrollRange();
}

void TPlevoStringGrid1::scrollContentsBy(int, int)
{
    // The header must stay in place while the rows move, so the viewport is repainted whole
    // instead of having its pixels shifted.
    viewport()->update();
}

void TPlevoStringGrid1::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TPlevoStringGrid1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const auto [col, row] = CellAt(event->position().toPoint());
        // CellAt reports -1 over empty space, which fails these comparisons; OnClick below is
        // called all the same.
        if (col >= table_.FixedCols() && row >= table_.FixedRows())
            AskToSelect(col, row);
        if (OnClick)
            OnClick();
    }
    event->accept();
}

void TPlevoStringGrid1::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

bool TPlevoStringGrid1::AskToSelect(int col, int row)
{
    // Allowed unless the handler says otherwise, so a grid without a handler accepts the cell.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    if (canSelect)
        current_ = {col, row};
    return canSelect;
}

void TPlevoStringGrid1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int fixedRows = table_.FixedRows();
    const int lastRow = table_.RowCount() - 1;
    const int page = VisibleDataRows();
    // Each navigation key works out the cell it wants, and the vertical ones also a top row in
    // case the cell is refused. With a page of 5, current row 3 and top row 1, Page Down asks for
    // row 8 or else scrolls to top row 6.
    auto [col, row] = current_;
    std::optional<int> scrollTo; // the top row to show when the move is refused
    QScrollBar* bar = verticalScrollBar();
    bool handled = true;
    switch (key) {
    case Qt::Key_Up: row = std::max(fixedRows, row - 1); scrollTo = TopRow() - 1; break;
    case Qt::Key_Down: row = std::min(lastRow, row + 1); scrollTo = TopRow() + 1; break;
    case Qt::Key_PageUp: row = std::max(fixedRows, row - page); scrollTo = TopRow() - page; break;
    case Qt::Key_PageDown: row = std::min(lastRow, row + page); scrollTo = TopRow() + page; break;
    case Qt::Key_Home: row = fixedRows; scrollTo = fixedRows; break;
    case Qt::Key_End: row = lastRow; scrollTo = fixedRows + bar->maximum(); break;
    case Qt::Key_Left:
        // Hidden columns are stepped over; if no visible one is left on this side, col stays as it
        // was and nothing moves.
        for (int c = col - 1; c >= table_.FixedCols(); --c) {
            if (ColumnWidth(c)) {
                col = c;
                break;
            }
        }
        break;
    case Qt::Key_Right:
        for (int c = col + 1; c < table_.ColCount(); ++c) {
            if (ColumnWidth(c)) {
                col = c;
                break;
            }
        }
        break;
    default: handled = false; break;
    }
    if (handled) {
        event->accept();
        // The range check matters for a table without data rows: with only a header, Down yields
        // row 0, which lies above the first data row and must not become current.
        const bool moves = row >= fixedRows && row <= lastRow && std::pair(col, row) != current_;
        if (moves && AskToSelect(col, row)) {
            // Scrolls just far enough to show the new cell: with 5 rows from row 1 in sight,
            // moving to row 6 makes row 2 the top one.
            if (row < TopRow())
                SetTopRow(row);
            else if (row >= TopRow() + page)
                SetTopRow(row - page + 1);
        } else if (scrollTo) {
            // Refused or no move: the list can still be read from the keyboard.
            SetTopRow(std::max(*scrollTo, fixedRows));
        }
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
    if (OnKeyDown)
        OnKeyDown(key, modifiers);
}

bool TPlevoStringGrid1::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QString text = toolTip();
        if (!text.isEmpty())
            platform::ShowHintText(static_cast<QHelpEvent*>(event)->globalPos(), HintForDisplay(text), this);
        // Accepted even when there is no text, so the request does not travel on to a parent
        // widget.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace plevo
