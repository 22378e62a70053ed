/*
 * Builds a small modeless form of two text fields and four buttons and turns its clicks into
 * signals. It searches and replaces nothing itself: whoever receives Find or Replace reads the
 * texts back through the accessors. Both replace buttons raise the same signal, and a flag that is
 * set just for the length of that signal tells them apart.
 */
#include "dialogs/ReplaceDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plevo {

ReplaceDialog::ReplaceDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("Заменить"));
    setModal(false);

    auto* findLabel = new QLabel(QStringLiteral("&Что:"), this);
    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setMinimumWidth(200);
    findLabel->setBuddy(m_findText);
    auto* replaceLabel = new QLabel(QStringLiteral("&Чем:"), this);
    m_replaceText = new QLineEdit(this);
    m_replaceText->setObjectName(QStringLiteral("ReplaceText"));
    replaceLabel->setBuddy(m_replaceText);

    m_findNext = new QPushButton(QStringLiteral("Найти далее"), this);
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    // Enter in either field presses this button. The other buttons give up autoDefault, so that
    // focus on one of them does not make it the default.
    m_findNext->setDefault(true);
    m_replace = new QPushButton(QStringLiteral("Заменить"), this);
    m_replace->setObjectName(QStringLiteral("Replace"));
    m_replace->setAutoDefault(false);
    m_replaceAllButton = new QPushButton(QStringLiteral("Заменить все"), this);
    m_replaceAllButton->setObjectName(QStringLiteral("ReplaceAll"));
    m_replaceAllButton->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findText, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replaceText, 1, 1);
    fields->setRowStretch(2, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_replaceAllButton);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_findText, &QLineEdit::textChanged, this, &ReplaceDialog::UpdateButtons);
    connect(m_findNext, &QPushButton::clicked, this, &ReplaceDialog::Find);
    connect(m_replace, &QPushButton::clicked, this, [this] { RaiseReplace(false); });
    connect(m_replaceAllButton, &QPushButton::clicked, this, [this] { RaiseReplace(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // No textChanged has come yet, so the state for the empty field is set by hand.
    UpdateButtons();
}

QString ReplaceDialog::FindText() const
{
    return m_findText->text();
}

void ReplaceDialog::SetFindText(const QString& text)
{
    m_findText->setText(text);
}

QString ReplaceDialog::ReplaceText() const
{
    return m_replaceText->text();
}

void ReplaceDialog::SetReplaceText(const QString& text)
{
    m_replaceText->setText(text);
}

void ReplaceDialog::UpdateButtons()
{
    const bool any = !m_findText->text().isEmpty();
    m_findNext->setEnabled(any);
    m_replace->setEnabled(any);
    m_replaceAllButton->setEnabled(any);
}

// Slots connected directly run inside the emit, so they see the flag as set here. A queued slot
// would run after the reset and take Replace All for a single replace.
void ReplaceDialog::RaiseReplace(bool all)
{
    m_replaceAll = all;
    emit Replace();
    m_replaceAll = false;
}

} // namespace plevo
