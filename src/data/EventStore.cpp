#include "data/EventStore.h"

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

#include "data/Cp1251.h"
#include "data/TextFile.h"

namespace plevo {

namespace {

bool AcceptEventLine(std::string_view line)
{
    return line.size() >= 7 && line.front() != ';' && line.front() != ' ';
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::uintmax_t RegularFileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uintmax_t>(st.st_size);
}

} // namespace

AppPaths AppPaths::FromAppDir(std::string appDir)
{
    if (appDir.empty() || appDir.back() != '/')
        appDir += '/';
    AppPaths p;
    p.AppDir = appDir;
    p.DatesDir = appDir + "dates/";
    p.FileListPath = appDir + "evdfile.ini";
    p.SettingsPath = appDir + "PlevoCalendar.ini";
    p.NamesPath = appDir + "names.inf";
    return p;
}

AppPaths AppPaths::FromExecutable()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        return FromAppDir(std::filesystem::current_path(ec).string());
    return FromAppDir(exe.parent_path().string());
}

std::string ResolveDatesEntry(const AppPaths& paths, std::string_view entry)
{
    std::string name(entry);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    std::string exact = paths.DatesDir + name;
    if (name.empty() || Exists(exact))
        return exact;

    // Names in the file list were written for a file system that ignores
    // letter case: the one file whose name differs only in case is meant.
    const std::size_t slash = name.rfind('/');
    const std::string folder = paths.DatesDir + (slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    const std::string wanted = cp1251::ToLower(slash == std::string::npos ? name : name.substr(slash + 1));
    if (wanted.empty())
        return exact;

    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return exact;
    std::string found;
    int matches = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view candidate(e->d_name);
        if (candidate.size() == wanted.size() && cp1251::ToLower(candidate) == wanted) {
            found = candidate;
            ++matches;
        }
    }
    ::closedir(dir);
    // Two files that differ only in case leave the entry ambiguous: none is taken.
    return matches == 1 ? folder + found : exact;
}

LoadResult LoadEventStore(const AppPaths& paths, EventStore& store)
{
    store.clear();
    std::string error;
    const std::optional<std::vector<std::string>> entries = LoadStrings(paths.FileListPath, &error);
    if (!entries)
        return {false, error};

    std::vector<std::string> files;
    files.reserve(entries->size());
    std::uintmax_t totalBytes = 0;
    for (const std::string& entry : *entries) {
        files.push_back(ResolveDatesEntry(paths, entry));
        totalBytes += RegularFileSize(files.back());
    }
    // Event lines run to some 30..60 bytes; a guess on the short side keeps
    // the offsets from growing more than once or twice.
    store.reserve(static_cast<std::size_t>(totalBytes / 24), static_cast<std::size_t>(totalBytes));

    std::string bytes;
    for (const std::string& file : files) {
        if (!ReadFileBytes(file, bytes))
            continue;
        ForEachTextLine(bytes, [&](std::string_view line) {
            if (AcceptEventLine(line))
                store.push_back(line);
        });
    }
    return {};
}

LoadResult LoadNameDays(const AppPaths& paths, NameDayList& list)
{
    list.clear();
    std::string bytes;
    std::string error;
    if (!ReadFileBytes(paths.NamesPath, bytes, &error))
        return {false, error};
    list.reserve(bytes.size() / 16, bytes.size());
    ForEachWholeFileLine(bytes, [&](std::string_view line) { list.push_back(line); });
    return {};
}

} // namespace plevo
