/*
 * Carries out the calendar's drawing calls with a QPainter and records the area they cover.
 * SetBrush and SetPen only store values; the colours are turned into Qt colours when something is
 * drawn. Each drawing method adds its area to touched_ before it looks for a painter, so a canvas
 * without one still measures and records but draws nothing. The widget uses the recorded area to
 * refresh only what changed.
 */
#include "controls/TvxCalendarQtCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include "platform/QtColor.h"

#include <algorithm>
#include <cstdlib>

namespace plevo {

// The painter may be null and is not owned; it must outlive the drawing calls.
TvxCalendarQtCanvas::TvxCalendarQtCanvas(QPainter* painter, const QPalette& palette)
    : painter_(painter)
    , palette_(palette)
{
}

// For a system colour the low byte is an index that picks a palette role, so the calendar follows
// the desktop theme. An index with no case of its own gets the window text colour.
QColor TvxCalendarQtCanvas::ToQColor(TColor color, const QPalette& palette)
{
    if (!IsSystemColor(color))
        return platform::ToQColor(color);
    switch (color & 0xFF) {
    case 5: return palette.color(QPalette::Base);
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);
    case 18: return palette.color(QPalette::ButtonText);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::WindowText);
    }
}

QFont TvxCalendarQtCanvas::ToQFont(const CalendarFont& font)
{
    QString family = QString::fromStdString(font.Name);
    if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 || family.isEmpty())
        family = QStringLiteral("DejaVu Sans");
    else if (family.compare(QLatin1String("MS Serif"), Qt::CaseInsensitive) == 0)
        family = QStringLiteral("DejaVu Serif");
    QFont result(family);
    // The sign of the height is dropped, so -11 and 11 both give 11 pixels. Qt rejects a pixel
    // size of 0, hence the minimum of 1.
    result.setPixelSize(std::max(1, std::abs(font.Height)));
    result.setBold(font.Bold);
    return result;
}

// Ellipse and Rectangle obey the style; FillRect fills with the colour whatever the style is.
void TvxCalendarQtCanvas::SetBrush(TColor color, TBrushStyle style)
{
    brushColor_ = color;
    brushStyle_ = style;
}

void TvxCalendarQtCanvas::SetPen(TColor color, int width)
{
    penColor_ = color;
    // Line and the frames compute with this width, and 0 would make them vanish.
    penWidth_ = std::max(1, width);
}

void TvxCalendarQtCanvas::FillRect(const CalendarRect& rect)
{
    const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    touched_ += r;
    if (painter_)
        painter_->fillRect(r, Resolve(brushColor_));
}

void TvxCalendarQtCanvas::Ellipse(const CalendarRect& rect)
{
    touched_ += QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
    if (!painter_)
        return;
    // The stroke stays inside the rectangle, as a classic ellipse does. No antialiasing:
    // the today ring is drawn again over itself after every move and must not darken.
    const qreal half = penWidth_ / 2.0;
    // With a pen of 2, a rectangle 20 wide at 10 gives a shape 18 wide at 11, whose stroke covers
    // 10 to 30.
    const QRectF shape(rect.Left + half, rect.Top + half, rect.Width() - penWidth_, rect.Height() - penWidth_);
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Resolve(penColor_));
    pen.setWidth(penWidth_);
    painter_->setPen(pen);
    painter_->setBrush(brushStyle_ == TBrushStyle::bsClear ? QBrush(Qt::NoBrush) : QBrush(Resolve(brushColor_)));
    painter_->drawEllipse(shape);
    painter_->restore();
}

void TvxCalendarQtCanvas::Rectangle(const CalendarRect& rect)
{
    const QRect r(rect.Left, rect.Top, rect.Width(), rect.Height());
    touched_ += r;
    if (!painter_)
        return;
    if (brushStyle_ == TBrushStyle::bsSolid)
        painter_->fillRect(r, Resolve(brushColor_));
    // The frame is made of four filled strips, never thicker than the rectangle itself.
    const int w = std::min({penWidth_, r.width(), r.height()});
    const QColor pen = Resolve(penColor_);
    painter_->fillRect(QRect(r.left(), r.top(), r.width(), w), pen);
    // QRect::bottom() is the last row inside, hence the + 1: for top 0, height 10 and width 2 the
    // strip covers rows 8 and 9.
    painter_->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), pen);
    painter_->fillRect(QRect(r.left(), r.top(), w, r.height()), pen);
    painter_->fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), pen);
}

void TvxCalendarQtCanvas::Line(int x1, int y1, int x2, int y2)
{
    const int w = penWidth_;
    // An odd width is centred, so 3 covers one pixel on either side; an even one has its extra
    // pixel below or to the right.
    const int before = (w - 1) / 2;
    QRect band;
    // From x 2 to 6 this fills 2 to 5, and from 6 to 2 it fills 3 to 6. Equal end points give an
    // empty band and draw nothing.
    if (y1 == y2)
        band = QRect(std::min(x1, x2 + 1), y1 - before, std::abs(x2 - x1), w); // the end point is left out
    else if (x1 == x2)
        band = QRect(x1 - before, std::min(y1, y2 + 1), w, std::abs(y2 - y1));
    if (!band.isNull()) {
        touched_ += band;
        if (painter_)
            painter_->fillRect(band, Resolve(penColor_));
        return;
    }
    // Only slanted lines get here. The box is widened by the pen width on each side so that the
    // whole stroke counts as touched.
    touched_ += QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                    .adjusted(-w, -w, w, w);
    if (painter_) {
        QPen pen(Resolve(penColor_));
        pen.setWidth(w);
        painter_->setPen(pen);
        painter_->drawLine(x1, y1, x2, y2);
    }
}

void TvxCalendarQtCanvas::DrawText(const QRect& rect, int flags, const std::string& text)
{
    const QString qtext = QString::fromStdString(text);
    const QFont font = ToQFont(font_);
    // The measured text is joined with its rectangle, so text wider than its cell is refreshed as
    // well.
    touched_ += QFontMetrics(font).boundingRect(rect, flags, qtext).united(rect);
    if (!painter_)
        return;
    painter_->setFont(font);
    painter_->setPen(Resolve(font_.Color));
    painter_->drawText(rect, flags, qtext);
}

// The point is the top left corner of the text, not its baseline.
void TvxCalendarQtCanvas::TextOut(int x, int y, const std::string& text)
{
    const CalendarSize size = TextExtent(text);
    DrawText(QRect(x, y, size.Width + 1, size.Height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TvxCalendarQtCanvas::DrawTextInRect(const CalendarRect& rect, const std::string& text, bool centreHorizontally)
{
    const int flags = (centreHorizontally ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
    DrawText(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), flags, text);
}

// The width is the advance of the text and the height that of the font, so an empty text measures
// 0 wide but still a full line high.
CalendarSize TvxCalendarQtCanvas::TextExtent(const CalendarFont& font, const std::string& text) const
{
    const QFontMetrics metrics(ToQFont(font));
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

} // namespace plevo
