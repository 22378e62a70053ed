/*
 * Turns a raw event line into what a row displays. The line is cut at its first space into date
 * field and rest; the rest begins with the marker, and its description is cut at the first "{"
 * into shown text and comment. Both cuts yield views into the caller's text, so that text must
 * outlive them, and strings are built only when the parts are written out. Show flags and colours
 * are found by looking the marker up in one constant table and then asking the display settings.
 */
#include "data/events/EventLine.h"

#include "data/events/Settings.h"

#include <algorithm>

namespace plevo {

namespace {

bool IsBlank(char c)
{
    // Without the cast, a signed char would make the bytes of UTF-8 Cyrillic negative, and they
    // would be skipped as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view SkipBlanks(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

const std::array<CategoryInfo, kCategoryCount>& Categories()
{
    // Colours are 0x00BBGGRR: 0x0000FF is red, and 0x4080FF is red 255, green 128, blue 64. The
    // markers '=' and '|' are also written out in ShownSize, AppendShown and DescriptionOfShown,
    // so a change here must be made there too.
    static const std::array<CategoryInfo, kCategoryCount> table = {{
        {EventCategory::Holyday, '!', "ShowHolyday", "Holyday", 0xFF00FF, "Праздники"},
        {EventCategory::Memory, ':', "ShowMemory", "Memory", 0x000000, "Траур"},
        {EventCategory::Event, '%', "ShowEvent", "Event", 0x008000, "Общие события"},
        {EventCategory::Birthday, '|', "ShowBirthday", "Birthday", 0x0000FF, "Дни рождения"},
        {EventCategory::Born, '=', "ShowBorn", "Born", 0xFF0000, "Родился"},
        {EventCategory::Christ, '+', "ShowChrist", "Christ", 0x4080FF, "Церковные праздники"},
        {EventCategory::Users, '*', "ShowUsers", "Users", 0x404080, "События пользователя"},
    }};
    return table;
}

std::optional<EventCategory> CategoryOfMarker(char marker)
{
    for (const CategoryInfo& info : Categories()) {
        if (info.marker == marker)
            return info.category;
    }
    return std::nullopt;
}

LineParts SplitEventLine(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {std::string_view(), SkipBlanks(line)};
    // A space at the very end is fine: substr at the line's size gives an empty rest.
    return {line.substr(0, space), SkipBlanks(line.substr(space + 1))};
}

Description SplitDescription(std::string_view text, char marker)
{
    Description d;
    SplitDescription(text, marker, d.shown, d.comment);
    return d;
}

namespace {

constexpr std::string_view kBornPrefix = "род. ";
constexpr std::string_view kBirthdayPrefix = "День рождения ";
constexpr char kBirthdaySuffix = '!';

} // namespace

namespace {

struct DescriptionParts {
    std::string_view shown;
    std::string_view comment; // from its first "{", or empty
};

DescriptionParts PartsOf(std::string_view text)
{
    // Drops the marker, whatever character it is; the guard is needed because substr(1) throws on
    // an empty text.
    const std::string_view body = SkipBlanks(text.empty() ? text : text.substr(1));
    const std::size_t brace = body.find('{');
    if (brace == std::string_view::npos)
        return {body, {}};
    return {body.substr(0, brace), body.substr(brace)};
}

// Must count exactly the bytes AppendShown writes; the 1 is the closing "!". For "Иван" with '|'
// that is 26 + 1 + 8 = 35 bytes, or 37 with a comment.
std::size_t ShownSize(const DescriptionParts& parts, char marker)
{
    return (parts.comment.empty() ? 0 : kCommentMark.size()) +
           (marker == '=' ? kBornPrefix.size() : marker == '|' ? kBirthdayPrefix.size() + 1 : 0) + parts.shown.size();
}

void AppendShown(std::string& out, const DescriptionParts& parts, char marker)
{
    if (!parts.comment.empty())
        out += kCommentMark;
    if (marker == '=') {
        out += kBornPrefix;
        out += parts.shown;
    } else if (marker == '|') {
        out += kBirthdayPrefix;
        out += parts.shown;
        out += kBirthdaySuffix;
    } else {
        out += parts.shown;
    }
}

std::size_t CommentSize(std::string_view comment)
{
    // Each "{" grows from one byte to two, so "{a{b" needs 4 + 2 = 6 bytes.
    return comment.size() + static_cast<std::size_t>(std::count(comment.begin(), comment.end(), '{'));
}

void AppendComment(std::string& out, std::string_view comment)
{
    // Each "{" becomes CR LF; the text between is copied a run at a time.
    while (!comment.empty()) {
        const std::size_t brace = comment.find('{');
        // With no brace left, the count is npos and the whole remainder is copied before the loop
        // ends.
        out.append(comment.substr(0, brace));
        if (brace == std::string_view::npos)
            break;
        out += "\r\n";
        comment.remove_prefix(brace + 1);
    }
}

} // namespace

// `text` must not view into `shown` or `comment`: both are overwritten while the parts still point
// into it.
void SplitDescription(std::string_view text, char marker, std::string& shown, std::string& comment)
{
    const DescriptionParts parts = PartsOf(text);
    // Both texts are sized exactly before they are written: a line of
    // hundreds of megabytes is then copied once, never moved to a larger
    // buffer while its old one is still held.
    comment.clear();
    if (!parts.comment.empty()) {
        comment.reserve(CommentSize(parts.comment));
        AppendComment(comment, parts.comment);
    }
    shown.clear();
    shown.reserve(ShownSize(parts, marker));
    AppendShown(shown, parts, marker);
}

void AppendShownText(std::string& out, std::string_view text, char marker)
{
    const DescriptionParts parts = PartsOf(text);
    out.reserve(out.size() + ShownSize(parts, marker));
    AppendShown(out, parts, marker);
}

void AppendCommentText(std::string& out, std::string_view text)
{
    const DescriptionParts parts = PartsOf(text);
    if (parts.comment.empty())
        return;
    out.reserve(out.size() + CommentSize(parts.comment));
    AppendComment(out, parts.comment);
}

std::string_view DescriptionOfShown(std::string_view shown, char marker)
{
    if (marker == '=' && shown.starts_with(kBornPrefix))
        return shown.substr(kBornPrefix.size());
    // The prefix ends in a space and the suffix is "!", so they cannot overlap and the length
    // subtraction cannot wrap below zero.
    if (marker == '|' && shown.starts_with(kBirthdayPrefix) && shown.ends_with(kBirthdaySuffix))
        return shown.substr(kBirthdayPrefix.size(), shown.size() - kBirthdayPrefix.size() - 1);
    return shown;
}

bool IsCategoryShown(const DisplaySettings& settings, char marker)
{
    const std::optional<EventCategory> category = CategoryOfMarker(marker);
    return category && settings.Show(*category);
}

BgrColor MarkerColor(const DisplaySettings& settings, std::string_view markerCell)
{
    // Also keeps front() from being called on an empty cell.
    if (markerCell.size() != 1)
        return kBgrBlack;
    const std::optional<EventCategory> category = CategoryOfMarker(markerCell.front());
    return category ? settings.Color(*category) : kBgrBlack;
}

} // namespace plevo
