/*
 * Wraps Qt's plain text editor in an interface of character positions, lines and selections, with
 * '\n' as the only line break callers see. Positions count from 0 and are those of the document,
 * so an offset into Text() can be handed to SetSelection or LineFromChar directly. Lines are the
 * document's blocks, which match the lines on screen because wrapping is off. Setting a text also
 * marks it as unmodified, while replacing the selection counts as an edit.
 */
#include "controls/TRichEditEx.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPalette>
#include <QPagedPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <memory>
#include <utility>

namespace plevo {
namespace {

// The document keeps a paragraph separator between blocks; the rest of the
// program sees '\n'.
QString FromDocumentText(QString text)
{
    // One character replaces one character, so the length and the positions in the text stay those
    // of the document.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The edit menu speaks Russian whatever translations the system has.
void TranslateEditMenu(QMenu& menu)
{
    static const std::pair<const char*, QString> names[] = {
        {"edit-undo", QStringLiteral("&Отменить")},   {"edit-redo", QStringLiteral("&Повторить")},
        {"edit-cut", QStringLiteral("&Вырезать")},    {"edit-copy", QStringLiteral("&Копировать")},
        {"edit-paste", QStringLiteral("Вст&авить")},  {"edit-delete", QStringLiteral("&Удалить")},
        {"select-all", QStringLiteral("Выделить &все")},
    };
    for (QAction* action : menu.actions()) {
        for (const auto& [name, text] : names) {
            if (action->objectName() != QLatin1String(name))
                continue;
            // Qt puts the shortcut after a tab in the action's text, and that part is kept:
            // "&Copy\tCtrl+C" becomes "&Копировать\tCtrl+C".
            const QString old = action->text();
            const qsizetype tab = old.indexOf(QLatin1Char('\t'));
            action->setText(tab < 0 ? text : text + old.mid(tab));
        }
    }
}

} // namespace

TRichEditEx::TRichEditEx(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KeepSelectionVisible();
    // The caret can move without any selection changing, so both signals are needed; one step that
    // does both can report twice.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TRichEditEx::SelectionChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TRichEditEx::SelectionChange);
}

void TRichEditEx::KeepSelectionVisible()
{
    // A find dialog takes the focus while it walks the occurrences; the found
    // text must still stand out, so the inactive selection looks like the active one.
    QPalette pal = palette();
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, pal.brush(QPalette::Active, QPalette::Highlight));
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, pal.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

void TRichEditEx::contextMenuEvent(QContextMenuEvent* event)
{
    // The caller owns the menu Qt creates here. exec blocks until it closes, and only then does
    // the pointer delete it.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    TranslateEditMenu(*menu);
    menu->exec(event->globalPos());
}

QString TRichEditEx::Text() const
{
    // The raw text keeps non-breaking spaces, which toPlainText would turn into ordinary ones.
    return FromDocumentText(document()->toRawText());
}

void TRichEditEx::SetText(const QString& text)
{
    setPlainText(text);
    document()->setModified(false);
}

void TRichEditEx::Clear()
{
    SetText(QString());
}

int TRichEditEx::TextLength() const
{
    // Qt also counts the separator that ends the last block, so an empty document has a count of 1
    // and a length of 0.
    return document()->characterCount() - 1;
}

bool TRichEditEx::Modified() const
{
    return document()->isModified();
}

void TRichEditEx::SetModified(bool modified)
{
    document()->setModified(modified);
}

int TRichEditEx::SelStart() const
{
    return textCursor().selectionStart();
}

int TRichEditEx::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TRichEditEx::SetSelection(int start, int length)
{
    // Out-of-range values are pulled in: in a text of 10 characters, start 8 with length 5 selects
    // 8 to 10, and start 12 puts the caret at 10. A negative length selects nothing.
    const int last = TextLength();
    start = std::clamp(start, 0, last);
    const int end = std::clamp(start + std::max(length, 0), start, last);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TRichEditEx::SelText() const
{
    return FromDocumentText(textCursor().selectedText());
}

void TRichEditEx::ReplaceSelection(const QString& text)
{
    // Inserting through a cursor with a selection replaces the selected text, or just inserts at
    // the caret if there is none. Setting the cursor back leaves the caret behind the new text.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

int TRichEditEx::LineFromChar(int position) const
{
    const QTextBlock block = document()->findBlock(std::clamp(position, 0, TextLength()));
    return block.isValid() ? block.blockNumber() : 0;
}

int TRichEditEx::LineIndex(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.position() : -1;
}

void TRichEditEx::SetTextFont(const QFont& font)
{
    setFont(font);
    document()->setDefaultFont(font);
}

void TRichEditEx::Print(QPagedPaintDevice& device) const
{
    // A document whose page is the printer's printable area, scaled to screen
    // units: it flows the lines over the pages itself and, being paginated
    // already, gets no page numbers added.
    QTextDocument pages;
    pages.setDefaultFont(font());
    pages.setDocumentMargin(0);
    QTextOption wrap = pages.defaultTextOption();
    // The editor scrolls sideways to show long lines, but paper cannot, so they wrap here, inside
    // a word if need be.
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pages.setDefaultTextOption(wrap);
    pages.setPlainText(Text());
    // Converts device pixels to screen pixels: at 600 dpi against a screen of 96, a width of 4800
    // becomes 4800 * 0.16 = 768.
    const double sx = double(logicalDpiX()) / device.logicalDpiX();
    const double sy = double(logicalDpiY()) / device.logicalDpiY();
    pages.setPageSize(QSizeF(device.width() * sx, device.height() * sy));
    pages.print(&device);
}

} // namespace plevo
