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
    // The folder of the dates the program brings along, of an installed
    // program: they are read where they lie, and never written. A name of the
    // file list is looked for in DatesDir first, then in SharedDatesDir, so
    // that a user's own copy stands in for the shared file; the name days are
    // NamesPath where it is there, otherwise SharedNamesPath (NameDaysPath).
    // SharedDir is empty in a portable folder, which holds everything itself;
    // the two others are empty also where AppDir is the shared folder itself.
    std::string SharedDir;
    std::string SharedDatesDir;
    std::string SharedNamesPath;
    // Not empty when nothing may be written into AppDir: the shared folder
    // is shown because the user's folder could not be made. A Russian message
    // (UTF-8) saying why, for the refusal of a save.
    std::string WritesRefused;

    // Everything in one folder, the help file included.
    static AppPaths FromAppDir(std::string appDir);
};

// The name-day file to read: the user's own where it is there, else the shared one.
std::string NameDaysPath(const AppPaths& paths);

// Whether `path` (absolute, "/"-separated) lies inside the folder `dir` (ends in "/").
bool LiesIn(const std::string& path, const std::string& dir);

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
// A user folder is created on the first start and given the shared file list
// and an empty "dates/": the shared dates and name days are read where they
// lie (AppPaths::SharedDatesDir). This first start holds a lock on a file of
// the folder, so that a second program starting at once waits and then reads
// the finished folder, and writes the file list whole (WriteFileAtomic), so
// that a kill leaves no half of it. Once per folder, a folder filled by an
// earlier version (which copied the shared files) loses, under the same lock,
// the copies that are still the shared files byte for byte, or a first part
// of them (a copy cut short by a kill), or a version of them shipped before
// (kShippedListName), so that the shared files show through; a changed copy
// stays. A file list of the user's is never replaced.
// When the user folder holds no file list even then, the sample is read from
// the shared folder, and nothing may be written there (WritesRefused).
DataFolder PrepareDataFolder(const DataEnvironment& env = DataEnvironment::OfThisProcess());

// The names of the files of the user's folder that tell a first start apart:
// the lock file and the mark that the folder was settled by this version.
inline constexpr const char* kSeedLockName = ".seed.lock";
inline constexpr const char* kSeededMarkName = ".seeded";
// The shared folder's list of the digests of every version of its dates that
// was ever shipped (sha256sum's lines), by which a copy an earlier version
// made is told from a file the user changed.
inline constexpr const char* kShippedListName = "shipped.sha256";

// A seam for tests: called at each step of a first start with the step's
// name ("locked", "cleaned", "listed"); a test may end the process there as a
// kill would.
using SeedStepHook = void (*)(const char* step);
void SetSeedStepHook(SeedStepHook hook);

} // namespace plevo
