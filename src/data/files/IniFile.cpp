/*
 * Keeps an INI file in memory as its lines and scans them anew for each read. A write replaces or
 * inserts a single line, so comments, order and lines it does not understand survive, and nothing
 * reaches the disk until Save. The integer and boolean methods go through ReadString and
 * WriteString, which share one way of finding a section and a key.
 */
#include "data/files/IniFile.h"

#include <cerrno>
#include <sys/stat.h>

#include "data/text/Cp1251.h"
#include "data/text/IntParse.h"
#include "data/text/TextEncoding.h"
#include "data/files/TextFile.h"

namespace plevo {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Lower-casing works byte for byte, so names of different lengths cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (cp1251::ToLower(a[i]) != cp1251::ToLower(b[i]))
            return false;
    }
    return true;
}

// The name of a section line "[name]", nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    // Without a "]" the rest of the line is the name, so "[Main" opens the section "Main". Text
    // after the bracket is ignored.
    const std::size_t close = line.find(']');
    return Trim(line.substr(0, close));
}

// Both fields are views into the line that was parsed and must not outlive it or a change to it.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// A "key=value" line; comments and lines without "=" hold no key.
std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';')
        return std::nullopt;
    // The first "=" divides the line: "a=b=c" has the key "a" and the value "b=c".
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // Trimmed before the quotes are dropped, so spaces inside them stay part of the value.
    std::string_view value = Trim(trimmed.substr(eq + 1));
    // The profile format drops one pair of quotes around a value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return KeyLine{Trim(trimmed.substr(0, eq)), value};
}

// Index of the first line of the first section of that name, or npos; `end`
// receives the index just past its last line.
std::size_t FindSection(const std::vector<std::string>& lines, std::string_view section, std::size_t* end)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name || !SameName(*name, section))
            continue;
        std::size_t j = i + 1;
        // A section runs to the next section line or the end of the file; blank lines and comments
        // in between belong to it.
        while (j < lines.size() && !SectionName(lines[j]))
            ++j;
        if (end)
            *end = j;
        return i;
    }
    return std::string::npos;
}

} // namespace

IniFile::IniFile(std::string_view bytes)
{
    // A file saved with a byte-order mark keeps it, but it is no part of the
    // first section's name.
    bom_ = StartsWithBom(bytes);
    if (bom_)
        bytes.remove_prefix(kUtf8Bom.size());
    ForEachWholeFileLine(bytes, [&](std::string_view line) { lines_.emplace_back(line); });
}

FileResult IniFile::Load(const std::string& path, IniFile& ini)
{
    // Cleared first, so a failed load leaves no settings of an earlier file.
    ini = IniFile();
    struct stat st {};
    // Only a missing file reads as empty settings. Any other failure of stat falls through to
    // ReadFileBytes. As stat follows links, a link to a missing file counts as missing too.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    std::string bytes;
    if (FileResult read = ReadFileBytes(path, bytes); !read)
        return read;
    ini = IniFile(bytes);
    return {};
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const
{
    std::size_t end = 0;
    const std::size_t begin = FindSection(lines_, section, &end);
    if (begin == std::string::npos)
        return std::nullopt;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const auto kv = ParseKeyLine(lines_[i]);
        // The first of repeated keys wins, the same one that WriteString replaces.
        if (kv && SameName(kv->key, key))
            return std::string(kv->value);
    }
    return std::nullopt;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const
{
    const std::optional<std::string> value = ReadString(section, key);
    if (!value)
        return def;
    std::string text = *value;
    // A hexadecimal "0x1F" is passed to StrToInt as "$1F". A bare "0x" has no digits and is passed
    // on unchanged.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.substr(2);
    return StrToInt(text).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any number but zero is true, and a value that StrToInt does not accept gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;

    std::size_t end = 0;
    const std::size_t begin = FindSection(lines_, section, &end);
    if (begin == std::string::npos) {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
        return;
    }
    // Starting at the section line puts the first key of an empty section right below its heading.
    std::size_t lastKey = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const auto kv = ParseKeyLine(lines_[i]);
        if (!kv)
            continue;
        if (SameName(kv->key, key)) {
            // The whole line is replaced, so spaces around the "=" and quotes in the old line are
            // not kept.
            lines_[i] = std::move(line);
            return;
        }
        // With "[A]" at 4, "x=1" at 5, a blank line at 6 and "[B]" at 7, `lastKey` ends as 5 and
        // the new key is inserted at 6.
        lastKey = i;
    }
    // A new key goes after the section's last key, before the blank lines
    // and comments that lead to the next section.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::ToBytes() const
{
    // Lines are held without their breaks, so a file read with lone LF is written with CR LF.
    return bom_ ? std::string(kUtf8Bom) + JoinLinesCrLf(lines_) : JoinLinesCrLf(lines_);
}

FileResult IniFile::Save(const std::string& path) const
{
    return WriteFileAtomic(path, ToBytes());
}

} // namespace plevo
