#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plevo {
class GridTable;
struct GridColumns;
struct DisplaySettings;
}

// Answers for people: columns that line up, in the categories' colours on a
// terminal.
namespace plevo::query {

// The lines of a comment cell, split at CR LF; none for an empty cell.
std::vector<std::string_view> SplitCrLf(std::string_view text);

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
void WriteTable(std::string& out, const GridTable& grid, const GridColumns& layout, const std::string& caption,
                const std::vector<std::string>* nameDays, const Style& style);

} // namespace plevo::query
