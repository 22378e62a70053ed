#include "app/AppIcons.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace plevo::AppIcons {
namespace {

// Draws in a square of `units` units scaled to `size` pixels, so one drawing
// serves every size.
QPixmap Draw(int size, qreal units, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / units, size / units);
    draw(p);
    return pixmap;
}

// A tool button's face, 16 pixels at the usual scale, drawn again at the
// sizes a screen scaled to 150, 200 or 300 per cent asks for, so that it stays
// sharp there.
QIcon ToolFace(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        const QPixmap normal = Draw(size, 16, draw);
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(normal, QIcon::Active);
        icon.addPixmap(Greyed(normal), QIcon::Disabled);
    }
    return icon;
}

void DrawCalendarPage(QPainter& p)
{
    // The pad under the page: two page edges peeking out below.
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(QRectF(4.5, 6.5, 25, 24.5), 1.5, 1.5);
    p.setBrush(QColor(240, 240, 240));
    p.drawRoundedRect(QRectF(3.5, 5.5, 25, 24), 1.5, 1.5);

    const QRectF page(2.5, 3.5, 25, 24);
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 1.5, 1.5);

    // The red strip at the top.
    QPainterPath strip;
    strip.addRoundedRect(QRectF(page.left(), page.top(), page.width(), 8), 1.5, 1.5);
    QLinearGradient red(0, page.top(), 0, page.top() + 8);
    red.setColorAt(0, QColor(235, 60, 50));
    red.setColorAt(1, QColor(190, 20, 20));
    p.setPen(QPen(QColor(140, 10, 10), 1.0));
    p.setBrush(red);
    p.drawPath(strip);

    // The rings of the tear-off pad.
    p.setPen(QPen(QColor(60, 60, 60), 1.3));
    p.setBrush(Qt::NoBrush);
    for (qreal x : {9.0, 21.0}) {
        p.drawLine(QPointF(x, 1.5), QPointF(x, 5.5));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(x, 6.2), 1.1, 1.1);
        p.setBrush(Qt::NoBrush);
    }

    // The day number.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(15);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    p.setFont(font);
    p.setPen(QColor(20, 50, 200));
    p.drawText(QRectF(page.left(), page.top() + 8, page.width(), page.height() - 8), Qt::AlignCenter,
               QStringLiteral("31"));
}

void DrawTools(QPainter& p)
{
    // Hammer: a wooden handle from bottom left, a steel head at top right.
    p.setPen(QPen(QColor(110, 60, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.2, 13.8), QPointF(10.2, 5.8));
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(120, 130, 140));
    p.drawPolygon(QPolygonF({QPointF(7.0, 4.4), QPointF(10.0, 1.4), QPointF(14.4, 5.8), QPointF(11.4, 8.8)}));

    // Screwdriver: a steel shaft from top left, a red handle at bottom right.
    p.setPen(QPen(QColor(70, 70, 80), 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2.0, 2.0), QPointF(9.0, 9.0));
    p.setPen(QPen(QColor(130, 20, 20), 0.8));
    p.setBrush(QColor(220, 50, 40));
    p.drawPolygon(QPolygonF({QPointF(8.2, 10.4), QPointF(10.4, 8.2), QPointF(15.0, 12.8), QPointF(12.8, 15.0)}));
    p.setPen(QPen(QColor(255, 170, 160), 0.6));
    p.drawLine(QPointF(10.0, 10.0), QPointF(13.2, 13.2));
}

void DrawEdit(QPainter& p)
{
    // The sheet with lines of writing.
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 10, 13));
    p.setPen(QPen(QColor(60, 90, 180), 0.8));
    for (qreal y : {4.0, 6.5, 9.0})
        p.drawLine(QPointF(3.2, y), QPointF(9.8, y));
    p.drawLine(QPointF(3.2, 11.5), QPointF(6.0, 11.5));

    // The pencil, its point on the sheet where the writing stops.
    p.setPen(QPen(QColor(120, 90, 10), 0.6));
    p.setBrush(QColor(250, 200, 40));
    p.drawPolygon(QPolygonF({QPointF(8.0, 10.0), QPointF(14.2, 3.8), QPointF(15.4, 5.0), QPointF(9.2, 11.2)}));
    p.setBrush(QColor(230, 190, 150));
    p.drawPolygon(QPolygonF({QPointF(8.0, 10.0), QPointF(9.2, 11.2), QPointF(6.6, 12.2)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(6.9, 11.9), 0.5, 0.5);

    // The hand holding it.
    p.setPen(QPen(QColor(150, 90, 60), 0.7));
    p.setBrush(QColor(245, 200, 160));
    QPainterPath hand;
    hand.moveTo(9.6, 9.4);
    hand.cubicTo(10.8, 7.8, 13.2, 8.0, 14.4, 9.2);
    hand.cubicTo(15.6, 10.6, 15.4, 13.4, 14.0, 14.8);
    hand.lineTo(11.0, 14.8);
    hand.cubicTo(10.0, 13.6, 9.4, 12.6, 9.0, 11.6);
    hand.cubicTo(8.8, 10.8, 9.0, 10.0, 9.6, 9.4);
    p.drawPath(hand);
    p.setPen(QPen(QColor(170, 110, 80), 0.6));
    p.drawLine(QPointF(10.4, 11.0), QPointF(12.6, 10.4));
}

void DrawExit(QPainter& p)
{
    // The door frame with a dark opening and the door swung open.
    p.setPen(QPen(QColor(90, 55, 25), 1.0));
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(8.5, 1.5, 6, 13));
    p.setBrush(QColor(170, 110, 50));
    p.drawPolygon(QPolygonF({QPointF(14.5, 1.5), QPointF(16.0, 0.5), QPointF(16.0, 15.5), QPointF(14.5, 14.5)}));

    // The figure stepping out to the left.
    const QColor figure(20, 130, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    p.drawEllipse(QPointF(7.4, 3.2), 1.5, 1.5);
    p.setPen(QPen(figure, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(7.0, 5.4), QPointF(6.0, 9.6));                                  // body
    p.drawPolyline(QPolygonF({QPointF(6.0, 9.6), QPointF(3.4, 11.8), QPointF(2.2, 14.4)})); // front leg
    p.drawPolyline(QPolygonF({QPointF(6.0, 9.6), QPointF(7.6, 12.2), QPointF(9.6, 14.4)})); // back leg
    p.drawPolyline(QPolygonF({QPointF(6.8, 6.2), QPointF(4.2, 7.6), QPointF(2.6, 6.4)}));   // front arm
    p.drawLine(QPointF(6.8, 6.2), QPointF(9.4, 8.6));                                  // back arm
}

} // namespace

QPixmap CalendarPage(int size) { return Draw(size, 32, DrawCalendarPage); }

QIcon WindowIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(CalendarPage(size));
    return icon;
}

QIcon ToolsIcon() { return ToolFace(DrawTools); }
QIcon EditIcon() { return ToolFace(DrawEdit); }
QIcon ExitIcon() { return ToolFace(DrawExit); }

QPixmap Greyed(const QPixmap& pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // Lighten toward the face colour so the shape stays readable but dim.
            const int grey = 120 + qGray(c) * 110 / 255;
            line[x] = qRgba(grey, grey, grey, qAlpha(c) * 3 / 4);
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace plevo::AppIcons
