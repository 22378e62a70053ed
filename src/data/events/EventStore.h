#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include "data/files/AppPaths.h"
#include "data/files/FileList.h"
#include "data/files/FolderNames.h"
#include "data/files/FileResult.h"
#include "data/events/QuickDate.h"
#include "data/text/TextEncoding.h"
#include "data/files/TextFile.h"

namespace plevo {

// An ordered list of lines kept compactly: one buffer and line offsets.
class LineList {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // The bytes of all lines together.
    std::size_t TextBytes() const { return bytes_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    // A line that does not fit into memory leaves the list as it was (and the
    // allocation failure passes on): no bytes without their line, which the
    // next line would take in. The room for its end is made first, so that
    // only the bytes can fail once they are written.
    void push_back(std::string_view line)
    {
        makeRoomForEnd();
        bytes_.append(line);
        ends_.push_back(bytes_.size());
    }
    // A line written straight into the buffer: `write(bytes)` appends it.
    template <class Write>
    void push_back_with(Write&& write)
    {
        makeRoomForEnd();
        const std::size_t before = bytes_.size();
        try {
            write(bytes_);
        } catch (...) {
            bytes_.resize(before);
            throw;
        }
        ends_.push_back(bytes_.size());
    }
    // Drops the lines from `lines` on.
    void truncate(std::size_t lines)
    {
        if (lines >= ends_.size())
            return;
        bytes_.resize(lines == 0 ? 0 : ends_[lines - 1]);
        ends_.resize(lines);
        quickDates_.resize(std::min(quickDates_.size(), lines));
    }
    void clear()
    {
        bytes_.clear();
        ends_.clear();
        quickDates_.clear();
    }
    // The quick date of every line, worked out for the lines added since the
    // last call and kept: the day view, run at every date change, then looks
    // at three bytes a line instead of its text. (A cache in a const list:
    // one thread at a time.)
    const std::vector<QuickDate>& QuickDates() const
    {
        if (quickDates_.size() < ends_.size()) {
            quickDates_.reserve(ends_.size());
            for (std::size_t i = quickDates_.size(); i < ends_.size(); ++i)
                quickDates_.push_back(QuickDateOf((*this)[i]));
        }
        return quickDates_;
    }
    void swap(LineList& other) noexcept
    {
        bytes_.swap(other.bytes_);
        ends_.swap(other.ends_);
        quickDates_.swap(other.quickDates_);
    }
    // Room for `lines` lines of `bytes` bytes in all; room of many megabytes
    // is asked for in huge pages where the system gives them on request.
    void reserve(std::size_t lines, std::size_t bytes);

private:
    void makeRoomForEnd()
    {
        if (ends_.size() == ends_.capacity())
            ends_.reserve(std::max<std::size_t>(64, 2 * ends_.capacity()));
    }

    std::string bytes_;
    std::vector<std::size_t> ends_;
    mutable std::vector<QuickDate> quickDates_; // of the first lines, see QuickDates
};

using EventStore = LineList;
using NameDayList = LineList;

// The number of loaded event lines, the total every view's caption shows.
inline std::int32_t TotalEventCount(const EventStore& store) { return static_cast<std::int32_t>(store.size()); }

// A line that is loaded as an event line: at least 7 characters, and not a
// comment (";") or an indented line (a space first). A line that begins with
// a tab or another control character is loaded. Characters, not bytes: in
// UTF-8 a letter may take two bytes or more.
inline constexpr std::size_t kMinEventLineLength = 7;
namespace detail {
bool HasEventLineLength(std::string_view utf8Line);
}
inline bool IsEventLine(std::string_view line, TextEncoding encoding)
{
    // A character takes one byte at least and four at most: only a short
    // line of UTF-8 needs its characters counted.
    if (line.size() < kMinEventLineLength || line.front() == ';' || line.front() == ' ')
        return false;
    return encoding != TextEncoding::Utf8 || line.size() >= 4 * kMinEventLineLength ||
           detail::HasEventLineLength(line);
}

namespace detail {
// The part of a load that sees single lines: takes a run of whole lines of
// one file in its encoding, stores the lines it keeps (as UTF-8) and returns
// how many event lines the run held.
using RunLoader = std::function<std::int32_t(std::string_view run, TextEncoding encoding, EventStore& store)>;
FileResult LoadEventFiles(const AppPaths& paths, EventStore& store, std::int32_t& total, bool keepsAll,
                          const RunLoader& loadRun);
void AppendEventLine(EventStore& store, std::string_view line, TextEncoding encoding);
} // namespace detail

// Replaces `store` with the event lines of every file of the file list, in
// its order, file after file, a file named twice loaded twice, each file read
// in its own encoding (TextEncoding.h) and held as UTF-8, without a
// byte-order mark. An entry that names no readable file is skipped, and so is
// a file whose reading fails part way. Only the lines for which
// `keep(line, encoding)` holds are stored; it sees a line's bytes as the file
// holds them, before they are decoded. All are counted in `total`, the total
// every view's caption shows. Fails only when the file list cannot be read;
// `store` is then empty and `total` 0.
//
// A `keep` that has a quick first test, keep.Quick(line) (false only for a
// line keep() would turn away, and cheap enough to run on every line), has it
// run first on a batch of lines without a branch on its answer, and keep()
// then on those it passed: where most lines are turned away, a branch on
// every line's answer would be mispredicted more often than it costs to run.
template <class Keep>
FileResult LoadEventStore(const AppPaths& paths, EventStore& store, std::int32_t& total, Keep&& keep)
{
    if constexpr (requires { keep.Quick(std::string_view()); }) {
        constexpr std::size_t kBatch = 512;
        std::array<std::string_view, kBatch> passed;
        return detail::LoadEventFiles(
            paths, store, total, false, [&](std::string_view run, TextEncoding encoding, EventStore& into) {
                std::int32_t count = 0;
                std::size_t held = 0;
                const auto keepPassed = [&] {
                    for (std::size_t i = 0; i < held; ++i) {
                        if (keep(passed[i], encoding))
                            detail::AppendEventLine(into, passed[i], encoding);
                    }
                    held = 0;
                };
                // One loop for each encoding: the line test then knows it.
                const auto forEachLine = [&](auto encodingConstant) {
                    ForEachWholeFileLine(run, [&](std::string_view line) {
                        if (!IsEventLine(line, decltype(encodingConstant)::value))
                            return;
                        ++count;
                        passed[held] = line;
                        held += keep.Quick(line) ? 1 : 0;
                        if (held == kBatch)
                            keepPassed();
                    });
                };
                if (encoding == TextEncoding::Utf8)
                    forEachLine(std::integral_constant<TextEncoding, TextEncoding::Utf8>());
                else
                    forEachLine(std::integral_constant<TextEncoding, TextEncoding::Cp1251>());
                keepPassed();
                return count;
            });
    } else {
        return detail::LoadEventFiles(
            paths, store, total, false, [&keep](std::string_view run, TextEncoding encoding, EventStore& into) {
                std::int32_t count = 0;
                ForEachWholeFileLine(run, [&](std::string_view line) {
                    if (!IsEventLine(line, encoding))
                        return;
                    ++count;
                    if (keep(line, encoding))
                        detail::AppendEventLine(into, line, encoding);
                });
                return count;
            });
    }
}
// Every event line; TotalEventCount(store) is the total.
FileResult LoadEventStore(const AppPaths& paths, EventStore& store);

// Every line of the name-day file (NameDaysPath), unfiltered, as UTF-8.
FileResult LoadNameDays(const AppPaths& paths, NameDayList& list);

// The file a file-list entry names inside the user's dates folder, or where
// that folder has no such name, inside the shared one (AppPaths::SharedDatesDir):
// "\" read as "/",
// the entry's text (UTF-8, as this system keeps file names) or else its own
// bytes, and where neither is there, the one file of that folder whose name
// the entry names by FolderNames' rule (the same text in other bytes, or
// regardless of letter case). The names are looked up in the folder's
// listing, not on disk: an entry naming no file (or several files that
// differ only in case) gives "", and nothing is opened or looked at for it.
// An empty entry names the dates folder itself. A folder that may be searched
// but not listed is looked into by the entry's text and bytes; a folder that
// is not there is not looked into.
std::string ResolveDatesEntry(const AppPaths& paths, const FileListEntry& entry);
// An entry given as UTF-8 text.
std::string ResolveDatesEntry(const AppPaths& paths, std::string_view entry);

// ResolveDatesEntry for all the entries of one file list: each folder is
// listed at most once, however many entries it answers (a list of two million
// missing names lists the folder once and makes no other call for them).
class DatesEntryResolver {
public:
    explicit DatesEntryResolver(const AppPaths& paths) : paths_(paths) {}
    std::string Resolve(const FileListEntry& entry);
    std::string Resolve(std::string_view entry) { return Resolve(FileListEntry{std::string(entry), std::string(entry)}); }
    // How many folders were listed so far.
    std::size_t FolderListings() const { return folders_.size(); }

private:
    struct Listing {
        bool listed = false;     // false: the folder could not be read
        bool searchable = false; // not listed, but there: looked into by name
        FolderNames names;
    };
    const Listing& ListingOf(const std::string& folder);
    std::string ResolveIn(const std::string& datesDir, const FileListEntry& name);

    const AppPaths& paths_;
    std::unordered_map<std::string, Listing> folders_; // by folder path
};

// The files the file list names, in its order, each by ResolveDatesEntry:
// the list read in its own encoding (TextEncoding.h). Entries naming no file,
// and empty lines (the dates folder), are left out. Fails when the file list cannot be
// read; `files` is then empty.
FileResult ListedEventFiles(const AppPaths& paths, std::vector<std::string>& files);

} // namespace plevo
