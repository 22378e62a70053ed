/*
 * Builds a small modeless search window and reports its state, but does no searching itself. A
 * press of the default button is passed on as the Find signal, and the receiver then reads the
 * text and the two options through the getters. Each change of the text, typed or set by
 * SetFindText, runs UpdateButtons, which keeps the button in step with the field.
 */
#include "dialogs/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plevo {

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Найти"));
    setModal(false);

    auto* label = new QLabel(QStringLiteral("&Что:"), this);
    m_findText = new QLineEdit(this);
    m_findText->setObjectName(QStringLiteral("FindText"));
    m_findText->setMinimumWidth(200);
    // The buddy makes the mnemonic in the label move the focus to the text field.
    label->setBuddy(m_findText);
    m_wholeWord = new QCheckBox(QStringLiteral("Только слово целиком"), this);
    m_wholeWord->setObjectName(QStringLiteral("WholeWord"));
    m_matchCase = new QCheckBox(QStringLiteral("С учетом регистра"), this);
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));

    m_findNext = new QPushButton(QStringLiteral("Найти далее"), this);
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    m_findNext->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Without this, focus on the button would make it the default, and Enter would no longer mean
    // Find Next.
    cancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(label, 0, 0);
    fields->addWidget(m_findText, 0, 1);
    fields->setRowMinimumHeight(1, 6);
    fields->addWidget(m_wholeWord, 2, 0, 1, 2);
    fields->addWidget(m_matchCase, 3, 0, 1, 2);
    // The empty last row takes up spare height, so the fields stay together at the top.
    fields->setRowStretch(4, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The window keeps to the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_findText, &QLineEdit::textChanged, this, &FindDialog::UpdateButtons);
    // Signal to signal: the click is re-emitted as Find, with its checked argument dropped.
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::Find);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    // The field starts empty without emitting textChanged, so the button's first state has to be
    // set here.
    UpdateButtons();
}

QString FindDialog::FindText() const
{
    return m_findText->text();
}

void FindDialog::SetFindText(const QString& text)
{
    m_findText->setText(text);
}

bool FindDialog::MatchCase() const
{
    return m_matchCase->isChecked();
}

bool FindDialog::WholeWord() const
{
    return m_wholeWord->isChecked();
}

void FindDialog::UpdateButtons()
{
    m_findNext->setEnabled(!m_findText->text().isEmpty());
}

} // namespace plevo
