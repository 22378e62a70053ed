#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace plevo {

// The editor's modeless find dialog. It keeps its text and check boxes while
// hidden, for the whole run; Find Next is unavailable while the text is empty.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    bool MatchCase() const;
    bool WholeWord() const;

signals:
    void Find(); // Find Next

private:
    void UpdateButtons();

    QLineEdit* m_findText = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QPushButton* m_findNext = nullptr;
};

} // namespace plevo
