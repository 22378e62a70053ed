#include "data/EventStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The bytes of an event file, mapped where possible: a large file is then
// neither copied nor zero-filled before its lines are taken.
class FileBytes {
public:
    explicit FileBytes(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                map_ = p;
                mapSize_ = static_cast<std::size_t>(st.st_size);
                ok_ = true;
            }
        }
        ::close(fd);
        // Empty files, pipes and files that cannot be mapped are read.
        if (!ok_)
            ok_ = ReadFileBytes(path, copy_);
    }
    ~FileBytes()
    {
        if (map_ != nullptr)
            ::munmap(map_, mapSize_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool ok() const { return ok_; }
    std::string_view bytes() const
    {
        return map_ != nullptr ? std::string_view(static_cast<const char*>(map_), mapSize_) : std::string_view(copy_);
    }

private:
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::string copy_;
    bool ok_ = false;
};

} // namespace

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

    for (const std::string& file : files) {
        const FileBytes bytes(file);
        if (!bytes.ok())
            continue;
        ForEachTextLine(bytes.bytes(), [&](std::string_view line) {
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
