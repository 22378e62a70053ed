/*
 * Checks the conversions between calendar dates and day-count serials, and the month, weekday and
 * grid-offset arithmetic built on them. Tables of literal dates fix known results, and loops then
 * check relations over many months. Input that forms no date, or a step that leaves the years 1 to
 * 9999, must throw InvalidDateError. The tests share no state, so their order does not matter.
 */
#include "controls/calendar/CalendarDates.h"
#include "controls/calendar/InvalidDateError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace plevo {
namespace {

TEST(CalendarDates, SerialsCountDaysFromTheLastDaysOf1899)
{
    struct Case {
        int y, m, d;
        double serial;
    };
    // From 2 on 1 January 1900, 31 days of January and 28 of February lead to 61 on 1 March, so
    // 1900 is no leap year. Dates before 30 December 1899 have negative serials.
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
        {2003, 6, 1, 37773}, {2004, 2, 29, 38046}, {1, 1, 1, kFirstSerial}, {9999, 12, 31, kLastSerial},
        {1800, 1, 1, -36522},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateToSerial({c.y, c.m, c.d}), c.serial) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(SerialToDate(c.serial), (CivilDate{c.y, c.m, c.d})) << c.serial;
    }
    // Serial 2 was a Monday, and the serials of the calendar's years run on
    // from day to day.
    EXPECT_EQ(WeekdayOf(DaysOfSerial(2)), 2);
    // The last year reached is 9992, so the day after its December is still a valid date.
    for (int y = 1; y <= 9999; y += 97)
        for (int m = 1; m <= 12; ++m) {
            const double last = DateToSerial({y, m, MonthLength(y, m)});
            EXPECT_EQ(SerialToDate(last + 1), CivilOf(DaysOf({y, m, MonthLength(y, m)}) + std::chrono::days{1}));
        }
}

TEST(CalendarDates, TimeOfDayIsDropped)
{
    // Serial 5 is 4 January 1900, as 1 January is 2. Below zero, -1.5 must give day -1; rounding
    // down would give -2, a day too early.
    EXPECT_EQ(SerialToDate(5.75), (CivilDate{1900, 1, 4}));
    // Before the epoch the fraction is a time of the same day.
    EXPECT_EQ(SerialToDate(-1.5), (CivilDate{1899, 12, 29}));
}

TEST(CalendarDates, PartsThatFormNoDateFail)
{
    const CivilDate bad[] = {{2003, 2, 29}, {2003, 4, 31}, {2003, 13, 1}, {2003, 0, 1},
                             {2003, 1, 0}, {0, 1, 1}, {10000, 1, 1}, {1900, 2, 29}};
    for (const CivilDate& d : bad)
        EXPECT_THROW(DateToSerial(d), InvalidDateError) << d.Year << "-" << d.Month;
    // EXPECT_THROW checks only the type, so the exception is caught here to compare the parts it
    // carries.
    try {
        DateToSerial({2005, 2, 29});
        FAIL();
    } catch (const InvalidDateError& e) {
        EXPECT_EQ(e.Year(), 2005);
        EXPECT_EQ(e.Month(), 2);
        EXPECT_EQ(e.Day(), 29);
    }
    EXPECT_THROW(SerialToDate(kLastSerial + 1), InvalidDateError);
    // NaN compares false with both limits, so a plain test for "too low or too high" would let it
    // through.
    EXPECT_THROW(SerialToDate(std::numeric_limits<double>::quiet_NaN()), InvalidDateError);
}

TEST(CalendarDates, AddMonthsKeepsTheDayOrLowersItToTheMonthLength)
{
    struct Case {
        CivilDate from;
        int n;
        CivilDate to;
    };
    // The -29 case crosses several years: 28 months back from May 2003 is January 2001, one more
    // is December 2000.
    const Case cases[] = {
        {{2004, 1, 31}, +1, {2004, 2, 29}}, {{2003, 1, 31}, +1, {2003, 2, 28}},
        {{2003, 3, 31}, -1, {2003, 2, 28}}, {{2004, 3, 31}, -1, {2004, 2, 29}},
        {{2003, 1, 15}, -1, {2002, 12, 15}}, {{2003, 12, 15}, +1, {2004, 1, 15}},
        {{2003, 3, 31}, +1, {2003, 4, 30}}, {{2003, 5, 10}, -29, {2000, 12, 10}},
        {{2003, 5, 10}, 24, {2005, 5, 10}},
    };
    for (const Case& c : cases) {
        const double from = DateToSerial(c.from);
        EXPECT_EQ(SerialToDate(AddMonths(from, c.n)), c.to) << c.from.Year << "-" << c.from.Month << " " << c.n;
    }
    EXPECT_THROW(AddMonths(DateToSerial({9999, 12, 1}), 1), InvalidDateError);
    EXPECT_THROW(AddMonths(DateToSerial({1, 1, 1}), -1), InvalidDateError);
}

TEST(CalendarDates, FirstCellOffsetIsNeverZero)
{
    // Weekdays count from Sunday as 1, so Sunday with Monday first gives (1 - 2 + 7) % 7 = 6. A
    // result of 0 becomes 7, which leaves a full row before day 1.
    EXPECT_EQ(FirstCellOffset(2003, 6, 2), 6);  // 1 June 2003 is a Sunday, Monday first
    EXPECT_EQ(FirstCellOffset(2003, 9, 2), 7);  // 1 September 2003 is a Monday
    EXPECT_EQ(FirstCellOffset(2003, 6, 1), 7);  // Sunday first
    EXPECT_EQ(FirstCellOffset(2003, 6, 7), 1);  // Saturday first
    for (int first = 1; first <= 7; ++first)
        for (int m = 1; m <= 12; ++m) {
            const int offset = FirstCellOffset(2003, m, first);
            EXPECT_GE(offset, 1);
            EXPECT_LE(offset, 7);
            // The cell after the offset shows day 1, which stands in the column of its weekday.
            EXPECT_EQ((first - 1 + offset) % 7 + 1, WeekdayOf(CivilDate{2003, m, 1}));
        }
}

TEST(CalendarDates, LocaleDigitMapsToTheSameDay)
{
    const TDayOfWeek days[] = {TDayOfWeek::dwMonday, TDayOfWeek::dwTuesday, TDayOfWeek::dwWednesday,
                               TDayOfWeek::dwThursday, TDayOfWeek::dwFriday, TDayOfWeek::dwSaturday,
                               TDayOfWeek::dwSunday};
    // Sunday comes last by locale digit but is number 1 here, so digit 6 pairs with 1.
    const int numbers[] = {2, 3, 4, 5, 6, 7, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(LocaleFirstDayOfWeek(std::string(1, char('0' + i))), days[i]);
        EXPECT_EQ(FirstDayNumberOf(days[i]), numbers[i]);
    }
    // Empty text, a digit above 6 and text longer than one character fall back to Monday.
    EXPECT_EQ(LocaleFirstDayOfWeek(""), TDayOfWeek::dwMonday);
    EXPECT_EQ(LocaleFirstDayOfWeek("7"), TDayOfWeek::dwMonday);
    EXPECT_EQ(LocaleFirstDayOfWeek("12"), TDayOfWeek::dwMonday);
}

} // namespace
} // namespace plevo
