#include "data/files/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "data/files/ErrorReasons.h"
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

// Copies one file of the sample unless the target is there already: the
// target is created exclusively, so no file of the user's is ever replaced.
// Empty on success, else a message naming the target.
std::string SeedFile(const std::string& from, const std::string& to)
{
    std::string bytes;
    if (const FileResult read = ReadFileBytes(from, bytes); !read)
        return "Не удалось открыть файл " + from + ": " + ReasonText(read.error().code);
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? std::string() : "Не удалось создать файл " + to + ": " + ReasonText(errno);
    std::size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        // Only what this run created is removed: a half copy would pass for data.
        ::unlink(to.c_str());
        return "Не удалось записать файл " + to + ": " + ReasonText(err);
    }
    return {};
}

// Fills the user's folder from the sample: the event files and the name days
// first, the file list last, so that a folder with a file list is complete.
std::string Seed(const std::string& shared, const std::string& data)
{
    std::vector<std::string> files; // relative to both folders, in copying order
    std::error_code ec;
    const fs::path dates = fs::path(shared) / kDatesFolder;
    for (fs::recursive_directory_iterator it(dates, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path().lexically_relative(shared).string());
    }
    files.emplace_back(kNamesName);
    files.emplace_back(kFileListName);

    for (const std::string& name : files) {
        const std::string from = shared + name;
        if (!Exists(from))
            continue;
        const std::string to = data + name;
        const std::string folder = WithSlash(fs::path(to).parent_path().string());
        if (const std::string reason = MakeFolders(folder); !reason.empty())
            return "Не удалось создать папку " + folder + ": " + reason;
        if (std::string error = SeedFile(from, to); !error.empty())
            return error;
    }
    return {};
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

DataFolder PrepareDataFolder(const DataEnvironment& env)
{
    const DataLocation where = ChooseDataLocation(env);
    DataFolder folder;
    folder.Mode = where.Mode;
    if (where.Mode == DataMode::Portable) {
        folder.Paths = AppPaths::FromAppDir(where.DataDir);
        return folder;
    }

    if (where.DataDir.empty()) {
        folder.Error = "Не удалось найти папку данных: не заданы ни XDG_DATA_HOME, ни HOME";
    } else if (const std::string reason = MakeFolders(where.DataDir); !reason.empty()) {
        folder.Error = "Не удалось создать папку данных " + where.DataDir + ": " + reason;
    } else if (!Exists(where.DataDir + kFileListName)) {
        folder.Error = Seed(where.SharedDir, where.DataDir);
    } else if (::access(where.DataDir.c_str(), W_OK) != 0) {
        folder.ReadOnly = "Папка данных " + where.DataDir + " закрыта для записи (" + ReasonText(errno)
            + "): изменения не будут сохранены";
    }

    // Without a file list of the user's (the folder could not be made or
    // filled) the sample is read where it lies, so that the window still
    // shows what there is to show.
    const bool userHasList = !where.DataDir.empty() && Exists(where.DataDir + kFileListName);
    const bool showSample = !userHasList && Exists(where.SharedDir + kFileListName);
    folder.Paths = AppPaths::FromAppDir(showSample || where.DataDir.empty() ? where.SharedDir : where.DataDir);
    folder.Paths.HelpPath = where.SharedDir + kHelpName;
    if (showSample && !folder.Error.empty())
        folder.Error += "\nПоказаны данные образца из " + where.SharedDir + ", изменения в них не сохранятся";
    return folder;
}

} // namespace plevo
