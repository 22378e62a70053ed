/*
 * Lays out the rows of one view as aligned text. A first pass over the cells measures the columns
 * to be padded, and a second writes the rows through the stream's buffer, with the comment lines
 * placed under the last column. Style settles the question of colour once: without it the escape
 * sequences come out empty, so coloured and plain output share the same writing code.
 */
#include "TableWriter.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#include "QueryReply.h"
#include "data/events/Color.h"
#include "data/events/EventLine.h"
#include "data/events/Settings.h"
#include "data/text/Utf8.h"
#include "data/views/EventRows.h"
#include "data/views/Views.h"

namespace plevo::query {

Style Style::ForStandardOutput(const DisplaySettings& settings)
{
    // A NO_COLOR that is set but empty counts as unset here.
    const char* noColour = std::getenv("NO_COLOR");
    const bool colour = ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0');
    // Only the address is kept, so the settings must outlive the Style.
    return Style{colour, &settings};
}

std::string Style::RowStart(std::string_view marker) const
{
    if (!colour)
        return {};
    const RgbColor rgb = RgbOf(MarkerColor(*settings, marker));
    if (rgb == RgbOf(kBgrBlack))
        return {};
    return "\x1b[38;2;" + std::to_string(rgb.red) + ";" + std::to_string(rgb.green) + ";" +
           std::to_string(rgb.blue) + "m";
}

void WriteTable(AnswerStream& stream, const EventRows& grid, const GridColumns& layout, const std::string& caption,
                const std::vector<std::string>* nameDays, const Style& style)
{
    std::vector<int> shown{layout.date};
    if (layout.elapsed >= 0)
        shown.push_back(layout.elapsed);
    shown.push_back(layout.description);

    // Widths count characters: every character of a cell takes one place on screen.
    std::vector<std::size_t> widths(shown.size(), 0);
    // The last column is not measured: nothing follows it, so it needs no padding.
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
        for (int row = 0; row < grid.RowCount(); ++row)
            widths[k] = std::max(widths[k], utf8::CountChars(TrimControls(grid.Cell(shown[k], row))));
    }
    std::size_t indent = 0;
    for (std::size_t k = 0; k + 1 < shown.size(); ++k)
        indent += widths[k] + 2;

    std::string& out = stream.Out();
    out += style.Bold();
    utf8::AppendPrintable(out, caption);
    out += style.Reset();
    out += "\n\n";
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::string start = row == 0 ? std::string(style.Bold()) : style.RowStart(grid.Cell(layout.marker, row));
        out += start;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            // Trimmed exactly as in the measuring pass, so a cell never counts more characters
            // than its width; otherwise the unsigned subtraction below would wrap. A cell of 8
            // characters in a width of 10 is followed by 10 - 8 + 2 = 4 blanks.
            const std::string_view cell = TrimControls(grid.Cell(shown[k], row));
            stream.Append(cell, utf8::AppendPrintable);
            if (k + 1 < shown.size())
                out.append(widths[k] - utf8::CountChars(cell) + 2, ' ');
        }
        ForEachCommentLine(grid.Cell(layout.comment, row), [&](std::string_view line) {
            out += '\n';
            // With widths 10 and 5 the indent is 12 + 7 = 19, so a comment line starts after 21
            // blanks, two deeper than the description.
            out.append(indent + 2, ' ');
            stream.Append(line, utf8::AppendPrintable);
            stream.Flush();
        });
        if (!start.empty())
            out += style.Reset();
        out += '\n';
        stream.Flush();
    }
    if (nameDays && !nameDays->empty()) {
        out += '\n';
        out += style.Bold();
        out += "Именинники:";
        out += style.Reset();
        out += '\n';
        for (const std::string& name : *nameDays) {
            out += "  ";
            stream.Append(TrimControls(name), utf8::AppendPrintable);
            out += '\n';
            stream.Flush();
        }
    }
}

} // namespace plevo::query
