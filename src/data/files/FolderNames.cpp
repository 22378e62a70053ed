/*
 * Indexes a folder's names by their bytes and by their folded text, then tries a line of the file
 * list against them from the closest match to the loosest. An index it returns is the name's
 * position in the vector given to the constructor.
 */
#include "data/files/FolderNames.h"

#include <utility>

#include "data/text/Utf8.h"

namespace plevo {

FolderNames::FolderNames(std::vector<std::string> names)
{
    names_.reserve(names.size());
    for (std::string& name : names) {
        const std::size_t index = names_.size();
        std::string text = FileNameText(name);
        // Both maps are filled before the moves below empty `name` and `text`. try_emplace keeps
        // the first index of a repeated name.
        byName_.try_emplace(name, index);
        byFolded_[utf8::Folded(text)].push_back(index);
        names_.push_back({std::move(name), std::move(text)});
    }
}

FolderNames::Found FolderNames::Find(const FileListEntry& line) const
{
    if (const auto exact = byName_.find(line.text); exact != byName_.end())
        return {NameMatch::Exact, exact->second, 1};
    if (const auto same = byName_.find(line.bytes); same != byName_.end())
        return {NameMatch::SameBytes, same->second, 1};
    const auto bucket = byFolded_.find(utf8::Folded(line.text));
    if (bucket == byFolded_.end())
        return {};
    Found sameText{NameMatch::SameText, 0, 0};
    // Every name with the same text is counted, but only the first sets the index.
    for (const std::size_t index : bucket->second) {
        if (names_[index].text == line.text && sameText.alike++ == 0)
            sameText.index = index;
    }
    if (sameText.alike > 0)
        return sameText;
    return {NameMatch::IgnoringCase, bucket->second.front(), bucket->second.size()};
}

} // namespace plevo
