/*
 * Builds the About box in its constructor from children placed at pixel positions instead of in a
 * layout. A sunken panel holds the picture and the coloured labels, and the OK button below it
 * closes the dialog. Each widget belongs to its parent, so nothing is deleted here.
 */
#include "app/TAboutBox.h"

#include "app/AppIcons.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace plevo {
namespace {

constexpr int kWidth = 260;

QFont PixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    // Pixels, not points, keep the text in step with the fixed positions whatever the screen's
    // resolution setting.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* AutoLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->move(at);
    // No layout sizes the label, so it fits itself to the text, once the font is set.
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(PixelFont(QStringLiteral("DejaVu Sans"), 11));
    // Wide enough that a window manager's title bar shows the caption whole
    // beside its buttons.
    setFixedSize(kWidth, 132);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Leaves 8 pixels at either side (260 - 16 = 244 wide) and ends at 90, above the button at 97.
    panel->setGeometry(8, 8, kWidth - 16, 82);

    auto* image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(7, 6, 41, 41);
    image->setPixmap(AppIcons::CalendarPage(41));

    ProductName = AutoLabel(panel, QStringLiteral("Plevo Calendar"), PixelFont(QStringLiteral("DejaVu Sans Condensed"), 13, true),
                            Qt::red, QPoint(60, 7));
    ProductName->setObjectName(QStringLiteral("ProductName"));
    // PLEVO_VERSION has to be a string literal: it is joined to the text at compile time.
    Version = AutoLabel(panel, QStringLiteral("Версия " PLEVO_VERSION), PixelFont(QStringLiteral("DejaVu Serif"), 13),
                        Qt::blue, QPoint(74, 29));
    Version->setObjectName(QStringLiteral("Version"));
    Copyright = AutoLabel(panel, QStringLiteral("© 2003"), PixelFont(QStringLiteral("DejaVu Serif"), 11),
                          Qt::black, QPoint(74, 55));
    Copyright->setObjectName(QStringLiteral("Copyright"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry((kWidth - 75) / 2, 97, 75, 25);
    OKButton->setDefault(true);
    // Accepting hides the dialog without deleting it, so the same box can be run again.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace plevo
