#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/files/FileList.h"

namespace plevo {

// How closely a name of a folder answers a line of the file list, from no
// match to the very bytes of the line's text.
enum class NameMatch {
    None,
    IgnoringCase, // the same text regardless of letter case
    SameText,     // the same text in other bytes: a name kept on disk in code page 1251
    SameBytes,    // the line's own bytes: a line in another encoding than the rest of its list
    Exact,        // the line's text, byte for byte
};

// The names of one folder, looked up by the lines of a file list: the one
// rule for which file a line names, shared by the loader and the settings
// dialog.
class FolderNames {
public:
    explicit FolderNames(std::vector<std::string> names);

    const std::string& Name(std::size_t i) const { return names_[i].name; }

    // The closest name to the line: `index` is the first of the names that
    // match it that closely, and `alike` how many do (names that differ only
    // in letter case may all match a line regardless of case).
    struct Found {
        NameMatch match = NameMatch::None;
        std::size_t index = 0;
        std::size_t alike = 0;
    };
    Found Find(const FileListEntry& line) const;

private:
    struct Spelt {
        std::string name; // bytes, as the folder holds it
        std::string text; // FileNameText(name)
    };
    std::vector<Spelt> names_;
    std::unordered_map<std::string, std::size_t> byName_;                 // first of each name
    std::unordered_map<std::string, std::vector<std::size_t>> byFolded_; // by folded text, in order
};

} // namespace plevo
