/*
 * Turns std::bad_alloc into a message at two levels. RunUnlessOutOfMemory guards one step and
 * returns, so the program can go on; ExecUnlessOutOfMemory guards the event loop and gives an exit
 * status. Other exceptions pass through both.
 */
#include "platform/OutOfMemory.h"

#include <QApplication>
#include <cstdio>
#include <new>

#include "platform/MessageBoxes.h"

namespace plevo::platform {
QString OutOfMemoryText(const QString& doing, const QString& then)
{
    QString text = QStringLiteral("Недостаточно памяти, чтобы ") + doing + QLatin1Char('.');
    if (!then.isEmpty())
        text += QLatin1Char(' ') + then;
    return text;
}

QString ProgramEndsText()
{
    return OutOfMemoryText(QStringLiteral("продолжить работу"), QStringLiteral("Программа закрывается."));
}

void ShowOutOfMemory(QWidget* parent, const QString& message)
{
    // The box needs a little memory of its own; when even that is gone,
    // standard error is the one place left to say it.
    try {
        ShowError(parent, message);
    } catch (const std::bad_alloc&) {
        std::fputs("PlevoCalendar: недостаточно памяти\n", stderr);
    }
}

bool RunUnlessOutOfMemory(QWidget* parent, const QString& message, const std::function<void()>& step,
                          const std::function<void()>& recover)
{
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        // Runs before the box, whose own event loop can repaint the window and so needs its state
        // in order.
        if (recover)
            recover();
    }
    ShowOutOfMemory(parent, message);
    return false;
}

int ExecUnlessOutOfMemory(const std::function<void()>& keep)
{
    try {
        return QApplication::exec();
    } catch (const std::bad_alloc&) {
    }
    // Saving may run out of memory too; its own try keeps that from skipping the message and the
    // exit status.
    try {
        if (keep)
            keep();
    } catch (const std::bad_alloc&) {
    }
    ShowOutOfMemory(nullptr, ProgramEndsText());
    return kExitOutOfMemory;
}

} // namespace plevo::platform
