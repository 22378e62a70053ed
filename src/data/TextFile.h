#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AtomicFile.h"

namespace plevo {

// Reads a text file line by line: a CR, optionally followed by LF, ends a line;
// a lone LF ends one too; a Ctrl+Z (26) ends the data. Nothing when the file
// cannot be opened (missing, a folder, unreadable). `onLine` gets each line's bytes.
bool ReadTextLines(const std::string& path, const std::function<void(std::string_view)>& onLine);

// Loads a whole text file into lines: CR LF, a lone CR and a lone LF each end a
// line, and a final line break adds no empty entry. Nothing when it cannot be
// read; `error` then receives a Russian message naming the path and the reason.
std::optional<std::vector<std::string>> LoadStrings(const std::string& path, std::string* error = nullptr);

// Joins lines with CR LF after each one, as the data files are written.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// Reads a whole regular file into `out` (its old content replaced, its
// capacity reused). False when it cannot be read; `error` then receives a
// Russian message naming the path and the reason.
bool ReadFileBytes(const std::string& path, std::string& out, std::string* error = nullptr);

// The line rule of LoadStrings over bytes in memory: CR LF, a lone CR and a
// lone LF each end a line; a final line break adds no empty entry.
template <class OnLine>
void ForEachWholeFileLine(std::string_view data, OnLine&& onLine)
{
    std::size_t start = 0;
    const std::size_t size = data.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        onLine(data.substr(start, i - start));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        onLine(data.substr(start));
}

// The line rule of ReadTextLines over bytes in memory: the same line ends, and
// a Ctrl+Z ends the data.
template <class OnLine>
void ForEachTextLine(std::string_view data, OnLine&& onLine)
{
    const std::size_t eof = data.find('\x1A');
    ForEachWholeFileLine(eof == std::string_view::npos ? data : data.substr(0, eof), onLine);
}

} // namespace plevo
