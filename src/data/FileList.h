#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/AtomicFile.h"

namespace plevo {

// One event file offered in the settings dialog: its name inside the dates
// folder, spelt as the folder spells it, and whether it is loaded.
struct FileChoice {
    std::string name;
    bool chosen = false;
    friend bool operator==(const FileChoice&, const FileChoice&) = default;
};

// Orders names alphabetically without regard to letter case; names that differ
// only in case keep a fixed order among themselves.
bool LessIgnoringCase(std::string_view a, std::string_view b);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Every entry of the folder whose name matches "*.evd" in any letter case,
// whatever kind of entry it is, sorted without regard to case. A folder that is
// missing or cannot be listed gives no names.
std::vector<std::string> ListEventFiles(const std::string& datesDir);

// The lines of the file list. A file list that does not exist yet reads as
// empty, so that the user can still make the first choice; one that exists but
// cannot be read fails.
FileResult ReadFileList(const std::string& fileListPath, std::vector<std::string>& lines);

// The folder's names in their order, each chosen when a line of the file list
// equals it without regard to case. Lines naming no file change nothing.
std::vector<FileChoice> MatchFileList(const std::vector<std::string>& names, const std::vector<std::string>& listLines);

// The chosen names in the given order, one per line, CR LF after each.
std::string FileListBytes(const std::vector<FileChoice>& files);

// Replaces the file list with the chosen names; a failure leaves the old one whole.
FileResult WriteFileList(const std::string& fileListPath, const std::vector<FileChoice>& files);

} // namespace plevo
