/*
 * Builds a modeless-capable font picker from family, style and point size controls, with a live
 * sample text. The widgets hold the only state: SelectedFont assembles a new font from them on
 * each call, and the sample and the Apply signal both take their font from it. A change in one of
 * the three controls redraws the sample; OK and Cancel end the dialog, while Apply emits the font
 * and leaves it open.
 */
#include "dialogs/EditorFontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace plevo {
namespace {

// The values double as row numbers of the style list and as a sum: Bold (2) plus 1 for italic
// gives BoldItalic (3). Reordering them breaks both uses.
enum Style { Regular, Italic, Bold, BoldItalic };

} // namespace

EditorFontDialog::EditorFontDialog(const QFont& initial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral("Шрифт"));

    m_family = new QFontComboBox(this);
    m_family->setObjectName(QStringLiteral("FontFamily"));
    m_family->setWritingSystem(QFontDatabase::Cyrillic);
    m_family->setCurrentFont(initial);

    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("FontStyle"));
    // The items must stay in the order of Style, since SelectedFont compares the row number with
    // its values.
    m_style->addItems({QStringLiteral("Обычный"), QStringLiteral("Курсив"), QStringLiteral("Полужирный"),
                       QStringLiteral("Полужирный курсив")});
    m_style->setCurrentIndex((initial.bold() ? Bold : Regular) + (initial.italic() ? 1 : 0));

    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setEditable(true);
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24})
        m_size->addItem(QString::number(size));
    m_size->lineEdit()->setValidator(new QIntValidator(1, kMaxPointSize, m_size));
    // pointSizeF is -1 for a font set in pixels, so such a font starts at 8. Fractions are
    // rounded: 10.5 becomes 11.
    const int initialSize = std::clamp(int(std::lround(initial.pointSizeF() > 0 ? initial.pointSizeF() : 8)), 1, kMaxPointSize);
    // The box is editable, so a size missing from the list, such as 13, is still shown.
    m_size->setCurrentText(QString::number(initialSize));

    auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), this);
    m_sample = new QLabel(QStringLiteral("АаБбЯя AaBbYyZz"), sampleBox);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(220, 56);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    QPushButton* apply = buttons->addButton(QStringLiteral("Применить"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("Apply"));

    // Created without a parent; addLayout below hands it to the dialog's layout.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Шрифт:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Начертание:"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Размер:"), this), 0, 2);
    grid->addWidget(m_family, 1, 0);
    grid->addWidget(m_style, 1, 1);
    grid->addWidget(m_size, 1, 2);
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sampleBox, 1);
    layout->addWidget(buttons);

    // Connected only after the controls are filled, because UpdateSample reads all three and the
    // sample label.
    connect(m_family, &QFontComboBox::currentFontChanged, this, &EditorFontDialog::UpdateSample);
    connect(m_style, &QComboBox::currentIndexChanged, this, &EditorFontDialog::UpdateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &EditorFontDialog::UpdateSample);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] { emit Apply(SelectedFont()); });
    // The initial values were set before the connections, so the first sample is drawn by hand.
    UpdateSample();
}

QFont EditorFontDialog::SelectedFont() const
{
    QFont font(m_family->currentFont().family());
    bool ok = false;
    const int size = m_size->currentText().toInt(&ok);
    // The validator lets unfinished input stand while typing: an empty box gives 8, and 0 is
    // raised to 1.
    font.setPointSize(ok ? std::clamp(size, 1, kMaxPointSize) : 8);
    const int style = m_style->currentIndex();
    font.setBold(style == Bold || style == BoldItalic);
    font.setItalic(style == Italic || style == BoldItalic);
    return font;
}

void EditorFontDialog::UpdateSample()
{
    m_sample->setFont(SelectedFont());
}

} // namespace plevo
