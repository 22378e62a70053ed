/*
 * Lists the event files of a folder, reads the file list that says which of them are loaded, and
 * writes the user's choice back. ReadFileList parses the list's lines, MatchFileList sets them
 * against the folder's names through FolderNames, and WriteFileList joins the chosen names with
 * the unmatched lines. The encoding found on reading has to travel with the lines to the write,
 * which uses it to decide how names are encoded. Names are compared by the text they spell, so a
 * name in UTF-8 and one in code page 1251 can be equal.
 */
#include "data/files/FileList.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "data/text/Cp1251.h"
#include "data/files/FolderNames.h"
#include "data/text/Letters.h"
#include "data/files/TextFile.h"
#include "data/text/Utf8.h"

namespace plevo {
namespace {

// A name's place in the alphabetical order, one weight per character: a
// character of code page 1251 weighs its lower-case byte there, so that names
// the code page can hold keep the order they always had (ё before а, № among
// the signs); any other character comes after all of them by its folded code point.
std::u32string OrderKey(std::string_view name)
{
    // Bytes of the code page weigh at most 0xFF, so this offset puts every other character after
    // them: a folded code point 0x101 weighs 0x201.
    constexpr char32_t kBeyondCodePage = 0x100;
    const std::string text = FileNameText(name);
    std::u32string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Next also moves `i` past the character, which is why the loop has no step of its own.
        const char32_t c = utf8::Next(text, i);
        if (const std::optional<char> byte = cp1251::FromChar(c))
            key.push_back(static_cast<unsigned char>(cp1251::ToLower(*byte)));
        else
            key.push_back(kBeyondCodePage + text::FoldCase(c));
    }
    return key;
}

bool OrderedBefore(const std::u32string& keyA, std::string_view a, const std::u32string& keyB, std::string_view b)
{
    // Keys are equal for names that differ only in case or in encoding. The raw bytes then decide,
    // so the order does not depend on how the system lists the folder.
    if (keyA != keyB)
        return keyA < keyB;
    return a < b;
}

bool MatchesEvdPattern(std::string_view name)
{
    constexpr std::string_view kExtension = ".evd";
    // The length is checked first because the subtraction would wrap round for a name shorter than
    // four bytes.
    return name.size() >= kExtension.size()
        && EqualIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

// The names in the encoding given; nothing when code page 1251 cannot hold one.
std::optional<std::vector<std::string>> Encoded(const std::vector<std::string>& texts, TextEncoding encoding)
{
    std::vector<std::string> lines;
    lines.reserve(texts.size());
    for (const std::string& text : texts) {
        std::optional<std::string> bytes = EncodeText(text, encoding);
        // One name that does not fit drops the whole result, since a list half in one encoding
        // could not be read back.
        if (!bytes)
            return std::nullopt;
        lines.push_back(std::move(*bytes));
    }
    return lines;
}

} // namespace

std::string FileNameText(std::string_view name)
{
    if (utf8::Validate(name).valid)
        return std::string(name);
    return cp1251::ToUtf8(name);
}

bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    return OrderedBefore(OrderKey(a), a, OrderKey(b), b);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return utf8::Folded(FileNameText(a)) == utf8::Folded(FileNameText(b));
}

std::vector<std::string> ListEventFiles(const std::string& datesDir)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::u32string, std::string>> keyed;
    std::error_code ec;
    // If the folder cannot be opened, `ec` is set and the loop never runs. An error midway ends
    // the loop, and the names gathered so far are returned.
    fs::directory_iterator it(fs::path(datesDir), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // std::move is only a cast here: the name is emptied when the pair is built, after
        // OrderKey has read it, whichever argument is evaluated first.
        if (MatchesEvdPattern(name))
            keyed.emplace_back(OrderKey(name), std::move(name));
    }
    // The keys were made once per name above, which spares decoding both names at each comparison.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return OrderedBefore(a.first, a.second, b.first, b.second);
    });
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

std::vector<std::string> ListEventFiles(const std::string& datesDir, const std::string& sharedDatesDir)
{
    std::vector<std::string> names = ListEventFiles(datesDir);
    if (sharedDatesDir.empty() || sharedDatesDir == datesDir)
        return names;
    // Holds the user's names only and is not added to below, so two shared names that differ only
    // in case are both offered.
    std::unordered_set<std::string> own;
    for (const std::string& name : names)
        own.insert(utf8::Folded(FileNameText(name)));
    bool added = false;
    for (std::string& name : ListEventFiles(sharedDatesDir)) {
        // With "Holidays.evd" in the user's folder, a shared "holidays.evd" is skipped.
        if (own.count(utf8::Folded(FileNameText(name))) == 0) {
            names.push_back(std::move(name));
            added = true;
        }
    }
    // The user's names arrive sorted, so only added shared names call for another sort.
    if (added)
        std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
    return names;
}

