/*
 * Tests the calendar arithmetic for the years 1 to 9999: month lengths, the conversion between
 * dates and day counts, weekdays, weekday rules, week numbers and Easter. Hand-picked tables pin
 * the edge cases, and sweeps over long ranges compare the results with an independent source: the
 * C library, chrono's own weekday or python3-dateutil. The sweeps use ASSERT so that one
 * systematic error stops the test at its first date instead of printing thousands of failures.
 * CivilDate lists year, month, day in that order.
 */
#include "data/dates/CivilDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace plevo {
namespace {

namespace c = std::chrono;

// The C library's own calendar, an oracle independent of <chrono>: the date
// that `days` since 1970-01-01 is, normalised by timegm and read by gmtime.
std::tm CLibraryDate(c::sys_days days)
{
    // Noon keeps the time well inside its day, also for the negative counts before 1970: day -1
    // gives -86400 + 43200 = -43200, which is 31 December 1969 at 12:00.
    const std::time_t t = static_cast<std::time_t>(days.time_since_epoch().count()) * 86400 + 12 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// Whether the C library keeps 29 February of `year` in February.
bool CLibraryHasLeapDay(int year)
{
    std::tm tm{};
    // A std::tm counts years from 1900 and months from 0, so month 1 is February.
    tm.tm_year = year - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 29;
    tm.tm_hour = 12;
    const std::time_t t = timegm(&tm);
    std::tm normal{};
    gmtime_r(&t, &normal);
    // timegm carries a day the month lacks into the next one: 29 February 2003 becomes 1 March,
    // month 2, and the answer is false.
    return normal.tm_mon == 1;
}

TEST(CivilDate, MonthLengthsFollowTheGregorianLeapRule)
{
    struct Case {
        const char* name;
        int year, month, length;
    };
    // A month outside 1 to 12 has length 0, so a loop or comparison over its days finds none.
    const Case cases[] = {
        {"January", 2003, 1, 31},
        {"April", 2003, 4, 30},
        {"February of a common year", 2003, 2, 28},
        {"February of a year divisible by 4", 2004, 2, 29},
        {"February of a century year", 1900, 2, 28},
        {"February of a year divisible by 400", 2000, 2, 29},
        {"March after a leap day", 2004, 3, 31},
        {"the last month of the calendar", 9999, 12, 31},
        {"February of the first year", 1, 2, 28},
        {"month 0 is no month", 2003, 0, 0},
        {"month 13 is no month", 2003, 13, 0},
    };
    for (const Case& t : cases)
        EXPECT_EQ(MonthLength(t.year, t.month), t.length) << t.name;
    for (int year = kMinCivilYear; year <= kMaxCivilYear; ++year) {
        ASSERT_EQ(IsLeapYear(year), CLibraryHasLeapDay(year)) << year;
        ASSERT_EQ(MonthLength(year, 2), IsLeapYear(year) ? 29 : 28) << year;
    }
}

TEST(CivilDate, ValidDatesAreTheDaysOfTheYearsOneTo9999)
{
    struct Case {
        const char* name;
        CivilDate date;
        bool valid;
    };
    // The invalid cases lie one step outside a limit, and the century case shows that the day is
    // checked against the leap rule of its own year.
    const Case cases[] = {
        {"an ordinary day", {2003, 6, 6}, true},
        {"the first day", {1, 1, 1}, true},
        {"the last day", {9999, 12, 31}, true},
        {"a leap day", {2004, 2, 29}, true},
        {"29 February of a common year", {2003, 2, 29}, false},
        {"29 February of a century year", {1900, 2, 29}, false},
        {"day 31 of a 30-day month", {2003, 4, 31}, false},
        {"day 0", {2003, 1, 0}, false},
        {"month 0", {2003, 0, 1}, false},
        {"month 13", {2003, 13, 1}, false},
        {"year 0", {0, 1, 1}, false},
        {"year 10000", {10000, 1, 1}, false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(IsValidDate(t.date), t.valid) << t.name;
}

// Every day of the years 1 to 9999 is the day after the one before: the days
// run on without a gap or a repeat, and each goes to its date and back.
TEST(CivilDate, DaysAndDatesGoThereAndBack)
{
    const c::sys_days first = DaysOf({1, 1, 1});
    const c::sys_days last = DaysOf({9999, 12, 31});
    CivilDate previous = CivilOf(first);
    // The parentheses are needed because the macro would otherwise split its arguments at the
    // commas between the braces.
    ASSERT_EQ(previous, (CivilDate{1, 1, 1}));
    // This walks 3652058 steps, one for each day after the first.
    for (c::sys_days day = first + c::days{1}; day <= last; day += c::days{1}) {
        const CivilDate date = CivilOf(day);
        const bool nextDay = date.Year == previous.Year && date.Month == previous.Month && date.Day == previous.Day + 1;
        // A new month may begin only after the last day of the old one. 28 February to 1 March
        // passes in 2003, where the month has 28 days, and would fail in 2004, where it has 29.
        const bool nextMonth = date.Day == 1 && previous.Day == MonthLength(previous.Year, previous.Month)
                               && ((date.Year == previous.Year && date.Month == previous.Month + 1)
                                   || (date.Year == previous.Year + 1 && date.Month == 1 && previous.Month == 12));
        ASSERT_TRUE(nextDay || nextMonth) << date.Year << "-" << date.Month << "-" << date.Day;
        ASSERT_EQ(DaysOf(date), day);
        previous = date;
    }
    // The loop would pass without a single step if the two limits were wrong, so the date it ended
    // on is checked too.
    EXPECT_EQ(previous, (CivilDate{9999, 12, 31}));
}

// DaysOf takes a day outside its month and counts on from the first: 32 January is 31 days after 1
// January, hence 1 February. Day 0 is the day before the first, which gives the last day of the
// previous month. IsValidDate refuses such dates, so a caller that must reject them has to ask it
// first.
TEST(CivilDate, DaysBeyondTheMonthCarryIntoTheNeighbouringMonths)
{
    EXPECT_EQ(CivilOf(DaysOf({2003, 1, 32})), (CivilDate{2003, 2, 1}));
    EXPECT_EQ(CivilOf(DaysOf({2003, 3, 0})), (CivilDate{2003, 2, 28}));
    EXPECT_EQ(CivilOf(DaysOf({2004, 3, 0})), (CivilDate{2004, 2, 29}));
    EXPECT_EQ(CivilOf(DaysOf({2003, 12, 32})), (CivilDate{2004, 1, 1}));
}

TEST(CivilDate, WeekdaysRunFromSundayOneAndAgreeWithTheCLibrary)
{
    struct Case {
        const char* name;
        CivilDate date;
        int weekday;
    };
    const Case cases[] = {
        {"1 January 1900, a Monday", {1900, 1, 1}, 2},
        {"1 June 2003, a Sunday", {2003, 6, 1}, kSunday},
        {"7 June 2003, a Saturday", {2003, 6, 7}, kSaturday},
        {"29 December 1899, a Friday", {1899, 12, 29}, 6},
        {"1 January of year 1, a Monday in the proleptic calendar", {1, 1, 1}, 2},
        {"31 December 9999, a Friday", {9999, 12, 31}, 6},
    };
    for (const Case& t : cases)
        EXPECT_EQ(WeekdayOf(t.date), t.weekday) << t.name;
    // A step of 1013 days samples about 3600 dates quickly. 1013 leaves 5 when divided by 7, so
    // successive samples move through all the weekdays.
    for (c::sys_days day = DaysOf({1, 1, 1}); day <= DaysOf({9999, 12, 31}); day += c::days{1013}) {
        const std::tm tm = CLibraryDate(day);
        const CivilDate date = CivilOf(day);
        // tm_wday runs from 0 for Sunday while weekdays here run from 1, hence the 1 added.
        ASSERT_EQ(WeekdayOf(day), tm.tm_wday + 1) << date.Year << "-" << date.Month << "-" << date.Day;
        ASSERT_EQ(date, (CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}));
    }
}

TEST(NthWeekdayInMonth, GivesTheDaysOfTheWeekdayRules)
{
    struct Case {
        const char* name;
        int year, month, n, weekday, day;
    };
    // n from 1 to 4 counts from the start of the month and 5 means the last one, whether that is
    // the fourth or the fifth. The Sundays of March 2003 are 2, 9, 16, 23 and 30, so n = 5 gives
    // 30. Arguments out of range give 0, which is no day of any month.
    const Case cases[] = {
        {"second Sunday of August 2003", 2003, 8, 2, kSunday, 10},
        {"last Saturday of May 2003, the last day itself", 2003, 5, 5, kSaturday, 31},
        {"last Monday of March 2003", 2003, 3, 5, 2, 31},
        {"last Sunday of March 2003", 2003, 3, 5, kSunday, 30},
        {"first Sunday of July 2003", 2003, 7, 1, kSunday, 6},
        {"fourth Saturday of February 2004", 2004, 2, 4, kSaturday, 28},
        {"last Sunday of a leap February", 2004, 2, 5, kSunday, 29},
        {"n = 0 is no rule", 2003, 5, 0, 2, 0},
        {"n = 6 is no rule", 2003, 5, 6, 2, 0},
        {"month 0", 2003, 0, 1, kSunday, 0},
        {"month 13", 2003, 13, 1, kSunday, 0},
        {"weekday 0", 2003, 5, 1, 0, 0},
        {"weekday 10", 2003, 5, 5, 10, 0},
    };
    for (const Case& t : cases)
        EXPECT_EQ(NthWeekdayInMonth(t.year, t.month, t.n, t.weekday), t.day) << t.name;
}

// Every rule of whole years around leap and century boundaries, against
// counting the days of the month one by one with chrono's weekday.
TEST(NthWeekdayInMonth, AgreesWithCountingTheDaysOfTheMonth)
{
    // The list has common centuries (1900, 2100), leap centuries (1600, 2000), ordinary years and
    // both ends of the calendar.
    for (const int y : {1, 1600, 1899, 1900, 2000, 2003, 2024, 2100, 9999}) {
        for (int m = 1; m <= 12; ++m) {
            for (int weekday = 1; weekday <= 7; ++weekday) {
                std::vector<int> days; // the days of that weekday, in order
                for (int d = 1; d <= MonthLength(y, m); ++d) {
                    const c::weekday wd{c::sys_days{c::year{y} / c::month{unsigned(m)} / c::day{unsigned(d)}}};
                    // c_encoding gives 0 for Sunday, so it needs the same shift by one.
                    if (int(wd.c_encoding()) + 1 == weekday)
                        days.push_back(d);
                }
                // A month has at least 28 days and so at least four of each weekday. This also
                // guards the indexing below, which reads entries 0 to 3.
                ASSERT_GE(days.size(), 4u);
                for (int n = 1; n <= 4; ++n)
                    ASSERT_EQ(NthWeekdayInMonth(y, m, n, weekday), days[std::size_t(n - 1)])
                        << y << "-" << m << " n=" << n << " weekday=" << weekday;
                ASSERT_EQ(NthWeekdayInMonth(y, m, 5, weekday), days.back()) << y << "-" << m << " last " << weekday;
            }
        }
    }
}

TEST(WeekNumber, RowsByTheFirstDayOfTheWeek)
{
    struct Case {
        const char* name;
        CivilDate rowStart;
        int firstDay;
        int week;
    };
    // A week belongs to the year that holds at least four of its days. The week from Sunday 29
    // December 2002 has four days in 2003 and is week 1; the one from Saturday 28 December has
    // only three and stays week 53 of 2002.
    const Case cases[] = {
        {"Monday first, the week of 1 January 2003", {2002, 12, 30}, 2, 1},
        {"Monday first, a December week that is week 1", {2003, 12, 29}, 2, 1},
        {"Monday first, the first Monday of 2005", {2005, 1, 3}, 2, 1},
        {"Monday first, week 53 of 2004", {2004, 12, 27}, 2, 53},
        {"Monday first, the second week", {2003, 1, 6}, 2, 2},
        {"Monday first, late May", {2003, 5, 26}, 2, 22},
        {"Sunday first, 1 January on place 3", {2002, 12, 29}, kSunday, 1},
        {"Saturday first, the last week of the year before", {2002, 12, 28}, kSaturday, 53},
        {"Saturday first, the first week", {2003, 1, 4}, kSaturday, 1},
    };
    for (const Case& t : cases) {
        // WeekNumber expects the first day of a row, so the table is checked first: a date on
        // another weekday would make the expected number meaningless.
        ASSERT_EQ(WeekdayOf(t.rowStart), t.firstDay) << t.name;
        EXPECT_EQ(WeekNumber(DaysOf(t.rowStart), t.firstDay), t.week) << t.name;
    }
}

TEST(WeekNumber, MondayWeeksAgreeWithIso8601OfTheCLibrary)
{
    // Every Monday from 1901 to 2100, against strftime's %V.
    for (c::sys_days monday = DaysOf({1901, 1, 7}); monday < DaysOf({2100, 12, 31}); monday += c::days{7}) {
        const std::tm tm = CLibraryDate(monday);
        char text[8];
        // %V is worked out from the year, the weekday and the day of the year, which gmtime_r has
        // filled in. It writes two digits, and atoi reads "01" as 1.
        std::strftime(text, sizeof text, "%V", &tm);
        const CivilDate d = CivilOf(monday);
        ASSERT_EQ(WeekNumber(monday, 2), std::atoi(text)) << d.Year << "-" << d.Month << "-" << d.Day;
    }
}

TEST(EasterOf, KnownDates)
{
    struct Case {
        const char* name;
        int year;
        EasterKind kind;
        CivilDate easter;
    };
    // Orthodox Easter is reckoned in the Julian calendar but given here as a Gregorian date, so
    // the two kinds can lie weeks apart, as 31 March and 5 May 2024 do, or fall together, as in
    // 2025.
    const Case cases[] = {
        {"Orthodox 2024", 2024, EasterKind::Orthodox, {2024, 5, 5}},
        {"Orthodox 2025, shared with the Western", 2025, EasterKind::Orthodox, {2025, 4, 20}},
        {"Western 2025, shared with the Orthodox", 2025, EasterKind::Western, {2025, 4, 20}},
        {"Orthodox 2026", 2026, EasterKind::Orthodox, {2026, 4, 12}},
        {"Orthodox 2027", 2027, EasterKind::Orthodox, {2027, 5, 2}},
        {"Western 2024", 2024, EasterKind::Western, {2024, 3, 31}},
        {"Western 2026", 2026, EasterKind::Western, {2026, 4, 5}},
        {"Western 2285, the earliest day, 22 March", 2285, EasterKind::Western, {2285, 3, 22}},
        {"Western 2038, the latest day, 25 April", 2038, EasterKind::Western, {2038, 4, 25}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(CivilOf(EasterOf(t.year, t.kind)), t.easter) << t.name;
}

// Every year 1..9999 has its Easters on Sundays of that year, the Western one
// between 22 March and 25 April.
TEST(EasterOf, EveryYearHasASundayInSpring)
{
    for (int year = kMinCivilYear; year <= kMaxCivilYear; ++year) {
        const c::sys_days western = EasterOf(year, EasterKind::Western);
        const c::sys_days orthodox = EasterOf(year, EasterKind::Orthodox);
        ASSERT_EQ(WeekdayOf(western), kSunday) << year;
        ASSERT_EQ(WeekdayOf(orthodox), kSunday) << year;
        // These limits are Gregorian dates, so they hold for the Western Easter even in the years
        // before that calendar was introduced.
        ASSERT_GE(western, DaysOf({year, 3, 22})) << year;
        ASSERT_LE(western, DaysOf({year, 4, 25})) << year;
        // No fixed limits are possible for the Orthodox date, because the Julian calendar drifts
        // against the Gregorian one: 13 days today, 73 by the year 9999. Only the year itself is
        // checked.
        ASSERT_EQ(CivilOf(orthodox).Year, year) << year;
    }
}

// Against Debian's python3-dateutil (dateutil.easter), the years it covers.
TEST(EasterOf, AgreesWithDateutilFrom1583To4099)
{
    // Standard error goes into the same pipe, so a missing Python module arrives as a line that
    // sscanf cannot read and appears in the failure message. Python's range leaves out its end, so
    // 4099 is the last year.
    const char* script = "/usr/bin/python3 -c '"
                         "from dateutil.easter import easter, EASTER_ORTHODOX, EASTER_WESTERN\n"
                         "for y in range(1583, 4100):\n"
                         "    o, w = easter(y, EASTER_ORTHODOX), easter(y, EASTER_WESTERN)\n"
                         "    print(y, o.month, o.day, w.month, w.day)' 2>&1";
    FILE* pipe = popen(script, "r");
    ASSERT_NE(pipe, nullptr);
    int compared = 0;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        int year = 0, om = 0, od = 0, wm = 0, wd = 0;
        ASSERT_EQ(std::sscanf(line, "%d %d %d %d %d", &year, &om, &od, &wm, &wd), 5) << "python3-dateutil: " << line;
        ASSERT_EQ(CivilOf(EasterOf(year, EasterKind::Orthodox)), (CivilDate{year, om, od})) << year;
        ASSERT_EQ(CivilOf(EasterOf(year, EasterKind::Western)), (CivilDate{year, wm, wd})) << year;
        ++compared;
    }
    // pclose returns the exit status of the command, which catches a script that fails after
    // printing good lines.
    EXPECT_EQ(pclose(pipe), 0);
    // The loop compares whatever arrives, so only the count of 2517 years shows that the output
    // was complete.
    EXPECT_EQ(compared, 4099 - 1583 + 1);
}

} // namespace
} // namespace plevo
