#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plevo {
class EventRows;
}

// Answers for scripts (--tsv): UTF-8 text with "\\", TAB, CR and LF escaped.
namespace plevo::query {

class AnswerStream;

// Two bytes per byte at most, and room for the last four-byte store.
constexpr std::size_t EscapedRoom(std::size_t textBytes) { return textBytes * 2 + 4; }

// Writes the escaped text at `end`, which has room for EscapedRoom bytes;
// gives the new end.
char* EscapeInto(char* end, std::string_view text);
// The same for a text followed by sixteen bytes that may be read, with
// sixteen bytes more of room: its end is read sixteen bytes at a time too.
char* EscapeReadablePastInto(char* end, std::string_view text);

void AppendEscaped(std::string& out, std::string_view text);

// A name day as a script reads it, escaped: the name without the blanks
// around it, such as the one that parts the first name of a line from the
// date field (the window's box shows " Симеон").
void AppendNameDay(std::string& out, std::string_view name);

// One line of a row's cells parted by TAB, after `lead` and a TAB when
// `lead` is not empty.
void WriteTsvRow(AnswerStream& out, const EventRows& rows, int row, std::string_view lead);

// day, year and search: the caption, one line per row below the header with
// every cell, and for day "--" and the name days.
void WriteTsv(AnswerStream& out, const EventRows& rows, const std::string& caption,
              const std::vector<std::string>* nameDays);

} // namespace plevo::query
