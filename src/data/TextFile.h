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

} // namespace plevo
