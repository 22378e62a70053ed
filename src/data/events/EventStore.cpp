#include "data/events/EventStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <filesystem>
#include <new>
#include <utility>
#include <sys/mman.h>
#include <sys/stat.h>

#include "data/text/Cp1251.h"
#include "data/files/TextFile.h"
#include "data/text/Utf8.h"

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

std::string ResolveDatesEntry(const AppPaths& paths, const FileListEntry& entry)
{
    return DatesEntryResolver(paths).Resolve(entry);
}

std::string ResolveDatesEntry(const AppPaths& paths, std::string_view entry)
{
    return DatesEntryResolver(paths).Resolve(entry);
}

const DatesEntryResolver::Listing& DatesEntryResolver::ListingOf(const std::string& folder)
{
    auto listing = folders_.find(folder);
    if (listing == folders_.end()) {
        std::vector<std::string> names;
        DIR* dir = ::opendir(folder.c_str());
        const int err = dir == nullptr ? errno : 0;
        if (dir != nullptr) {
            while (const dirent* e = ::readdir(dir))
                names.emplace_back(e->d_name);
            ::closedir(dir);
        }
        // A folder that is not there holds nothing to look at; one that may
        // be searched but not listed is looked into name by name.
        const bool searchable = dir == nullptr && err != ENOENT && err != ENOTDIR;
        listing = folders_.emplace(folder, Listing{dir != nullptr, searchable, FolderNames(std::move(names))}).first;
    }
    return listing->second;
}

std::string DatesEntryResolver::Resolve(const FileListEntry& entry)
{
    const auto slashed = [](std::string name) {
        std::replace(name.begin(), name.end(), '\\', '/');
        return name;
    };
    const FileListEntry name{slashed(entry.text), slashed(entry.bytes)};
    if (name.text.empty())
        return paths_.DatesDir;
    // The user's own file first, then the shared one of that name.
    std::string found = ResolveIn(paths_.DatesDir, name);
    if (found.empty() && !paths_.SharedDatesDir.empty() && paths_.SharedDatesDir != paths_.DatesDir)
        found = ResolveIn(paths_.SharedDatesDir, name);
    return found;
}

std::string DatesEntryResolver::ResolveIn(const std::string& datesDir, const FileListEntry& name)
{
    std::string exact = datesDir + name.text;

    // Names in the file list were written for a file system that ignores
    // letter case, and a file copied over from Windows may keep its code page
    // name: the one file of the folder that the entry names is meant. A line
    // in another encoding than the rest of its list (earlier versions wrote
    // UTF-8 names into code page lists) names its file by its bytes.
    const std::size_t slash = name.text.rfind('/');
    const std::size_t bytesSlash = name.bytes.rfind('/');
    const auto tail = [](const std::string& s, std::size_t at) { return at == std::string::npos ? s : s.substr(at + 1); };
    const FileListEntry wanted{tail(name.text, slash), tail(name.bytes, bytesSlash)};
    if (wanted.text.empty())
        return exact;
    const std::string folder = datesDir + (slash == std::string::npos ? std::string() : name.text.substr(0, slash + 1));

    const Listing& listing = ListingOf(folder);
    if (!listing.listed) {
        if (!listing.searchable)
            return {};
        if (Exists(exact))
            return exact;
        if (std::string own = datesDir + name.bytes; name.bytes != name.text && Exists(own))
            return own;
        return {};
    }
    const FolderNames::Found found = listing.names.Find(wanted);
    // Two files that differ only in case leave the entry ambiguous: none is taken.
    if (found.match == NameMatch::None || found.alike != 1)
        return {};
    return folder + listing.names.Name(found.index);
}

FileResult ListedEventFiles(const AppPaths& paths, std::vector<std::string>& files)
{
    files.clear();
    std::string bytes;
    if (FileResult read = ReadFileBytes(paths.FileListPath, bytes); !read)
        return read;
    DatesEntryResolver resolver(paths);
    ForEachFileListEntry(bytes, [&](const FileListEntry& entry) {
        // An empty entry names the dates folder itself, and a missing name
        // nothing: no file, and nothing to keep or look at for a list of a
        // million of them.
        if (std::string file = resolver.Resolve(entry); !file.empty() && file.back() != '/')
            files.push_back(std::move(file));
    });
    return {};
}

