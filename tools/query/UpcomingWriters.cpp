/*
 * Turns the days handed to Day, one call each, into one answer that Finish completes. The script
 * writer sends event rows on at once and holds back only the name lines, since these must follow
 * the rows of all the days. The table writer instead copies the texts and writes nothing before
 * Finish, because its column widths are known only after the last day. Both therefore need every
 * Day call made before Finish, and the table writer leaves finishing the stream to its caller.
 */
#include "UpcomingWriters.h"

#include <algorithm>
#include <cstdio>

#include "QueryReply.h"
#include "TsvWriter.h"
#include "data/text/Utf8.h"
#include "data/views/EventRows.h"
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

void UpcomingTsvWriter::Day(std::chrono::year_month_day date, const EventRows& rows, const DayViewText& text)
{
    const std::string iso = IsoDate(date);
    // Row 0 is the header, so events run from 1 to the count. A day with a count of 0 writes no
    // line, whatever else the grid holds.
    for (int row = 1; row <= text.count; ++row)
        WriteTsvRow(stream_, rows, row, iso);
    for (const std::string& name : text.nameDays) {
        names_ += iso;
        names_ += '\t';
        AppendNameDay(names_, name);
        names_ += '\n';
    }
}

void UpcomingTsvWriter::Finish()
{
    // Written even when no names were gathered, so a script always finds the end of the events.
    stream_.Out() += "--\n";
    // The names were escaped when Day gathered them, so they are copied as they are; escaping
    // again would double their backslashes.
    stream_.Append(names_, [](std::string& out, std::string_view piece) { out += piece; });
    stream_.Finish();
}

void UpcomingTableWriter::Day(std::chrono::year_month_day date, const EventRows& grid, const DayViewText& text)
{
    // Returning before a day is added keeps the list free of empty days, which lets Finish take an
    // empty list to mean that nothing was found.
    if (text.count == 0 && text.nameDays.empty())
        return;
    const GridColumns& layout = DayGridColumns();
    Shown& day = days_.emplace_back();
    day.heading = UpcomingHeading(date, today_);
    for (int row = 1; row <= text.count; ++row) {
        Row& r = day.rows.emplace_back();
        r.date = TrimControls(grid.Cell(layout.date, row));
        r.elapsed = TrimControls(grid.Cell(layout.elapsed, row));
        r.marker = grid.Cell(layout.marker, row);
        r.description = grid.Cell(layout.description, row);
        r.comment = grid.Cell(layout.comment, row);
        // The maximum runs over all days, not just this one, and is taken from the stored, trimmed
        // text that Finish later pads.
        dateWidth_ = std::max(dateWidth_, utf8::CountChars(r.date));
        elapsedWidth_ = std::max(elapsedWidth_, utf8::CountChars(r.elapsed));
    }
    for (const std::string& name : text.nameDays) {
        const std::string_view trimmed = TrimControls(name);
        if (!trimmed.empty())
            day.names.emplace_back(trimmed);
    }
}

void UpcomingTableWriter::Finish(AnswerStream& stream) const
{
    constexpr std::size_t kIndent = 2;
    constexpr std::size_t kGap = 2;
    // Widths count characters: every character takes one place on screen.
    const std::size_t textColumn = kIndent + dateWidth_ + kGap + elapsedWidth_ + kGap;
    std::string& out = stream.Out();
    for (const Shown& day : days_) {
        // Comparing addresses finds the first day without an index; it works because the loop goes
        // by reference and not by copy.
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
            // Cannot wrap below zero, since Day took the width as the maximum over these same
            // strings. A width of 10 and a date of 8 characters give 2 + 2 = 4 blanks.
            out.append(dateWidth_ - utf8::CountChars(row.date) + kGap, ' ');
            utf8::AppendPrintable(out, row.elapsed);
            out.append(elapsedWidth_ - utf8::CountChars(row.elapsed) + kGap, ' ');
            stream.Append(TrimControls(row.description), utf8::AppendPrintable);
            // Under the text that follows the hint's "* ", as the day view puts it.
            ForEachCommentLine(row.comment, [&](std::string_view line) {
                out += '\n';
                // With widths 10 and 5 the text column is 2 + 10 + 2 + 5 + 2 = 21, so comment
                // lines start after 23 blanks.
                out.append(textColumn + kGap, ' ');
                stream.Append(line, utf8::AppendPrintable);
                stream.Flush();
            });
            if (!start.empty())
                out += style_.Reset();
            out += '\n';
            stream.Flush();
        }
        if (!day.names.empty()) {
            out.append(kIndent, ' ');
            out += "Именинники: ";
            for (const std::string& name : day.names) {
                if (&name != &day.names.front())
                    out += ", ";
                stream.Append(name, utf8::AppendPrintable);
            }
            out += '\n';
            stream.Flush();
        }
    }
    if (days_.empty())
        out += "Событий и именин в эти дни нет.\n";
}

} // namespace plevo::query
