#include "data/files/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/files/AtomicFile.h"
#include "data/files/ErrorReasons.h"
#include "data/files/Sha256.h"
#include "data/files/TextFile.h"

namespace plevo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDatesFolder = "dates/";
constexpr const char* kFileListName = "evdfile.ini";
constexpr const char* kSettingsName = "PlevoCalendar.ini";
constexpr const char* kNamesName = "names.inf";
constexpr const char* kHelpName = "PlevoCalendar.hlp";
// The user's folder inside the XDG data folder, and the packaged sample
// beside the executable's folder (bin/ and share/ under one prefix).
constexpr const char* kDataFolderName = "plevo-calendar";
constexpr const char* kSharedFromBin = "../share/plevo-calendar/";
constexpr const char* kDefaultDataHome = ".local/share";
// The XDG base folders are private to their user.
constexpr mode_t kNewFolderMode = 0700;

std::string WithSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// "/usr/bin/../share/x/" as "/usr/share/x/", keeping the final "/".
std::string Normal(const std::string& dir)
{
    return WithSlash(fs::path(dir).lexically_normal().string());
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Makes every missing folder of `dir`. Empty on success, else the reason.
std::string MakeFolders(const std::string& dir)
{
    std::string sofar;
    for (const fs::path& part : fs::path(dir)) {
        sofar = (fs::path(sofar) / part).string();
        if (part.empty() || part == "/")
            continue;
        if (::mkdir(sofar.c_str(), kNewFolderMode) != 0 && errno != EEXIST)
            return ReasonText(errno);
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return ReasonText(errno);
    if (!S_ISDIR(st.st_mode))
        return ReasonText(ENOTDIR);
    return {};
}

SeedStepHook& StepHook()
{
    static SeedStepHook hook = nullptr;
    return hook;
}

void Step(const char* name)
{
    if (StepHook() != nullptr)
        StepHook()(name);
}

// The size of a regular file (not a link), or -1.
off_t RegularSize(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

// Whether the user's `copy` is the shared file `shared` as an earlier version
// copied it: the same bytes, or the first part of them (a copy that a kill
// cut short, which would otherwise pass for data).
bool IsUntouchedCopy(const std::string& copy, const std::string& shared)
{
    const off_t copySize = RegularSize(copy);
    const off_t sharedSize = RegularSize(shared);
    if (copySize < 0 || sharedSize < 0 || copySize > sharedSize)
        return false;
    std::string mine;
    std::string theirs;
    if (!ReadFileBytes(copy, mine) || !ReadFileBytes(shared, theirs))
        return false;
    return mine.size() <= theirs.size() && theirs.compare(0, mine.size(), mine) == 0;
}

// The digests of every version of the shared files that earlier versions
// shipped, by name ("dates/born.evd"), from the shared folder's list: lines
// of sha256sum(1), "<64 hex digits>  <name>". Other lines are left out.
std::unordered_map<std::string, std::unordered_set<std::string>> ShippedDigests(const std::string& shared)
{
    std::unordered_map<std::string, std::unordered_set<std::string>> digests;
    std::string bytes;
    if (!ReadFileBytes(shared + kShippedListName, bytes))
        return digests;
    constexpr std::size_t kHexDigits = 64;
    ForEachWholeFileLine(bytes, [&](std::string_view line) {
        if (line.size() <= kHexDigits + 2 || line[kHexDigits] != ' ' || (line[kHexDigits + 1] != ' ' && line[kHexDigits + 1] != '*'))
            return;
        const std::string_view hex = line.substr(0, kHexDigits);
        if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return;
        digests[std::string(line.substr(kHexDigits + 2))].emplace(hex);
    });
    return digests;
}

// Removes from the user's folder the copies of shared files an earlier
// version made and the user left as they were: the shared file's bytes or
// their first part, or the bytes of a version that an earlier version shipped
// (ShippedDigests) where the shared folder still has a file of that name.
// The sub-folders of "dates/" they leave empty go too. Whatever cannot be
// removed stays and is read as the user's own.
void RemoveUntouchedCopies(const std::string& shared, const std::string& data)
{
    const auto shipped = ShippedDigests(shared);
    const auto wasShipped = [&](const std::string& name) {
        const auto versions = shipped.find(name);
        std::string bytes;
        return versions != shipped.end() && RegularSize(shared + name) >= 0 && RegularSize(data + name) >= 0
            && ReadFileBytes(data + name, bytes) && versions->second.count(Sha256Hex(bytes)) != 0;
    };
    std::error_code ec;
    std::vector<std::string> copies;
    std::vector<std::string> folders;
    const fs::path dates = fs::path(data) / kDatesFolder;
    for (fs::recursive_directory_iterator it(dates, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().lexically_relative(data).string();
        if (it->is_directory(ec) && !it->is_symlink(ec))
            folders.push_back(name);
        else
            copies.push_back(name);
    }
    copies.emplace_back(kNamesName);
    for (const std::string& name : copies) {
        if (IsUntouchedCopy(data + name, shared + name) || wasShipped(name))
            ::unlink((data + name).c_str());
    }
    // The deepest first; a folder still holding something stays.
    std::sort(folders.rbegin(), folders.rend());
    for (const std::string& folder : folders)
        ::rmdir((data + folder).c_str());
}

// A first start of the user's folder, under the seeding lock: the copies of
// an earlier version removed, "dates/" made, the shared file list written
// whole unless the user has one, then the mark that all this is done. A
// settled folder whose file list has gone gets the shared one again, as a
// new folder would. Empty on success, else a message naming what failed.
std::string Settle(const std::string& shared, const std::string& data)
{
    const std::string lockPath = data + kSeedLockName;
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0)
        return "Не удалось создать файл " + lockPath + ": " + ReasonText(errno);
    // Released when the descriptor closes, also by a kill: a second program
    // waits here until the first has finished.
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    Step("locked");
    std::string error;
    // Another program may have settled the folder while this one waited.
    const bool settled = Exists(data + kSeededMarkName);
    if (!settled || !Exists(data + kFileListName)) {
        if (!settled)
            RemoveUntouchedCopies(shared, data);
        Step("cleaned");
        if (const std::string reason = MakeFolders(data + kDatesFolder); !reason.empty()) {
            error = "Не удалось создать папку " + data + kDatesFolder + ": " + reason;
        } else if (!Exists(data + kFileListName) && Exists(shared + kFileListName)) {
            std::string bytes;
            if (const FileResult read = ReadFileBytes(shared + kFileListName, bytes); !read)
                error = "Не удалось открыть файл " + shared + kFileListName + ": " + ReasonText(read.error().code);
            else if (const FileResult written = WriteFileAtomic(data + kFileListName, bytes); !written)
                error = "Не удалось записать файл " + data + kFileListName + ": " + ReasonText(written.error().code);
        }
        Step("listed");
        // Without a file list (no sample to take it from) the next start tries again.
        if (!settled && error.empty() && Exists(data + kFileListName)) {
            if (const FileResult marked = WriteFileAtomic(data + kSeededMarkName, "shared dates\n"); !marked)
                error = "Не удалось записать файл " + data + kSeededMarkName + ": " + ReasonText(marked.error().code);
        }
    }
    ::close(lock);
    return error;
}

} // namespace

AppPaths AppPaths::FromAppDir(std::string appDir)
{
    appDir = WithSlash(std::move(appDir));
    AppPaths p;
    p.AppDir = appDir;
    p.DatesDir = appDir + kDatesFolder;
    p.FileListPath = appDir + kFileListName;
    p.SettingsPath = appDir + kSettingsName;
    p.NamesPath = appDir + kNamesName;
    p.HelpPath = appDir + kHelpName;
    return p;
}

DataEnvironment DataEnvironment::OfThisProcess()
{
    DataEnvironment env;
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    env.ExeDir = WithSlash(ec ? fs::current_path(ec).string() : exe.parent_path().string());

    if (const char* xdg = std::getenv("XDG_DATA_HOME"))
        env.XdgDataHome = xdg;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"))
        env.XdgConfigHome = xdg;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        env.Home = home;
    } else {
        std::vector<char> buffer(16384);
        passwd entry {};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
            && found->pw_dir != nullptr)
            env.Home = found->pw_dir;
    }
    return env;
}

