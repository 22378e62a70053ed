#pragma once

#include <string>

namespace plevo {

// Where the data lie. Paths use "/"; folders end in "/".
struct AppPaths {
    std::string AppDir;       // the data folder
    std::string DatesDir;     // AppDir + "dates/"
    std::string FileListPath; // AppDir + "evdfile.ini"
    std::string SettingsPath; // AppDir + "PlevoCalendar.ini"
    std::string NamesPath;    // AppDir + "names.inf"
    // The help file: beside the data in a portable folder, in the shared
    // folder of an installed program (it is no user data).
    std::string HelpPath;

    // Everything in one folder, the help file included.
    static AppPaths FromAppDir(std::string appDir);
};

// What decides where the data lie. Kept apart from the process so that every
// case can be posed by a test.
struct DataEnvironment {
    std::string ExeDir;      // the real folder of the executable, ends in "/"
    std::string XdgDataHome; // $XDG_DATA_HOME; empty when unset
    std::string Home;        // $HOME, or the home folder of the user's account
    std::string XdgConfigHome{}; // $XDG_CONFIG_HOME; empty when unset

    static DataEnvironment OfThisProcess();
};

enum class DataMode {
    Portable, // the executable's folder holds the file list: everything lies there
    User,     // the user's own folder, seeded from the shared sample
};

struct DataLocation {
    DataMode Mode = DataMode::Portable;
    std::string DataDir;   // ends in "/"; empty when no user folder can be named
    std::string SharedDir; // the packaged sample and help, "../share/plevo-calendar/" from ExeDir
};

// The rule alone, without creating anything: the executable's folder when it
// holds "evdfile.ini"; otherwise "$XDG_DATA_HOME/plevo-calendar/" (an unset,
// empty or relative XDG_DATA_HOME stands for "$HOME/.local/share").
DataLocation ChooseDataLocation(const DataEnvironment& env);

struct DataFolder {
    AppPaths Paths;
    DataMode Mode = DataMode::Portable;
    // Empty when the folder is ready. Otherwise a Russian message (UTF-8)
    // naming the path and the reason; Paths then lead to what can be read.
    std::string Error;
    // A ready user's folder that cannot be written: a message naming it for
    // the window, whose changes would be lost. plevo-query writes nothing and
    // need not say it.
    std::string ReadOnly;
};

// The data folder of every program (the window, its dialogs, plevo-query).
// A user folder is created on the first start and filled from the shared
// sample (event files, name days, then the file list), never overwriting a
// file that is there; it is filled again only while it has no file list.
// When the user folder holds no file list even then, the sample is read from
// the shared folder so that the program still shows something.
DataFolder PrepareDataFolder(const DataEnvironment& env = DataEnvironment::OfThisProcess());

} // namespace plevo
