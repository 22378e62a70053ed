/*
 * Runs plevo-query as a separate process and checks what its upcoming command prints, what it says
 * on standard error and its exit status. Two tests take the sample data and build the expected
 * text by asking the day command once for each date of the window, so both commands are held to
 * the same rows. Another writes small data files around today's date and checks the layout for
 * people line by line. The last gives wrong arguments and wants status 2 with a fitting message.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "QueryFolder.h"

namespace {

using namespace std::chrono;
using plevo::test::QueryFolder;
using plevo::test::QueryOutcome;

std::string Iso(year_month_day date)
{
    // A date with a four-digit year takes ten characters and the terminator; snprintf cuts longer
    // text instead of running past the array.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Blank lines inside the text are kept, and the newline at its end adds no line: "a\n\nb\n" gives
// three lines, the second empty. Tests that index lines must count the blank ones.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The row that stands for "nothing listed": no category mark in its fourth cell.
bool IsNoDataRow(const std::string& tsvRow)
{
    // Each read replaces the cell, so after four passes it holds the fourth one: "a\tb\t\td"
    // leaves "d", and "a\tb\t\t\te" leaves it empty.
    std::istringstream cells(tsvRow);
    std::string cell;
    for (int col = 0; col < 4; ++col)
        std::getline(cells, cell, '\t');
    return cell.empty();
}

// Characters before a byte offset of UTF-8 text: the column a terminal shows it in.
std::size_t ColumnOf(const std::string& line, std::size_t offset)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted. In "да." the full stop
    // is at byte 4 but in column 2.
    std::size_t column = 0;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i)
        column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    return column;
}

year_month_day LocalToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 mean January 2027.
    return year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
           day{static_cast<unsigned>(local.tm_mday)};
}

class UpcomingQuery : public QueryFolder {
protected:
    void UseSampleData()
    {
        const std::filesystem::path sample = std::filesystem::path(PLEVO_SOURCE_DIR) / "sample";
        // SetUp left this folder empty, and remove throws on a folder that holds anything. So this
        // helper has to run before a test writes files of its own.
        std::filesystem::remove(dir / "dates");
        std::filesystem::copy(sample / "dates", dir / "dates", std::filesystem::copy_options::recursive);
        for (const char* file : {"evdfile.ini", "names.inf"})
            std::filesystem::copy_file(sample / file, dir / file);
    }

    // What `day` answers for each day of the window, in the layout of
    // `upcoming --tsv`: the rows with the date in front, then "--" and the
    // names with the date in front.
    std::string UnionOfDays(year_month_day first, int following)
    {
        // Names are gathered apart from the rows because upcoming prints the rows of the whole
        // window first and the names of the whole window after them.
        std::string rows, names;
        // The first day is not among the following ones: 0 asks for one day, 45 for 46 days.
        for (int offset = 0; offset <= following; ++offset) {
            const std::string date = Iso(sys_days(first) + days(offset));
            const QueryOutcome r = Run({"--tsv", "day", date});
            EXPECT_EQ(r.status, 0) << r.err;
            const std::vector<std::string> lines = SplitLines(r.out);
            bool inNames = false;
            // The first line of each day's answer is skipped. The "--" switches from rows to names
            // for that day only, as the flag starts anew with the next date.
            for (std::size_t i = 1; i < lines.size(); ++i) {
                if (lines[i] == "--")
                    inNames = true;
                else if (inNames)
                    names += date + "\t" + lines[i] + "\n";
                else if (!IsNoDataRow(lines[i]))
                    rows += date + "\t" + lines[i] + "\n";
            }
        }
        // The separator is expected even when the window has no rows or no names.
        return rows + "--\n" + names;
    }
};

struct WindowRow {
    const char* name;
    year_month_day first;
    int following;
};

TEST_F(UpcomingQuery, SampleDataGiveTheRowsOfTheDayViewOfEachDay)
{
    UseSampleData();
    // The first window ends on 3 February 2028, the second on 3 March 2028 with 29 February as its
    // tenth day.
    const WindowRow windows[] = {
        {"across the year end into January's weekday rules", 2027y / December / 20, 45},
        {"across 29 February of a leap year", 2028y / February / 20, 12},
    };
    for (const WindowRow& w : windows) {
        const QueryOutcome r = Run({"--tsv", "upcoming", std::to_string(w.following), "--from", Iso(w.first)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, UnionOfDays(w.first, w.following)) << w.name;
    }
}

// Without --from the window has to start today, so a single day answer for the local date is the
// whole expected text.
TEST_F(UpcomingQuery, ZeroDaysAheadIsTodaysDayView)
{
    UseSampleData();
    const year_month_day today = LocalToday();
    const QueryOutcome r = Run({"--tsv", "upcoming", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, UnionOfDays(today, 0));
}

TEST_F(UpcomingQuery, DaysAreHeadedForPeopleAndEmptyDaysLeftOut)
{
    // The dates are counted from today because the run below gives no --from. Offsets 0, 1 and 2
    // fall inside the window of three days ahead, offset 4 outside it, and offset 3 has no entry,
    // so it must get no heading.
    const year_month_day today = LocalToday();
    // Writes day/month without leading zeros, such as 5/1; sys_days carries an offset over the end
    // of a month or year.
    const auto field = [&](int offset) {
        const year_month_day date = sys_days(today) + days(offset);
        return std::to_string(static_cast<unsigned>(date.day())) + "/" +
               std::to_string(static_cast<unsigned>(date.month()));
    };
    WriteCp1251("dates/events.evd", {
                                        field(0) + " !Праздник сегодня",
                                        field(1) + "/1990 =Кто-то{старый стиль",
                                        field(4) + " %Через четыре дня",
                                    });
    WriteCp1251("evdfile.ini", {"events.evd"});
    WriteCp1251("names.inf", {field(2) + " Иван,Мария"});

    const QueryOutcome r = Run({"upcoming", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    // Stops the test here on a wrong count, since the checks below read up to index 8.
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_EQ(lines[0].rfind("Сегодня, ", 0), 0u) << lines[0];
    EXPECT_NE(lines[1].find("***"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Праздник сегодня"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[3].rfind("Завтра, ", 0), 0u) << lines[3];
    EXPECT_NE(lines[4].find("* род. Кто-то"), std::string::npos) << lines[4];
    // Spaces are one byte each, so the left side is already a column. The text before "род." may
    // hold longer characters, so its byte offset has to be converted.
    EXPECT_EQ(lines[5].find_first_not_of(' '), ColumnOf(lines[4], lines[4].find("род.")))
        << "the comment stands under the text after the hint's \"* \", as in the day view";
    EXPECT_EQ(lines[5].substr(lines[5].find_first_not_of(' ')), "старый стиль");
    EXPECT_EQ(lines[8], "  Именинники: Иван, Мария");
    EXPECT_EQ(r.out.find("Через четыре дня"), std::string::npos) << "the fourth day lies beyond the window";

    const QueryOutcome none = Run({"upcoming", "0", "--from", "2027-01-05"});
    EXPECT_EQ(none.out, "Событий и именин в эти дни нет.\n");
}

// No data files are written, so the status and message must come from the arguments alone. 2027 is
// not a leap year, which makes 2027-02-29 a date that does not exist.
TEST_F(UpcomingQuery, WrongArgumentsAreUsageErrors)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"more than a year", {"upcoming", "367"}, "неверное число дней \"367\""},
        {"no number", {"upcoming", "x"}, "неверное число дней \"x\""},
        {"two numbers", {"upcoming", "1", "2"}, "upcoming принимает одно число дней"},
        {"a day no month has", {"upcoming", "--from", "2027-02-29"}, "в этом месяце нет такого дня"},
        {"a year for from", {"upcoming", "--from", "2027"}, "неверная дата \"2027\""},
        {"to belongs to ics", {"upcoming", "--to", "2030"}, "--to, --names и --alarm бывают только у ics"},
        {"from is not for day", {"day", "--from", "2027-01-01"}, "--from бывает только у upcoming, ics и publish"},
    };
    for (const auto& c : cases) {
        const QueryOutcome r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

} // namespace
