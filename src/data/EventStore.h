#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/AppPaths.h"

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

// Outcome of a load. When the file list or the name-day file cannot be read,
// `error` names the path and the reason (UTF-8, Russian) and the list is empty.
struct LoadResult {
    bool ok = true;
    std::string error;
};

// The accepted lines (7 characters or more, not starting with ";" or a space)
// of every file of the file list, in its order. Unopenable entries are skipped.
LoadResult LoadEventStore(const AppPaths& paths, EventStore& store);

// Every line of the name-day file, unfiltered.
LoadResult LoadNameDays(const AppPaths& paths, NameDayList& list);

// The file a file-list entry names inside the dates folder: "\" read as "/",
// and where the exact name is missing, the one file whose name matches it
// without regard to letter case.
std::string ResolveDatesEntry(const AppPaths& paths, std::string_view entry);

} // namespace plevo
