#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>
#include <utility>

#include "data/FileResult.h"

namespace plevo::platform {
namespace {

BoxHandler& CurrentHandler()
{
    static BoxHandler handler;
    return handler;
}

BoxAnswer ShowRealBox(QWidget* parent, const BoxRequest& request)
{
    QMessageBox box(parent);
    box.setWindowTitle(request.title.isEmpty() ? QApplication::applicationName() : request.title);
    box.setText(request.text);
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
    const QString text = error.action == FileError::Action::Write ? QStringLiteral("Не удалось записать файл %1: %2")
                                                                  : QStringLiteral("Не удалось открыть файл %1: %2");
    const QString reason = error.code == kNotRegularFile ? QStringLiteral("это не обычный файл")
                                                         : QString::fromUtf8(std::strerror(error.code));
    return text.arg(QString::fromStdString(error.path), reason);
}

void ShowFileError(QWidget* parent, const FileError& error)
{
    ShowError(parent, FileErrorText(error));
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

void ShowConfirmOk(QWidget* parent, const QString& title, const QString& text)
{
    ShowBox(parent, {BoxKind::Question, BoxButtons::Ok, title, text});
}

} // namespace plevo::platform
