#include "TableWriter.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#include "data/events/Color.h"
#include "data/events/EventLine.h"
#include "data/events/Settings.h"
#include "data/text/Utf8.h"
#include "data/views/GridTable.h"
#include "data/views/Views.h"

namespace plevo::query {

std::vector<std::string_view> SplitCrLf(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

Style Style::ForStandardOutput(const DisplaySettings& settings)
{
    const char* noColour = std::getenv("NO_COLOR");
    const bool colour = ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0');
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

void WriteTable(std::string& out, const GridTable& grid, const GridColumns& layout, const std::string& caption,
                const std::vector<std::string>* nameDays, const Style& style)
{
    std::vector<int> shown{layout.date};
    if (layout.elapsed >= 0)
        shown.push_back(layout.elapsed);
    shown.push_back(layout.description);

    // Widths count characters: every character of a cell takes one place on screen.
    std::vector<std::size_t> widths(shown.size(), 0);
    for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
        for (int row = 0; row < grid.RowCount(); ++row)
            widths[k] = std::max(widths[k], utf8::CountChars(TrimControls(grid.Cell(shown[k], row))));
    }
    std::size_t indent = 0;
    for (std::size_t k = 0; k + 1 < shown.size(); ++k)
        indent += widths[k] + 2;

    out += style.Bold();
    utf8::AppendPrintable(out, caption);
    out += style.Reset();
    out += "\n\n";
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::string start = row == 0 ? std::string(style.Bold()) : style.RowStart(grid.Cell(layout.marker, row));
        out += start;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::string_view cell = TrimControls(grid.Cell(shown[k], row));
            utf8::AppendPrintable(out, cell);
            if (k + 1 < shown.size())
                out.append(widths[k] - utf8::CountChars(cell) + 2, ' ');
        }
        const std::vector<std::string_view> comment = SplitCrLf(grid.Cell(layout.comment, row));
        for (std::size_t k = 1; k < comment.size(); ++k) {
            out += '\n';
            out.append(indent + 2, ' ');
            utf8::AppendPrintable(out, comment[k]);
        }
        if (!start.empty())
            out += style.Reset();
        out += '\n';
    }
    if (nameDays && !nameDays->empty()) {
        out += '\n';
        out += style.Bold();
        out += "Именинники:";
        out += style.Reset();
        out += '\n';
        for (const std::string& name : *nameDays) {
            out += "  ";
            utf8::AppendPrintable(out, TrimControls(name));
            out += '\n';
        }
    }
}

} // namespace plevo::query
