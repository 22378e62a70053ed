/*
 * Turns a folder of event files and a saved list of names into choices, and the choices back into
 * the bytes of that list. ListEventFiles supplies sorted names, ReadFileList the saved lines, and
 * MatchFileList joins the two. WriteFileList then stores the chosen names in the order of the
 * choices, not in that of the old list. Comparisons that ignore case all rest on one bytewise
 * comparison through cp1251::ToLower.
 */
#include "data/FileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/Cp1251.h"
#include "data/TextFile.h"

namespace plevo {
namespace {

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto la = static_cast<unsigned char>(cp1251::ToLower(a[i]));
        const auto lb = static_cast<unsigned char>(cp1251::ToLower(b[i]));
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

bool MatchesEvdPattern(std::string_view name)
{
    // The length test must come first: for a name shorter than four bytes the subtraction would
    // wrap and substr would throw.
    constexpr std::string_view kExtension = ".evd";
    return name.size() >= kExtension.size()
        && EqualIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

} // namespace

bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    // Exact bytes break a tie, so "A.evd" comes before "a.evd" on every run; std::sort alone
    // promises no order for equal elements.
    if (const int c = CompareIgnoringCase(a, b))
        return c < 0;
    return a < b;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return CompareIgnoringCase(a, b) == 0;
}

std::vector<std::string> ListEventFiles(const std::string& datesDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(datesDir), ec);
    // A folder that cannot be opened leaves the iterator at its end; an error during the listing
    // ends the loop and keeps the names found so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (MatchesEvdPattern(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

FileResult ReadFileList(const std::string& fileListPath, std::vector<std::string>& lines)
{
    lines.clear();
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone counts as existing and
    // goes on to LoadStrings.
    const auto status = std::filesystem::symlink_status(std::filesystem::path(fileListPath), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    return LoadStrings(fileListPath, lines);
}

std::vector<FileChoice> MatchFileList(const std::vector<std::string>& names, const std::vector<std::string>& listLines)
{
    std::vector<FileChoice> files;
    files.reserve(names.size());
    for (const std::string& name : names)
        files.push_back({name, false});
    // Each line marks at most one file: with "A.evd" and "a.evd" present, the line "A.EVD" marks
    // only "A.evd", the first in order.
    for (const std::string& line : listLines) {
        // Where the folder holds names differing only in case, the one spelt
        // exactly as the line is meant.
        auto hit = std::find_if(files.begin(), files.end(), [&](const FileChoice& f) { return f.name == line; });
        if (hit == files.end())
            hit = std::find_if(files.begin(), files.end(), [&](const FileChoice& f) { return EqualIgnoringCase(f.name, line); });
        if (hit != files.end())
            hit->chosen = true;
    }
    return files;
}

std::string FileListBytes(const std::vector<FileChoice>& files)
{
    std::vector<std::string> chosen;
    for (const FileChoice& f : files) {
        if (f.chosen)
            chosen.push_back(f.name);
    }
    return JoinLinesCrLf(chosen);
}

FileResult WriteFileList(const std::string& fileListPath, const std::vector<FileChoice>& files)
{
    return WriteFileAtomic(fileListPath, FileListBytes(files));
}

} // namespace plevo
