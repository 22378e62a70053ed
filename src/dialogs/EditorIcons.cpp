#include "dialogs/EditorIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace plevo {
namespace {

// The 16-colour palette the pictures keep to.
const QColor kBlack(0, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 128, 0);

// A picture drawn on a grid of `units` x `units` cells, each cell `size` /
// `units` pixels: at twice the size every cell is a sharp 2 x 2 block, not
// a blurred enlargement.
template <typename Draw>
QPixmap Picture(int size, int units, Draw draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.scale(qreal(size) / units, qreal(size) / units);
    draw(p);
    return pixmap;
}

void Box(QPainter& p, int x, int y, int w, int h, const QColor& fill, const QColor& edge)
{
    p.fillRect(x, y, w, h, edge);
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& colour)
{
    p.setPen(colour);
    p.drawLine(x1, y1, x2, y2);
}

QPixmap DateBook(int size)
{
    return Picture(size, 32, [](QPainter& p) {
        // Cover and the two pages of the open book.
        p.fillRect(1, 9, 30, 21, kNavy);
        Box(p, 2, 7, 14, 21, kWhite, kGray);
        Box(p, 16, 7, 14, 21, kWhite, kGray);
        p.fillRect(15, 7, 2, 22, kGray);
        // The pages are calendar leaves: a red band with rings and rows of days.
        p.fillRect(3, 8, 12, 4, kRed);
        p.fillRect(17, 8, 12, 4, kRed);
        for (int x : {5, 11, 19, 25}) {
            p.fillRect(x, 6, 2, 4, kSilver);
            p.fillRect(x, 6, 1, 4, kBlack);
        }
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                p.fillRect(4 + col * 3, 14 + row * 3, 2, 2, row == 1 && col == 2 ? kRed : kNavy);
                if (col < 2)
                    p.fillRect(18 + col * 3, 14 + row * 3, 2, 2, kNavy);
            }
        }
        // The yellow pencil lies across the right page, its point to the lower left.
        p.setPen(kBlack);
        p.setBrush(kYellow);
        p.drawPolygon(QPolygon({QPoint(26, 2), QPoint(30, 6), QPoint(21, 15), QPoint(17, 11)}));
        Line(p, 27, 4, 19, 12, kOlive);
        p.setBrush(kSilver);
        p.drawPolygon(QPolygon({QPoint(17, 11), QPoint(21, 15), QPoint(15, 17)}));
        p.fillRect(14, 16, 3, 2, kBlack);
        p.setBrush(kMaroon);
        p.drawPolygon(QPolygon({QPoint(26, 2), QPoint(30, 6), QPoint(31, 5), QPoint(27, 1)}));
    });
}

QPixmap OpenFolder(int size)
{
    return Picture(size, 16, [](QPainter& p) {
        // The folder's back, then its open flap in front.
        p.fillRect(1, 6, 3, 1, kBlack);
        p.fillRect(0, 7, 11, 8, kBlack);
        p.fillRect(1, 8, 9, 6, kYellow);
        p.fillRect(1, 7, 3, 1, kYellow);
        QPolygon flap;
        flap << QPoint(3, 10) << QPoint(15, 10) << QPoint(12, 15) << QPoint(0, 15);
        p.setPen(kBlack);
        p.setBrush(kOlive);
        p.drawPolygon(flap);
        // The curved arrow out of it.
        p.setPen(QPen(kGreen, 1.6));
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(7.5, 6.5);
        arc.quadTo(8.5, 1.5, 13.5, 2.5);
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(12, 0), QPointF(16, 3), QPointF(12, 5.5)}));
    });
}

QPixmap Diskette(int size)
{
    return Picture(size, 16, [](QPainter& p) {
        p.fillRect(1, 1, 14, 14, kBlack);
        p.fillRect(2, 2, 12, 12, kNavy);
        // The label and the metal shutter.
        p.fillRect(4, 2, 8, 6, kWhite);
        for (int y : {3, 5})
            p.fillRect(5, y, 6, 1, kSilver);
        p.fillRect(4, 10, 8, 4, kSilver);
        p.fillRect(5, 11, 2, 2, kNavy);
    });
}

QPixmap Letters(int size)
{
    return Picture(size, 16, [](QPainter& p) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setRenderHint(QPainter::TextAntialiasing);
        const struct { int x; int y; QChar c; QColor colour; } letters[] = {
            {0, 8, QLatin1Char('A'), kNavy}, {5, 12, QLatin1Char('B'), kMaroon}, {10, 16, QLatin1Char('C'), kTeal}};
        for (const auto& l : letters) {
            p.setPen(l.colour);
            p.drawText(QRect(l.x, l.y - 10, 7, 10), Qt::AlignLeft | Qt::AlignBottom, QString(l.c));
        }
    });
}

QPixmap Printer(int size)
{
    return Picture(size, 16, [](QPainter& p) {
        // Paper coming out at the top, the body, and its paper tray slot.
        Box(p, 4, 1, 8, 6, kWhite, kBlack);
        p.fillRect(5, 3, 5, 1, kGray);
        Box(p, 1, 6, 14, 7, kSilver, kBlack);
        p.fillRect(2, 7, 12, 1, kWhite);
        p.fillRect(11, 9, 2, 1, kGreen);
        p.fillRect(3, 11, 10, 1, kGray);
        p.fillRect(2, 13, 12, 2, kBlack);
        p.fillRect(3, 13, 10, 1, kGray);
    });
}

QPixmap Binoculars(int size)
{
    return Picture(size, 16, [](QPainter& p) {
        // Two barrels with their eyepieces above and the bridge between.
        for (int x : {1, 9}) {
            Box(p, x + 1, 2, 4, 5, kGray, kBlack);
            Box(p, x, 6, 6, 8, kNavy, kBlack);
            p.fillRect(x + 1, 11, 4, 2, kBlue);
            p.fillRect(x + 2, 11, 1, 1, kWhite);
        }
        Box(p, 6, 5, 4, 5, kGray, kBlack);
    });
}

QPixmap ContactCard(int size)
{
    return Picture(size, 16, [](QPainter& p) {
        // An address card with a person on it, and a green arrow from it into the text.
        Box(p, 0, 1, 12, 9, kWhite, kBlack);
        p.fillRect(2, 3, 3, 3, kMaroon);
        p.fillRect(1, 6, 5, 3, kMaroon);
        p.fillRect(2, 3, 3, 1, kYellow);
        for (int y : {3, 5, 7})
            p.fillRect(7, y, 4, 1, kGray);
        p.fillRect(10, 9, 2, 4, kGreen);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygon({QPoint(7, 12), QPoint(15, 12), QPoint(11, 16)}));
    });
}

// The tool buttons' 16-pixel pictures, drawn again whole cells larger for
// screens scaled to 200 and 300 per cent.
QIcon IconOf(QPixmap (*picture)(int size))
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(picture(size));
    return icon;
}

} // namespace

QIcon EditorIcons::Window()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(DateBook(size));
    return icon;
}

QIcon EditorIcons::OpenFile() { return IconOf(OpenFolder); }
QIcon EditorIcons::SaveFile() { return IconOf(Diskette); }
QIcon EditorIcons::Font() { return IconOf(Letters); }
QIcon EditorIcons::Print() { return IconOf(Printer); }
QIcon EditorIcons::Find() { return IconOf(Binoculars); }
QIcon EditorIcons::Import() { return IconOf(ContactCard); }

} // namespace plevo
