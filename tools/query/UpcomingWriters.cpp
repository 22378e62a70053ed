#include "UpcomingWriters.h"

#include <algorithm>
#include <cstdio>

#include "QueryReply.h"
#include "TsvWriter.h"
#include "data/text/Utf8.h"
#include "data/views/GridTable.h"
#include "data/views/Upcoming.h"
#include "data/views/Views.h"

namespace plevo::query {

namespace {

// "2026-12-16"
std::string IsoDate(std::chrono::year_month_day date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

} // namespace

UpcomingTsvWriter::UpcomingTsvWriter(Reply& reply) : reply_(reply)
{
    out_.reserve(2 * kFlushBytes);
}

void UpcomingTsvWriter::Day(std::chrono::year_month_day date, const GridTable& grid, const DayViewText& text)
{
    const std::string iso = IsoDate(date);
    for (int row = 1; row <= text.count; ++row) {
        // One row is sized once: a year ahead may hold millions of cells.
        std::size_t room = iso.size() + 1;
        for (int col = 0; col < grid.ColCount(); ++col)
            room += 1 + EscapedRoom(grid.Cell(col, row).size());
        const std::size_t start = out_.size();
        out_.resize(start + room);
        char* end = std::copy(iso.begin(), iso.end(), out_.data() + start);
        for (int col = 0; col < grid.ColCount(); ++col) {
            *end++ = '\t';
            end = EscapeInto(end, grid.Cell(col, row));
        }
        *end++ = '\n';
        out_.resize(static_cast<std::size_t>(end - out_.data()));
    }
    for (const std::string& name : text.nameDays) {
        names_ += iso;
        names_ += '\t';
        AppendNameDay(names_, name);
        names_ += '\n';
    }
    if (out_.size() >= kFlushBytes) {
        reply_.Write(out_);
        out_.clear();
    }
}

void UpcomingTsvWriter::Finish()
{
    out_ += "--\n";
    out_ += names_;
    reply_.Write(out_);
}

void UpcomingTableWriter::Day(std::chrono::year_month_day date, const GridTable& grid, const DayViewText& text)
{
    if (text.count == 0 && text.nameDays.empty())
        return;
    const GridColumns& layout = DayGridColumns();
    Shown& day = days_.emplace_back();
    day.heading = UpcomingHeading(date, today_);
    for (int row = 1; row <= text.count; ++row) {
        Row& r = day.rows.emplace_back();
        r.date = TrimControls(grid.Cell(layout.date, row));
        r.elapsed = TrimControls(grid.Cell(layout.elapsed, row));
        r.description = TrimControls(grid.Cell(layout.description, row));
        r.marker = grid.Cell(layout.marker, row);
        r.comment = grid.Cell(layout.comment, row);
        dateWidth_ = std::max(dateWidth_, utf8::CountChars(r.date));
        elapsedWidth_ = std::max(elapsedWidth_, utf8::CountChars(r.elapsed));
    }
    for (const std::string& name : text.nameDays) {
        const std::string_view trimmed = TrimControls(name);
        if (!trimmed.empty())
            day.names.emplace_back(trimmed);
    }
}

void UpcomingTableWriter::Finish(std::string& out) const
{
    constexpr std::size_t kIndent = 2;
    constexpr std::size_t kGap = 2;
    // Widths count characters: every character takes one place on screen.
    const std::size_t textColumn = kIndent + dateWidth_ + kGap + elapsedWidth_ + kGap;
    for (const Shown& day : days_) {
        if (&day != &days_.front())
            out += '\n';
        out += style_.Bold();
        utf8::AppendPrintable(out, day.heading);
        out += style_.Reset();
        out += '\n';
        for (const Row& row : day.rows) {
            const std::string start = style_.RowStart(row.marker);
            out += start;
            out.append(kIndent, ' ');
            utf8::AppendPrintable(out, row.date);
            out.append(dateWidth_ - utf8::CountChars(row.date) + kGap, ' ');
            utf8::AppendPrintable(out, row.elapsed);
            out.append(elapsedWidth_ - utf8::CountChars(row.elapsed) + kGap, ' ');
            utf8::AppendPrintable(out, row.description);
            // Under the text that follows the hint's "* ", as the day view puts it.
            const std::vector<std::string_view> comment = SplitCrLf(row.comment);
            for (std::size_t k = 1; k < comment.size(); ++k) {
                out += '\n';
                out.append(textColumn + kGap, ' ');
                utf8::AppendPrintable(out, comment[k]);
            }
            if (!start.empty())
                out += style_.Reset();
            out += '\n';
        }
        if (!day.names.empty()) {
            out.append(kIndent, ' ');
            out += "Именинники: ";
            for (const std::string& name : day.names) {
                if (&name != &day.names.front())
                    out += ", ";
                utf8::AppendPrintable(out, name);
            }
            out += '\n';
        }
    }
    if (days_.empty())
        out += "Событий и именин в эти дни нет.\n";
}

} // namespace plevo::query