DataLocation ChooseDataLocation(const DataEnvironment& env)
{
    DataLocation where;
    const std::string exeDir = WithSlash(env.ExeDir);
    if (Exists(exeDir + kFileListName)) {
        where.Mode = DataMode::Portable;
        where.DataDir = exeDir;
        where.SharedDir = exeDir;
        return where;
    }
    where.Mode = DataMode::User;
    where.SharedDir = Normal(exeDir + kSharedFromBin);
    // A relative XDG_DATA_HOME is invalid and ignored, as an unset one.
    std::string dataHome;
    if (!env.XdgDataHome.empty() && env.XdgDataHome.front() == '/')
        dataHome = env.XdgDataHome;
    else if (!env.Home.empty())
        dataHome = WithSlash(env.Home) + kDefaultDataHome;
    if (!dataHome.empty())
        where.DataDir = Normal(WithSlash(dataHome) + kDataFolderName);
    return where;
}

std::string NameDaysPath(const AppPaths& paths)
{
    if (paths.SharedNamesPath.empty() || Exists(paths.NamesPath))
        return paths.NamesPath;
    return paths.SharedNamesPath;
}

bool LiesIn(const std::string& path, const std::string& dir)
{
    return !dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0;
}

void SetSeedStepHook(SeedStepHook hook)
{
    StepHook() = hook;
}