DetectedEncoding ForEachFileListEntry(std::string_view bytes, const std::function<void(const FileListEntry&)>& onEntry)
{
    const DetectedEncoding encoding = DetectEncoding(bytes);
    // The mark has to go before the lines are cut, or it would become part of the first name.
    if (encoding.bom)
        bytes.remove_prefix(kUtf8Bom.size());
    // One entry is reused for all lines, so `onEntry` must copy whatever it wants to keep. The
    // text is cleared each time because AppendAsUtf8 adds to what is there.
    FileListEntry entry;
    ForEachWholeFileLine(bytes, [&](std::string_view line) {
        entry.text.clear();
        AppendAsUtf8(entry.text, line, encoding.encoding);
        entry.bytes = line;
        onEntry(entry);
    });
    return encoding;
}

FileListLines ParseFileList(std::string_view bytes)
{
    FileListLines list;
    list.encoding = ForEachFileListEntry(bytes, [&list](const FileListEntry& entry) { list.entries.push_back(entry); });
    return list;
}

FileResult ReadFileList(const std::string& fileListPath, FileListLines& list)
{
    // Emptied before anything can fail, so an early return never leaves old lines behind.
    list = {};
    std::error_code ec;
    // Looks at the name itself without following a link. A link whose target is missing is
    // therefore not taken for an absent list and goes on to ReadFileBytes.
    const auto status = std::filesystem::symlink_status(std::filesystem::path(fileListPath), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    std::string bytes;
    if (FileResult read = ReadFileBytes(fileListPath, bytes); !read)
        return read;
    list = ParseFileList(bytes);
    return {};
}

MatchedFileList MatchFileList(const std::vector<std::string>& names, const std::vector<FileListEntry>& lines)
{
    MatchedFileList matched;
    matched.files.reserve(names.size());
    for (const std::string& name : names)
        matched.files.push_back({name, false});
    // FolderNames numbers the names in the order given, so a found index is also the index in
    // `matched.files`.
    const FolderNames folder(names);
    // Several lines that name one file set the same flag, so the next write holds that name once.
    for (const FileListEntry& line : lines) {
        if (const FolderNames::Found found = folder.Find(line); found.match != NameMatch::None)
            matched.files[found.index].chosen = true;
        else if (!line.bytes.empty())
            matched.unmatched.push_back(line);
    }
    return matched;
}

std::string FileListBytes(const std::vector<FileChoice>& files, const std::vector<FileListEntry>& kept,
    DetectedEncoding readIn)
{
    std::vector<std::string> texts;
    for (const FileChoice& f : files) {
        if (f.chosen)
            texts.push_back(FileNameText(f.name));
    }
    if (readIn.encoding == TextEncoding::Cp1251) {
        // `texts` must stay unchanged by this attempt, because the UTF-8 fallback below goes on
        // with the same names.
        if (std::optional<std::vector<std::string>> lines = Encoded(texts, TextEncoding::Cp1251)) {
            for (const FileListEntry& line : kept)
                lines->push_back(line.bytes);
            return JoinLinesCrLf(*lines);
        }
        // One name needs a character the code page lacks: the whole list
        // goes over to UTF-8, as a file is in one encoding.
        readIn = {TextEncoding::Utf8, false};
        // A kept line of the single byte 0xC0 is not valid UTF-8, so its decoded text "А" is
        // written instead, as the bytes D0 90.
        for (const FileListEntry& line : kept)
            texts.push_back(utf8::Validate(line.bytes).valid ? line.bytes : line.text);
    } else {
        // In a UTF-8 list, kept lines go back byte for byte, even one that is not valid UTF-8
        // itself.
        for (const FileListEntry& line : kept)
            texts.push_back(line.bytes);
    }
    return std::string(readIn.bom ? kUtf8Bom : std::string_view()) + JoinLinesCrLf(texts);
}

FileResult WriteFileList(const std::string& fileListPath, const std::vector<FileChoice>& files,
    const std::vector<FileListEntry>& kept, DetectedEncoding readIn)
{
    return WriteFileAtomic(fileListPath, FileListBytes(files, kept, readIn));
}

} // namespace plevo
