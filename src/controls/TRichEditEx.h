#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace plevo {

// The editor's text control: plain text in one font, no word wrap, both
// scroll bars, and a selection that stays visible while another window (a
// find dialog) has the focus. Positions count characters from 0 with one
// character per line break.
class TRichEditEx : public QPlainTextEdit {
    Q_OBJECT
public:
    // Raised on a request to switch the keyboard input language. X11 and
    // Wayland send no such request to a widget, so it is never raised here;
    // a layout switch never touches the control's font either way.
    using TLangChangeEvent = std::function<void(TRichEditEx* sender, quintptr lang)>;
    TLangChangeEvent OnLangChange;

    explicit TRichEditEx(QWidget* parent = nullptr);

    // The whole text with '\n' between lines, every character as it stands
    // (no-break spaces stay no-break spaces).
    QString Text() const;
    void SetText(const QString& text); // clears the modified flag and the undo history
    void Clear();
    int TextLength() const;

    bool Modified() const;
    void SetModified(bool modified);

    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);
    QString SelText() const;
    // Replaces the selection like typing: the caret ends behind the new text.
    void ReplaceSelection(const QString& text);

    int LineFromChar(int position) const;
    int LineIndex(int line) const;

    void SetTextFont(const QFont& font);

    // Prints the whole text as one job: the lines flow over the printable area
    // of page after page, with no header, footer or page number. The caller
    // names the job on its printer before.
    void Print(QPagedPaintDevice& device) const;

signals:
    // After every change of the selection or the caret.
    void SelectionChange();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void KeepSelectionVisible();
};

} // namespace plevo
