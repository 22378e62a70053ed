#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/files/AtomicFile.h"
#include "data/text/TextEncoding.h"

namespace plevo {

// One event file offered in the settings dialog: its name inside the dates
// folder, spelt as the folder spells it (bytes, as the system keeps them), and
// whether it is loaded.
struct FileChoice {
    std::string name;
    bool chosen = false;
    friend bool operator==(const FileChoice&, const FileChoice&) = default;
};

// The text a file name spells, as UTF-8: the name itself where its bytes are
// UTF-8, as this system keeps names; otherwise the name read in code page 1251,
// as a name copied over from Windows byte for byte is.
std::string FileNameText(std::string_view name);

// Orders names alphabetically without regard to letter case: characters that
// code page 1251 holds in the code page's order, the others after them by
// code point; names that differ only in case keep a fixed order among
// themselves. Names are compared by the text they spell.
bool LessIgnoringCase(std::string_view a, std::string_view b);
// Whether two names spell the same text regardless of letter case (text::FoldCase).
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Every entry of the folder whose name matches "*.evd" in any letter case,
// whatever kind of entry it is, sorted without regard to case. A folder that is
// missing or cannot be listed gives no names.
std::vector<std::string> ListEventFiles(const std::string& datesDir);
// The names of the user's dates folder and of the shared one together, sorted
// alike: a shared name that the user's folder holds too (in any letter case)
// is offered once, as the user's file, which stands in for it.
std::vector<std::string> ListEventFiles(const std::string& datesDir, const std::string& sharedDatesDir);

// One line of the file list.
struct FileListEntry {
    std::string text;  // the name the line holds, as UTF-8, read in the list's encoding
    std::string bytes; // the line as the file holds it (no byte-order mark)
    friend bool operator==(const FileListEntry&, const FileListEntry&) = default;
};

// The file list as read: its lines, and the encoding the whole file is in
// (DetectEncoding), which the next write keeps.
struct FileListLines {
    std::vector<FileListEntry> entries;
    DetectedEncoding encoding;
};
FileListLines ParseFileList(std::string_view bytes);
// The same lines handed to `onEntry` one by one, for a list too long to hold
// twice; returns the list's encoding.
DetectedEncoding ForEachFileListEntry(std::string_view bytes, const std::function<void(const FileListEntry&)>& onEntry);

// The file list for the settings dialog. A file list that does not exist yet
// reads as empty, so that the user can still make the first choice; one that
// exists but cannot be read fails.
FileResult ReadFileList(const std::string& fileListPath, FileListLines& list);

// The file list matched against a folder: the folder's names in their order,
// each chosen when a line of the list names it (FolderNames::Find; of names
// alike, the first), and the lines that name none of them (a missing file, a
// name with a folder part), in the list's order, which no choice offers and
// which are kept as they are. Empty lines name nothing and are not kept.
struct MatchedFileList {
    std::vector<FileChoice> files;
    std::vector<FileListEntry> unmatched;
};
MatchedFileList MatchFileList(const std::vector<std::string>& names, const std::vector<FileListEntry>& lines);

// The chosen names in the given order, one per line, CR LF after each, then the
// kept lines as they were, in one encoding: a list read as UTF-8 stays UTF-8
// (its byte-order mark kept); otherwise code page 1251 when it holds every
// name, and UTF-8 when a name needs a character the code page lacks (a kept
// line then keeps its bytes where they are UTF-8, else its text).
std::string FileListBytes(const std::vector<FileChoice>& files, const std::vector<FileListEntry>& kept,
    DetectedEncoding readIn);

// Replaces the file list with the chosen names and the kept lines; a failure
// leaves the old one whole.
FileResult WriteFileList(const std::string& fileListPath, const std::vector<FileChoice>& files,
    const std::vector<FileListEntry>& kept, DetectedEncoding readIn);

} // namespace plevo
