#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/events/Color.h"

namespace plevo {

struct DisplaySettings;

// The seven categories, keyed by the marker character after the date field.
// The enumerators bear the names of the categories' colour keys.
enum class EventCategory { Holyday, Memory, Event, Birthday, Born, Christ, Users };
inline constexpr int kCategoryCount = 7;

struct CategoryInfo {
    EventCategory category;
    char marker;
    const char* showKey;    // key in [ShowDates]
    const char* colorKey;   // key in [ColorDates]
    BgrColor defaultColor;
    const char* caption;    // UTF-8, as the settings dialog shows it
};

// In the order of the settings file and of the settings dialog.
const std::array<CategoryInfo, kCategoryCount>& Categories();
std::optional<EventCategory> CategoryOfMarker(char marker);

// An event line split at its first space: the date field before it, and the
// rest after it with leading characters of code 32 or less removed. A line
// without a space has an empty date field and is all rest.
struct LineParts {
    std::string_view dateField;
    std::string_view rest;
    bool hasMarker() const { return !rest.empty(); }
    char marker() const { return rest.empty() ? '\0' : rest.front(); }
};
LineParts SplitEventLine(std::string_view line);

// What the shown text of a line with a comment begins with: it tells that the
// row's hint holds more.
inline constexpr std::string_view kCommentMark = "* ";

// The shown text and the comment of the rest of a line. The comment is empty
// or starts with CR LF; each "{" of it starts a line.
struct Description {
    std::string shown;
    std::string comment;
};
Description SplitDescription(std::string_view text, char marker);
// The same into `shown` and `comment`, whose texts are replaced but keep their memory.
void SplitDescription(std::string_view text, char marker, std::string& shown, std::string& comment);
// Each of the two appended to `out`.
void AppendShownText(std::string& out, std::string_view text, char marker);
void AppendCommentText(std::string& out, std::string_view text);

// The description a shown text (without the comment's mark) was made from:
// the shown text without what the marker adds ("День рождения …!", "род. …").
std::string_view DescriptionOfShown(std::string_view shown, char marker);

// The show flag of the marker's category; false for a character that is no marker.
bool IsCategoryShown(const DisplaySettings& settings, char marker);

// The text colour of a row by the whole text of its marker cell: only a single
// marker character names a category; anything else, the empty text included,
// is black.
BgrColor MarkerColor(const DisplaySettings& settings, std::string_view markerCell);

} // namespace plevo
