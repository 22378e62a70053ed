#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace plevo {

// The editor's modeless replace dialog. Its searches ignore letter case, match
// inside words and run forward; it keeps its texts while hidden, for the whole
// run. Its buttons are unavailable while the find text is empty.
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    // Set only while Replace All is being answered.
    bool ReplaceAll() const { return m_replaceAll; }

signals:
    void Find();    // Find Next
    void Replace(); // Replace and Replace All; ReplaceAll() tells them apart

private:
    void UpdateButtons();
    void RaiseReplace(bool all);

    QLineEdit* m_findText = nullptr;
    QLineEdit* m_replaceText = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_replaceAllButton = nullptr;
    bool m_replaceAll = false;
};

} // namespace plevo
