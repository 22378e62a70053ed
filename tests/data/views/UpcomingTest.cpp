/*
 * Checks the list of coming days against the day view, which serves as the measure: each day that
 * ShowUpcomingDays hands to its callback must equal what ShowDayEvents builds for that date alone.
 * EveryForm supplies event lines of many date shapes, and the windows cross month ends, a year end
 * and a leap day. Further tests cover the single grid that FillUpcomingGrid makes of all days, the
 * end of the calendar, and the heading of a day.
 */
#include "data/views/Upcoming.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/views/GridTable.h"
#include "data/events/Settings.h"

namespace plevo {
namespace {

using namespace std::chrono;

// Every row of the grid, the header and the no-data row included, as its cells joined by "|".
std::vector<std::string> Rows(const GridTable& grid)
{
    std::vector<std::string> rows;
    for (int row = 0; row < grid.RowCount(); ++row) {
        std::string text;
        // The bar stands between cells only, so six columns give five bars and empty cells at the
        // end stay visible.
        for (int col = 0; col < grid.ColCount(); ++col)
            text += (col ? "|" : "") + std::string(grid.Cell(col, row));
        rows.push_back(text);
    }
    return rows;
}

// Lines of every date form around the windows below: fixed days near month
// and year ends, 29 February, every month, weekday rules of one month and of
// every month, years before, at and after the window, the odd numbers the
// field reads its own way, and lines that fall on no day.
LineList EveryForm()
{
    const char* const weekdays[] = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
    const char markers[] = "!:%|=+*";
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 random(20270101);
    LineList store;
    const auto add = [&](const std::string& field) {
        const char marker = markers[random() % 7];
        // The running number makes each text unique, so a lost, doubled or exchanged line shows in
        // the compared rows.
        std::string line = std::string(field) + " " + marker + std::string("Событие ") + std::to_string(store.size());
        if (random() % 3 == 0)
            line += std::string("{комментарий");
        store.push_back(line);
    };
    // Months 0 and 13 and day 0 are included on purpose: such lines must be treated alike by the
    // window and by the day view.
    for (int month = 0; month <= 13; ++month) {
        for (int day : {0, 1, 2, 15, 28, 29, 30, 31}) {
            add(std::to_string(day) + "/" + std::to_string(month));
            add(std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(1900 + random() % 200));
        }
        // Month 0 leaves the part after the slash empty, which makes the weekday rule one of every
        // month.
        for (int n = 0; n <= 6; ++n)
            add(std::to_string(n) + weekdays[random() % 7] + "/" + (month ? std::to_string(month) : ""));
    }
    // 65542 is 65536 + 6 and 65548 is 65536 + 12, both beyond sixteen bits. The Easter offsets
    // reach from inside the year to well over a year away.
    for (const char* odd : {"29/2/2027", "29/2/2028", "31/12/2026", "1/1/2028", "15.03.-44", "6/6/20000", "$A/1",
                            "65542/1", "1/65548", "5сб/2/2029", "2хх/1", "31/4", "сегодня", "1/1/x", "Пасха",
                            "Пасха+49", "Пасха-400", "Пасха+300", "Пасха+400", "Easter+1", "Пасха+x"})
        add(odd);
    add("1/1");
    add("1/1"); // a second line on the same day
    return store;
}

// The first day is not counted in following, so a window holds following + 1 days.
struct WindowCase {
    const char* name;
    year_month_day first;
    int following;
};

// The same start and length in February end on 12 March in 2027 but on 11 March in 2028. The
// longest window runs from 31 January 2027 to 1 February 2028, so it holds some calendar days
// twice.
const WindowCase kWindows[] = {
    {"a week across the year end", 2026y / December / 28, 7},
    {"today only", 2027y / March / 31, 0},
    {"a month across February of a common year", 2027y / February / 10, 30},
    {"a month across February of a leap year", 2028y / February / 10, 30},
    {"the longest window, from the last day of January", 2027y / January / 31, 366},
    {"a weekday rule in the next month", 2027y / April / 25, 14},
};

class UpcomingDays : public ::testing::TestWithParam<WindowCase> {};

// The days ahead are the day view of each day, whatever the settings.
TEST_P(UpcomingDays, AreTheDayViewOfEachDay)
{
    const WindowCase& c = GetParam();
    const LineList store = EveryForm();
    LineList names;
    for (const char* line : {"1/1 Иван,Мария", "29/2 Касьян", "1вс/ Ежемесячный", "2вс/0 Второй", "31/0 Никогда",
                             "28/2/2050 Год,не,важен"})
        names.push_back(std::string(line));
    DisplaySettings defaults;
    DisplaySettings futureAndHidden;
    futureAndHidden.ShowFutureEvent = true;
    futureAndHidden.Show(EventCategory::Born) = false;

    const DayWindow window(c.first, c.following);
    ASSERT_EQ(window.DayCount(), c.following + 1);
    for (const DisplaySettings& settings : {defaults, futureAndHidden}) {
        // Only the lines that pass MayList go to the function under test, while the expected view
        // gets the whole store. A line wrongly ruled out would therefore be missing from a day's
        // rows. The total is still taken from the whole store, as the day view has it.
        LineList part; // what a reader keeps: the lines the window may list
        for (std::size_t i = 0; i < store.size(); ++i) {
            if (window.MayList(store[i]))
                part.push_back(store[i]);
        }
        int listed = 0;
        int offset = 0;
        ShowUpcomingDays(part, TotalEventCount(store), names, settings, window,
                         [&](year_month_day date, const GridTable& grid, const DayViewText& text) {
                             // Counting from the first day proves that the days come in order and
                             // without gaps, also when nothing falls on them. Adding to sys_days
                             // carries over month and year ends.
                             EXPECT_EQ(date, year_month_day(sys_days(c.first) + days(offset)));
                             GridTable expectedGrid;
                             const DayViewText expected = ShowDayEvents(expectedGrid, store, names, settings, CivilOf(date));
                             const std::string where = std::string(c.name) + ", day " + std::to_string(offset);
                             EXPECT_EQ(Rows(grid), Rows(expectedGrid)) << where;
                             EXPECT_EQ(std::string(text.caption), std::string(expected.caption)) << where;
                             EXPECT_EQ(text.nameDays, expected.nameDays) << where;
                             EXPECT_EQ(text.count, expected.count) << where;
                             listed += expected.count;
                             ++offset;
                         });
        // The checks inside the callback prove nothing if it is not called, so the number of calls
        // is compared here, and the next line makes sure that events were listed at all.
        EXPECT_EQ(offset, window.DayCount()) << c.name;
        EXPECT_GT(listed, 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, UpcomingDays, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "today
                             // only" becomes today_only. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The window's list of the coming days: a heading, the day's rows and its
// name days for each day that has any, nothing for the others.
TEST(UpcomingGrid, HeadsEachDayWithSomethingAndSaysWhenNoDayHasAnything)
{
    LineList store;
    for (const char* line : {"31/12 !Новый год на пороге", "1.1.1990 %Событие{комментарий", "2/1 *Своё", "5/1 :Далеко"})
        store.push_back(std::string(line));
    LineList names;
    for (const char* line : {"1/1 Иван,Мария", "3/1 Пётр", "3/1 "})
        names.push_back(std::string(line));
    const year_month_day today = 2026y / December / 31;
    // The window covers 31 December to 3 January, so the line for 5 January stays out. The second
    // "3/1" line carries no name and must add nothing.
    const DayWindow window(today, 3);
    GridTable grid;
    const std::vector<UpcomingRow> rows =
        FillUpcomingGrid(grid, store, TotalEventCount(store), names, DisplaySettings{}, window, today);

    using Kind = UpcomingRow::Kind;
    // The returned rows do not count the grid's header: entry i describes grid row i + 1, so the
    // events at entries 1, 3 and 6 are grid rows 2, 4 and 7.
    const std::vector<std::pair<Kind, year_month_day>> kinds = {
        {Kind::Heading, today},       {Kind::Event, today},
        {Kind::Heading, 2027y / 1 / 1}, {Kind::Event, 2027y / 1 / 1}, {Kind::NameDays, 2027y / 1 / 1},
        {Kind::Heading, 2027y / 1 / 2}, {Kind::Event, 2027y / 1 / 2},
        {Kind::Heading, 2027y / 1 / 3}, {Kind::NameDays, 2027y / 1 / 3},
    };
    ASSERT_EQ(rows.size(), kinds.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, kinds[i].first) << i;
        EXPECT_EQ(rows[i].date, kinds[i].second) << i;
    }
    // The event rows are copied from the grid itself, so this comparison settles only the
    // headings, the name days and the number of rows. The loop after it compares those three with
    // row 1 of the single day's view.
    const std::vector<std::string> expected = {
        " Дата| Прошло| Описание|||",
        "||Сегодня, четверг, 31 декабря 2026|||",
        Rows(grid)[2], // the day view's own row, checked below
        "||Завтра, пятница, 1 января 2027|||",
        Rows(grid)[4],
        "||Именинники: Иван, Мария|||",
        "||суббота, 2 января 2027|||",
        Rows(grid)[7],
        "||воскресенье, 3 января 2027|||",
        "||Именинники: Пётр|||",
    };
    EXPECT_EQ(Rows(grid), expected);
    for (const auto& [row, date] : {std::pair{2, today}, {4, 2027y / 1 / 1}, {7, 2027y / 1 / 2}}) {
        GridTable day;
        ShowDayEvents(day, store, names, DisplaySettings{}, CivilOf(date));
        EXPECT_EQ(Rows(grid)[static_cast<std::size_t>(row)], Rows(day)[1]) << row;
    }

    // The same grid is filled again, so its ten earlier rows have to give way to the header and
    // one message row.
    const DayWindow empty(2027y / March / 1, 2);
    const std::vector<UpcomingRow> none =
        FillUpcomingGrid(grid, store, TotalEventCount(store), names, DisplaySettings{}, empty, 2027y / March / 1);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].kind, Kind::Nothing);
    EXPECT_EQ(Rows(grid), (std::vector<std::string>{" Дата| Прошло| Описание|||",
                                                    "||Событий и именин в эти дни нет.|||"}));
}

TEST(DayWindow, EndsWithTheCalendar)
{
    const DayWindow window(9999y / December / 1, DayWindow::kMaxFollowing);
    // The window is cut at the last date of year 9999 whatever length was asked for. Day counts
    // from 0, so day 30 is the 31st.
    EXPECT_EQ(window.DayCount(), 31);
    EXPECT_EQ(window.Day(30), 9999y / December / 31);
}

TEST(UpcomingHeading, NamesTodayAndTomorrowThenTheWeekday)
{
    const year_month_day today = 2026y / December / 31;
    // The words for today and tomorrow depend on the distance in days, not on the month or year: 1
    // January 2027 is still tomorrow. Later and earlier dates start with the weekday in small
    // letters.
    struct Row {
        const char* name;
        year_month_day date;
        const char* heading;
    } const rows[] = {
        {"today", today, "Сегодня, четверг, 31 декабря 2026"},
        {"tomorrow, in the next year", 2027y / January / 1, "Завтра, пятница, 1 января 2027"},
        {"the day after", 2027y / January / 2, "суббота, 2 января 2027"},
        {"yesterday has no word", 2026y / December / 30, "среда, 30 декабря 2026"},
        {"May in the genitive", 2027y / May / 9, "воскресенье, 9 мая 2027"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(UpcomingHeading(row.date, today)), row.heading) << row.name;
}

} // namespace
} // namespace plevo
