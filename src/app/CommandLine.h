#pragma once

#include <QString>
#include <QStringList>

namespace plevo {

// The command line of the window's program, read before any application
// object exists, so that --help, --version and a mistake need no display.
// Qt's own options (-platform NAME, -style NAME, -reverse and the others a
// Qt program takes) are let through to the application.
struct CommandLine {
    enum class Action {
        Window,  // no option of ours: open the window
        Remind,  // --remind: the reminder at login, no window
        Help,    // --help, -h: Text is the usage, for standard output; status 0
        Version, // --version, -v: Text is the version line, for standard output; status 0
        Error,   // an unknown option or an argument: Text is the message and the usage, for standard error
    };
    Action action = Action::Window;
    QString Text;
};

inline constexpr int kExitUsage = 2;

// arguments: the program's arguments with the program itself first, as argv holds them.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace plevo
