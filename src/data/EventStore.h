#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/AppPaths.h"
#include "data/FileResult.h"

namespace plevo {

// An ordered list of raw lines kept compactly: one buffer and line offsets.
// The lines hold the file bytes unchanged.
class LineList {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    void push_back(std::string_view line)
    {
        bytes_.append(line);
        ends_.push_back(bytes_.size());
    }
    // Drops the lines from `lines` on.
    void truncate(std::size_t lines)
    {
        if (lines >= ends_.size())
            return;
        bytes_.resize(lines == 0 ? 0 : ends_[lines - 1]);
        ends_.resize(lines);
    }
    void clear()
    {
        bytes_.clear();
        ends_.clear();
    }
    void reserve(std::size_t lines, std::size_t bytes)
    {
        ends_.reserve(lines);
        bytes_.reserve(bytes);
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

using EventStore = LineList;
using NameDayList = LineList;

// The number of loaded event lines, the total every view's caption shows.
inline std::int32_t TotalEventCount(const EventStore& store) { return static_cast<std::int32_t>(store.size()); }

// A line that is loaded as an event line: at least 7 characters, and not a
// comment (";") or an indented line (a space first). A line that begins with
// a tab or another control character is loaded.
inline constexpr std::size_t kMinEventLineLength = 7;
inline bool IsEventLine(std::string_view line)
{
    return line.size() >= kMinEventLineLength && line.front() != ';' && line.front() != ' ';
}

// Decides which loaded event lines a reader keeps (see MayListOnDay and its
// kin in Views.h); an empty one keeps every line.
using EventLineFilter = std::function<bool(std::string_view line)>;

// Replaces `store` with the event lines of every file of the file list, in
// its order, file after file, a file named twice loaded twice. An entry that
// names no readable file is skipped, and so is a file whose reading fails
// part way. Only the lines `keep` accepts are stored, but all are counted in
// `total`, the total every view's caption shows. Fails only when the file list
// cannot be read; `store` is then empty and `total` 0.
FileResult LoadEventStore(const AppPaths& paths, EventStore& store, std::int32_t& total,
                          const EventLineFilter& keep);
// Every event line; TotalEventCount(store) is the total.
FileResult LoadEventStore(const AppPaths& paths, EventStore& store);

// Every line of the name-day file, unfiltered.
FileResult LoadNameDays(const AppPaths& paths, NameDayList& list);

// The file a file-list entry names inside the dates folder: "\" read as "/",
// and where the exact name is missing, the one file whose name matches it
// without regard to letter case.
std::string ResolveDatesEntry(const AppPaths& paths, std::string_view entry);

// ResolveDatesEntry for all the entries of one file list: each folder is
// listed at most once, however many entries miss their exact name (a list of
// two million missing names must not list the folder two million times).
class DatesEntryResolver {
public:
    explicit DatesEntryResolver(const AppPaths& paths) : paths_(paths) {}
    std::string Resolve(std::string_view entry);
    // How many folders were listed so far.
    std::size_t FolderListings() const { return folders_.size(); }

private:
    struct CaseBlindName {
        std::string name; // as the folder spells it
        int count = 0;    // names that differ only in case
    };
    const AppPaths& paths_;
    // By folder path, then by lower-cased name.
    std::unordered_map<std::string, std::unordered_map<std::string, CaseBlindName>> folders_;
};

} // namespace plevo
