#include "data/EventStore.h"

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

#include "data/Cp1251.h"
#include "data/TextFile.h"

namespace plevo {

namespace {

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

std::string ResolveDatesEntry(const AppPaths& paths, std::string_view entry)
{
    return DatesEntryResolver(paths).Resolve(entry);
}

std::string DatesEntryResolver::Resolve(std::string_view entry)
{
    std::string name(entry);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    std::string exact = paths_.DatesDir + name;
    if (name.empty() || Exists(exact))
        return exact;

    // Names in the file list were written for a file system that ignores
    // letter case: the one file whose name differs only in case is meant.
    const std::size_t slash = name.rfind('/');
    const std::string folder = paths_.DatesDir + (slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    const std::string wanted = cp1251::ToLower(slash == std::string::npos ? name : name.substr(slash + 1));
    if (wanted.empty())
        return exact;

    auto [listing, fresh] = folders_.try_emplace(folder);
    if (fresh) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                CaseBlindName& entryName = listing->second[cp1251::ToLower(e->d_name)];
                entryName.name = e->d_name;
                ++entryName.count;
            }
            ::closedir(dir);
        }
    }
    const auto found = listing->second.find(wanted);
    // Two files that differ only in case leave the entry ambiguous: none is taken.
    if (found == listing->second.end() || found->second.count != 1)
        return exact;
    return folder + found->second.name;
}

FileResult LoadEventStore(const AppPaths& paths, EventStore& store, std::int32_t& total, const EventLineFilter& keep)
{
    store.clear();
    total = 0;
    std::vector<std::string> entries;
    if (FileResult listed = LoadStrings(paths.FileListPath, entries); !listed)
        return listed;

    std::vector<std::string> files;
    files.reserve(entries.size());
    DatesEntryResolver resolver(paths);
    std::uintmax_t totalBytes = 0;
    for (const std::string& entry : entries) {
        files.push_back(resolver.Resolve(entry));
        if (!keep)
            totalBytes += RegularFileSize(files.back());
    }
    // Every line kept: event lines run to some 30..60 bytes, and a guess on
    // the short side keeps the offsets from growing more than once or twice.
    if (!keep)
        store.reserve(static_cast<std::size_t>(totalBytes / 24), static_cast<std::size_t>(totalBytes));

    std::string buffer;
    for (const std::string& file : files) {
        // An empty entry names the dates folder itself: no file to read.
        if (file.empty() || file.back() == '/')
            continue;
        const std::size_t kept = store.size();
        std::int32_t fileTotal = 0;
        const FileResult read = ReadTextLines(file, buffer, [&](std::string_view line) {
            if (!IsEventLine(line))
                return;
            ++fileTotal;
            if (!keep || keep(line))
                store.push_back(line);
        });
        if (!read) {
            // A file that fails part way is skipped whole.
            store.truncate(kept);
            continue;
        }
        total += fileTotal;
    }
    return {};
}

FileResult LoadEventStore(const AppPaths& paths, EventStore& store)
{
    std::int32_t total = 0;
    return LoadEventStore(paths, store, total, {});
}

FileResult LoadNameDays(const AppPaths& paths, NameDayList& list)
{
    list.clear();
    std::string bytes;
    if (FileResult read = ReadFileBytes(paths.NamesPath, bytes); !read)
        return read;
    list.reserve(bytes.size() / 16, bytes.size());
    ForEachWholeFileLine(bytes, [&](std::string_view line) { list.push_back(line); });
    return {};
}

} // namespace plevo