namespace {

// Memory reserved and not written to costs nothing, and each page of it costs
// a fault when it is first written: some microseconds each, more in a virtual
// machine, or a tenth of the time of loading a large file. Huge pages where the
// system gives them on request (transparent huge pages, "madvise"): one fault
// for two megabytes. Only the whole huge pages inside the room are asked for.
void AskForHugePages(const void* data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (bytes < 4 * kHugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

void LineList::reserve(std::size_t lines, std::size_t bytes)
{
    ends_.reserve(lines);
    bytes_.reserve(bytes);
    AskForHugePages(ends_.data(), ends_.capacity() * sizeof(std::size_t));
    AskForHugePages(bytes_.data(), bytes_.capacity());
}

namespace detail {

bool HasEventLineLength(std::string_view utf8Line)
{
    return utf8::HasAtLeastChars(utf8Line, kMinEventLineLength);
}

void AppendEventLine(EventStore& store, std::string_view line, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        store.push_back(line);
    else
        store.push_back_with([line](std::string& bytes) { cp1251::AppendUtf8(bytes, line); });
}

FileResult LoadEventFiles(const AppPaths& paths, EventStore& store, std::int32_t& total, bool keepsAll,
                          const RunLoader& loadRun)
{
    store.clear();
    total = 0;
    std::vector<std::string> files;
    if (FileResult listed = ListedEventFiles(paths, files); !listed)
        return listed;

    std::uintmax_t totalBytes = 0;
    for (const std::string& file : files)
        totalBytes += RegularFileSize(file);
    // Every line kept: event lines run to some 30..60 bytes, and a guess on
    // the short side keeps the offsets from growing more than once or twice;
    // some kept: a quarter of that, as the days ahead keep some lines of
    // every month.
    // A code page file takes up to twice its bytes as UTF-8 (three for a few
    // signs); memory reserved and not written to costs nothing. Some lines
    // kept: the bytes are reserved all the same, since a buffer that grows
    // is copied whole, and a line of hundreds of megabytes followed by
    // another would be held three times meanwhile (the read, the old buffer
    // and the new one). Files too large for such a reservation are loaded
    // without it, as far as memory allows.
    try {
        store.reserve(static_cast<std::size_t>(totalBytes / (keepsAll ? 24 : 96)),
                      static_cast<std::size_t>(totalBytes * 2));
    } catch (const std::bad_alloc&) {
    }

    std::string buffer;
    std::string repaired;
    for (const std::string& file : files) {
        const std::size_t kept = store.size();
        std::int32_t fileTotal = 0;
        const FileResult read = ReadEncodedRuns(
            file, buffer, repaired,
            [&](std::string_view run, TextEncoding encoding) { fileTotal += loadRun(run, encoding, store); },
            [&] {
                store.truncate(kept);
                fileTotal = 0;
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

} // namespace detail

FileResult LoadEventStore(const AppPaths& paths, EventStore& store)
{
    std::int32_t total = 0;
    return detail::LoadEventFiles(paths, store, total, true,
                                  [](std::string_view run, TextEncoding encoding, EventStore& into) {
                                      std::int32_t count = 0;
                                      ForEachWholeFileLine(run, [&](std::string_view line) {
                                          if (!IsEventLine(line, encoding))
                                              return;
                                          ++count;
                                          detail::AppendEventLine(into, line, encoding);
                                      });
                                      return count;
                                  });
}

FileResult LoadNameDays(const AppPaths& paths, NameDayList& list)
{
    list.clear();
    std::string bytes;
    if (FileResult read = ReadFileBytes(NameDaysPath(paths), bytes); !read)
        return read;
    const DecodedText decoded = DecodeFileText(bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    list.reserve(decoded.text.size() / 16, decoded.text.size());
    ForEachWholeFileLine(decoded.text, [&](std::string_view line) { list.push_back(line); });
    return {};
}

} // namespace plevo