DataFolder PrepareDataFolder(const DataEnvironment& env)
{
    const DataLocation where = ChooseDataLocation(env);
    DataFolder folder;
    folder.Mode = where.Mode;
    if (where.Mode == DataMode::Portable) {
        folder.Paths = AppPaths::FromAppDir(where.DataDir);
        return folder;
    }

    const auto readOnly = [&](int code) {
        return "Папка данных " + where.DataDir + " закрыта для записи (" + ReasonText(code)
            + "): изменения не будут сохранены";
    };
    if (where.DataDir.empty()) {
        folder.Error = "Не удалось найти папку данных: не заданы ни XDG_DATA_HOME, ни HOME";
    } else if (const std::string reason = MakeFolders(where.DataDir); !reason.empty()) {
        folder.Error = "Не удалось создать папку данных " + where.DataDir + ": " + reason;
    } else if (!Exists(where.DataDir + kSeededMarkName) || !Exists(where.DataDir + kFileListName)) {
        if (std::string error = Settle(where.SharedDir, where.DataDir); !error.empty()) {
            // A folder of an earlier version that may be read but not written
            // is still the user's: it is shown, and its changes would be lost.
            const int writable = ::access(where.DataDir.c_str(), W_OK) == 0 ? 0 : errno;
            if (writable != 0 && Exists(where.DataDir + kFileListName))
                folder.ReadOnly = readOnly(writable);
            else
                folder.Error = std::move(error);
        }
    } else if (::access(where.DataDir.c_str(), W_OK) != 0) {
        folder.ReadOnly = readOnly(errno);
    }

    // Without a file list of the user's (the folder could not be made or
    // filled) the sample is read where it lies, so that the window still
    // shows what there is to show, and nothing is written there.
    const bool userHasList = !where.DataDir.empty() && Exists(where.DataDir + kFileListName);
    const bool showSample = !userHasList && Exists(where.SharedDir + kFileListName);
    const bool inShared = showSample || where.DataDir.empty();
    folder.Paths = AppPaths::FromAppDir(inShared ? where.SharedDir : where.DataDir);
    folder.Paths.HelpPath = where.SharedDir + kHelpName;
    folder.Paths.SharedDir = where.SharedDir;
    if (inShared) {
        const std::string why = folder.Error.empty() ? "Папка данных пользователя не создана" : folder.Error;
        folder.Paths.WritesRefused = why + ".\nПоказаны данные образца из общей папки " + where.SharedDir
            + ", в неё ничего не записывается.";
    } else {
        folder.Paths.SharedDatesDir = where.SharedDir + kDatesFolder;
        folder.Paths.SharedNamesPath = where.SharedDir + kNamesName;
    }
    if (showSample && !folder.Error.empty())
        folder.Error += "\nПоказаны данные образца из " + where.SharedDir + ", изменения в них не сохранятся";
    return folder;
}

} // namespace plevo
