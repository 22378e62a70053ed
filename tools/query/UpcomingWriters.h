#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "QueryReply.h"
#include "TableWriter.h"

namespace plevo {
class EventRows;
struct DayViewText;
}

// The answers of upcoming, fed day by day by the one pass over the lines.
namespace plevo::query {

// --tsv: one line per event, the date and then the cells of the day view;
// after all of them "--" and one line per name, the date and the name as the
// day view gives it. Written to the reply day by day through one buffer of
// kept memory: a year ahead may hold millions of bytes.
class UpcomingTsvWriter {
public:
    explicit UpcomingTsvWriter(Reply& reply) : stream_(reply) {}

    void Day(std::chrono::year_month_day date, const EventRows& rows, const DayViewText& text);
    void Finish();

private:
    AnswerStream stream_;
    std::string names_;
};

// For people, day by day: a heading, the rows indented under it in columns
// that line up over all the days, each comment line under its row's text,
// then the name days; days with nothing are left out. The texts of the rows
// are kept until Finish.
class UpcomingTableWriter {
public:
    UpcomingTableWriter(std::chrono::year_month_day today, const Style& style) : today_(today), style_(style) {}

    void Day(std::chrono::year_month_day date, const EventRows& rows, const DayViewText& text);
    void Finish(AnswerStream& out) const;

private:
    struct Row {
        std::string date, elapsed, marker;
        std::string description, comment; // the cells whole: the description is trimmed when written
    };
    struct Shown {
        std::string heading;
        std::vector<Row> rows;
        std::vector<std::string> names;
    };

    std::chrono::year_month_day today_;
    const Style& style_;
    std::vector<Shown> days_;
    std::size_t dateWidth_ = 0;
    std::size_t elapsedWidth_ = 0;
};

} // namespace plevo::query
