#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plevo {
class EventRows;
struct GridColumns;
struct DisplaySettings;
}

// Answers for people: columns that line up, in the categories' colours on a
// terminal.
namespace plevo::query {

class AnswerStream;

// Hands `onLine` the lines of a comment cell after its first (the cell
// starts with a line break, and its lines are parted by CR LF), one by one:
// a comment of millions of lines is never listed whole.
template <class OnLine>
void ForEachCommentLine(std::string_view cell, OnLine&& onLine)
{
    std::size_t end = cell.find("\r\n");
    while (end != std::string_view::npos) {
        cell.remove_prefix(end + 2);
        end = cell.find("\r\n");
        onLine(cell.substr(0, end));
    }
}

struct Style {
    bool colour = false;
    const DisplaySettings* settings = nullptr;

    // Colours on a terminal unless NO_COLOR is set; plain when piped or redirected.
    static Style ForStandardOutput(const DisplaySettings& settings);

    // The row's category colour, as the grid draws it; black, the grid's own
    // text colour, stays the terminal's own so that it shows on a dark screen.
    std::string RowStart(std::string_view marker) const;
    std::string_view Bold() const { return colour ? "\x1b[1m" : ""; }
    std::string_view Reset() const { return colour ? "\x1b[0m" : ""; }
};

// day, year and search: the caption, the shown columns with each comment line
// indented under its row, and the name days when given.
void WriteTable(AnswerStream& out, const EventRows& grid, const GridColumns& layout, const std::string& caption,
                const std::vector<std::string>* nameDays, const Style& style);

} // namespace plevo::query
