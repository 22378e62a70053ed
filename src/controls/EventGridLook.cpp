/*
 * Gives an event grid its drawing, its hints and its refusal of selection by filling in the grid's
 * handler fields. The grid calls DrawCell for a visible cell after its own drawing, and the row's
 * marker cell decides the text colour. Mouse moves go to MouseMove, which sets a new tool tip only
 * when the pointer enters another cell. Attach comes first, since the row colour and the hints are
 * read from the attached grid's table.
 */
#include "controls/EventGridLook.h"

#include "controls/TPlevoStringGrid1.h"
#include "data/events/EventLine.h"
#include "data/events/Settings.h"
#include "data/text/Utf8.h"
#include "platform/QtColor.h"
#include "platform/QtText.h"

#include <QColor>
#include <QPainter>

namespace plevo {

EventGridLook::EventGridLook(GridColumns columns, const DisplaySettings* settings)
    : columns_(std::move(columns))
    , settings_(settings)
{
}

void EventGridLook::Attach(TPlevoStringGrid1& grid)
{
    grid_ = &grid;
    // The handlers hold a bare pointer to this look, so it must live as long as the grid can still
    // call them.
    grid.OnDrawCell = [this](QPainter& painter, int col, int row, QRect rect) { DrawCell(painter, col, row, rect); };
    grid.OnMouseMove = [this](QPoint pos) { MouseMove(pos); };
    grid.OnSelectCell = &EventGridLook::SelectCell;
}

QColor EventGridLook::RowColor(int row) const
{
    if (!settings_)
        return Qt::black;
    return platform::ToQColor(MarkerColor(*settings_, grid_->Table().Cell(columns_.marker, row)));
}

void EventGridLook::DrawCell(QPainter& painter, int col, int row, QRect rect) const
{
    if (!grid_ || row < grid_->Table().FixedRows())
        return;
    if (static_cast<std::size_t>(col) < columns_.widths.size() && columns_.widths[static_cast<std::size_t>(col)] == 0)
        return;

    const QColor fill = platform::ToQColor(TPlevoStringGrid1::kBackgroundBgr);
    // The grid has already drawn the cell in black, so the fill wipes that text before the
    // coloured one goes on top.
    painter.fillRect(rect, fill);

    painter.setPen(RowColor(row));
    painter.setBackground(fill);
    painter.setBackgroundMode(Qt::OpaqueMode);
    const QString text = TPlevoStringGrid1::ShownText(grid_->Table().Cell(col, row));
    const QFontMetrics metrics = painter.fontMetrics();
    // A text wider than its cell starts left of it: the halving truncates toward zero.
    const int left = col == columns_.description
        ? rect.left() + 4
        : rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    painter.drawText(QPoint(left, rect.top() + metrics.ascent()), text);
    painter.setBackgroundMode(Qt::TransparentMode);
}

void EventGridLook::MouseMove(QPoint pos)
{
    if (!grid_)
        return;
    const std::pair<int, int> cell = grid_->CellAt(pos);
    if (cell == lastHintCell_)
        return;
    // Stored before the check for empty space, so leaving the rows and coming back to the same
    // cell sets the hint again.
    lastHintCell_ = cell;
    const auto [col, row] = cell;
    if (col == -1 || row == -1)
        return;
    grid_->HideHint();
    grid_->setToolTip(HintText(grid_->Table(), row));
}

QString EventGridLook::HintText(const GridTable& table, int row) const
{
    const std::string& description = table.Cell(columns_.description, row);
    const std::string& comment = table.Cell(columns_.comment, row);
    // The description takes its share first and the comment gets the rest: 9,990 characters of
    // description leave 10 for the comment.
    const std::string_view shownDescription = utf8::FirstChars(description, kMostHintChars);
    const std::string_view shownComment =
        utf8::FirstChars(comment, kMostHintChars - utf8::CountChars(shownDescription));
    QString hint = platform::FromUtf8(shownDescription) + platform::FromUtf8(shownComment);
    if (shownDescription.size() < description.size() || shownComment.size() < comment.size())
        hint += QStringLiteral("…");
    // A comment begins with a line break; the hint window breaks lines at LF.
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return hint;
}

void EventGridLook::SelectCell(int, int, bool& canSelect)
{
    canSelect = false;
}

} // namespace plevo
