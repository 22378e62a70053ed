#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "data/files/ErrorReasons.h"
#include "data/files/FileResult.h"

namespace plevo::platform {
namespace {

BoxHandler& CurrentHandler()
{
    static BoxHandler handler;
    return handler;
}

// A line of a message may break after a "/" of a path and nowhere else inside
// it, so that a long path wraps between the names of its folders: a break is
// offered after each "/", and a hyphen in a name holds (a non-breaking hyphen).
QString WithBreaksAfterSlashes(const QString& text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.contains(QLatin1Char('/')))
            continue;
        word.replace(QLatin1Char('-'), QChar(0x2011));
        word.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    }
    return words.join(QLatin1Char(' '));
}

BoxAnswer ShowRealBox(QWidget* parent, const BoxRequest& request)
{
    // A box over a window not yet shown (the main window while it loads its
    // data) would be placed where that window will be, in the screen's corner:
    // such a box belongs to the screen and is centred on it.
    QWidget* owner = parent && parent->window()->isVisible() ? parent : nullptr;
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(request.title.isEmpty() ? QApplication::applicationName() : request.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(WithBreaksAfterSlashes(request.text));
    switch (request.kind) {
    case BoxKind::Error: box.setIcon(QMessageBox::Critical); break;
    case BoxKind::Information: box.setIcon(QMessageBox::Information); break;
    case BoxKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    // Button texts are Russian whatever the system language.
    if (request.buttons == BoxButtons::Ok) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return BoxAnswer::Ok;
    }
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancel = request.buttons == BoxButtons::YesNoCancel
                              ? box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole)
                              : nullptr;
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    if (box.clickedButton() == yes)
        return BoxAnswer::Yes;
    if (box.clickedButton() == no)
        return BoxAnswer::No;
    return BoxAnswer::Cancel;
}

} // namespace

BoxHandler SetBoxHandler(BoxHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

BoxAnswer ShowBox(QWidget* parent, const BoxRequest& request)
{
    if (const BoxHandler& handler = CurrentHandler())
        return handler(request);
    return ShowRealBox(parent, request);
}

QString FileErrorText(const FileError& error)
{
    // The data core's sentence: its Russian reasons are UTF-8, and so is the
    // C library's wording of the rest, the locale's code set on this platform.
    return QString::fromUtf8(plevo::FileErrorText(error));
}

void ShowFileError(QWidget* parent, const FileError& error)
{
    ShowError(parent, platform::FileErrorText(error));
}

void ShowError(QWidget* parent, const QString& text)
{
    ShowBox(parent, {BoxKind::Error, BoxButtons::Ok, QStringLiteral("Ошибка"), text});
}

BoxAnswer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text)
{
    return ShowBox(parent, {BoxKind::Question, BoxButtons::YesNoCancel, title, text});
}

BoxAnswer AskYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return ShowBox(parent, {BoxKind::Question, BoxButtons::YesNo, title, text});
}

void ShowInformation(QWidget* parent, const QString& title, const QString& text)
{
    ShowBox(parent, {BoxKind::Information, BoxButtons::Ok, title, text});
}

} // namespace plevo::platform
