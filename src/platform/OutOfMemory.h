#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace plevo::platform {

// "Недостаточно памяти, чтобы <doing>." followed by what the program goes on
// with, if anything: the first words of every out-of-memory message.
QString OutOfMemoryText(const QString& doing, const QString& then = {});

// The message when memory ran out where no step caught it: the program ends.
QString ProgramEndsText();

// The error box with that message; when even the box cannot be had, the
// message goes to standard error.
void ShowOutOfMemory(QWidget* parent, const QString& message);

// Runs a step that builds large data (a load, the rows of a view). Qt lets no
// exception cross its event loop, so an allocation failure is caught here:
// `recover` gives back what the step took and leaves a state the window can
// show, and then the error box shows `message`. Returns whether the step was
// done.
bool RunUnlessOutOfMemory(QWidget* parent, const QString& message, const std::function<void()>& step,
                          const std::function<void()>& recover);

// The status of a program that ended because memory ran out where no step
// caught it.
inline constexpr int kExitOutOfMemory = 1;

// The application's event loop. An allocation failure that reaches it ends
// the loop: `keep` runs (the settings of the run are saved there), the user is
// told, and the result is kExitOutOfMemory; otherwise the loop's own result.
int ExecUnlessOutOfMemory(const std::function<void()>& keep);

} // namespace plevo::platform
