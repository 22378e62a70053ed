#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/files/FileResult.h"

// Dates of other programs as event lines: birthdays from contact files
// (vCard), events from calendar files (iCalendar) and from calendar(1) files.
// What a line cannot say is left out and counted by its reason, never
// approximated.
namespace plevo {

class KnownEvents;

struct ImportOptions {
    // The marker of every line that is no birthday and whose source names no marker of ours.
    char category = '%';
};

// The lines made so far and what was left out.
class ImportOutput {
public:
    // An event line (UTF-8, no line break in it).
    void Add(std::string_view line);
    // Something left out, by its reason ("нет даты").
    void Skip(std::string_view reason, std::int64_t count = 1);
    // From now on a line whose event `known` knows is left out ("уже есть"),
    // and every line added is known to it; nullptr: every line is added.
    void LeaveOutKnown(KnownEvents* known) { known_ = known; }

    // The lines, each ending in LF.
    const std::string& Lines() const { return lines_; }
    std::int64_t ImportedCount() const { return imported_; }
    std::int64_t SkippedCount() const;
    // Reasons in the order they were first met, with their counts.
    const std::vector<std::pair<std::string, std::int64_t>>& Skipped() const { return skipped_; }

    // "импортировано 3, пропущено 2 (нет даты: 1, неверная дата: 1)".
    std::string Summary() const;

    // Hands on the lines and forgets them (the counts stay).
    std::string TakeLines();

private:
    KnownEvents* known_ = nullptr;
    std::string lines_;
    std::int64_t imported_ = 0;
    std::vector<std::pair<std::string, std::int64_t>> skipped_;
};

enum class ImportKind { VCard, ICalendar, CalendarFile };

// By the content: a first line BEGIN:VCARD or BEGIN:VCALENDAR, anything else
// a calendar(1) file.
ImportKind KindOfImport(std::string_view bytes);

// The lines of one file's bytes, whatever its kind.
void ImportBytes(std::string_view bytes, const ImportOptions& options, ImportOutput& output);

void ImportVCards(std::string_view bytes, const ImportOptions& options, ImportOutput& output);
void ImportICalendar(std::string_view bytes, const ImportOptions& options, ImportOutput& output);
void ImportCalendarFile(std::string_view bytes, const ImportOptions& options, ImportOutput& output);

// The date field of a day: "12.06.1985" with a year, "12/6" without (year 0).
std::string DateFieldOf(int year, int month, int day);

// Text of another program made fit for one event line: line breaks and the
// other control characters but TAB become spaces, "{" (which starts a
// comment) "(", a byte of no UTF-8 character U+FFFD, blanks at either end go.
std::string LineText(std::string_view text);
// The same without dropping blanks: for text that was a line's already.
std::string OneLineText(std::string_view text);

// The events a user already has, by date and description: the date fields
// are compared by what they mean ("12/6" and "12.06" are the same), the
// descriptions (the text before the first "{") as they are.
class KnownEvents {
public:
    // Every line of the event file, or of every *.evd file in the folder.
    FileResult Load(const std::string& fileOrFolder);
    // Whether the line's date and description are known; the line is known from now on.
    bool Knows(std::string_view line);
    bool Empty() const { return keys_.empty(); }

private:
    void AddLine(std::string_view line);
    std::unordered_set<std::string> keys_;
};

} // namespace plevo
