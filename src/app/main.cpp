#include "app/AppIcons.h"
#include "app/CommandLine.h"
#include "app/Reminder.h"
#include "app/SingleInstance.h"
#include "app/TAboutBox.h"
#include "app/TForm1.h"
#include "dialogs/PublishPage.h"
#include "dialogs/TPropertyDlg.h"
#include "dialogs/TevdEdit.h"
#include "platform/HelpViewer.h"
#include "platform/Hints.h"
#include "platform/MessageBoxes.h"
#include "platform/OutOfMemory.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <new>

namespace {

int RunProgram(QApplication& app)
{
    // No display name: the window system would append it to every caption
    // ("evd Редактор — Plevo Calendar"), and each window has its own.
    QApplication::setApplicationName(QStringLiteral("Plevo Calendar"));
    QApplication::setApplicationVersion(QStringLiteral(PLEVO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("plevo-calendar"));
    QApplication::setWindowIcon(plevo::AppIcons::WindowIcon());

    // Qt's own texts (the context menus of the edit fields) in Russian like the
    // rest of the window, where the translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    const plevo::DataFolder data = plevo::PrepareDataFolder();
    const plevo::AppPaths& paths = data.Paths;
    // One window per data folder: a second start brings the first to the front and ends.
    plevo::SingleInstance instance(plevo::SingleInstance::ServerName(paths.AppDir));
    if (instance.HandOver(QCoreApplication::arguments().mid(1)))
        return 0;
    instance.Listen();
    plevo::platform::InstallHintTiming(app);
    plevo::platform::InstallHelp(app, QString::fromStdString(paths.HelpPath));
    // Before the window: it then loads what can be read and shows it.
    for (const std::string& problem : {data.Error, data.ReadOnly}) {
        if (!problem.empty())
            plevo::platform::ShowError(nullptr, plevo::platform::FromUtf8(problem));
    }

    // The main window comes first: its start-up uses none of the others.
    plevo::TForm1 Form1(paths);
    plevo::TPropertyDlg PropertyDlg(&Form1);
    plevo::TevdEdit evdEdit(&Form1);
    plevo::TAboutBox AboutBox(&Form1);
    Form1.SetPropertyDlg(&PropertyDlg);
    Form1.SetEditor(&evdEdit);
    Form1.SetAboutBox(&AboutBox);
    // Every saved event file reaches the calendar server, when the settings ask for it.
    evdEdit.OnSaved = [&PropertyDlg, &paths] { PropertyDlg.Publishing().PublishIfWanted(paths); };

    QObject::connect(&instance, &plevo::SingleInstance::ArgumentsReceived, &Form1, &plevo::TForm1::BringToFront);

    // Closing the main window ends the program, also while the help window is open.
    QObject::connect(&Form1, &plevo::TForm1::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    Form1.show();
    // Memory that ran out inside the event loop ends the program; the settings
    // of the run are saved first, as when the window closes.
    return plevo::platform::ExecUnlessOutOfMemory([&Form1] { Form1.close(); });
}

} // namespace

int main(int argc, char** argv)
{
    // Read before any application object: --help, --version and a mistake
    // need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const plevo::CommandLine command = plevo::ParseCommandLine(arguments);
    switch (command.action) {
    case plevo::CommandLine::Action::Help:
    case plevo::CommandLine::Action::Version:
        std::fputs(command.Text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case plevo::CommandLine::Action::Error:
        std::fputs(command.Text.toLocal8Bit().constData(), stderr);
        return plevo::kExitUsage;
    case plevo::CommandLine::Action::Remind:
        // Run at login by the autostart entry: a notification, no window.
        return plevo::RunReminder(argc, argv);
    case plevo::CommandLine::Action::Window:
        break;
    }

    QApplication app(argc, argv);
    // The window's steps that build large data catch an allocation failure
    // themselves; this is the last guard, for start-up and whatever else.
    try {
        return RunProgram(app);
    } catch (const std::bad_alloc&) {
        plevo::platform::ShowOutOfMemory(nullptr, plevo::platform::ProgramEndsText());
        return plevo::platform::kExitOutOfMemory;
    }
}
