/*
 * Tests the texts made from a parsed date: the label shown to the user, the key that sorts events
 * and the phrase for the years elapsed. The three share the conventions of DateField: year 0 means
 * no year, month 0 means every month, and a negative year lies before the common era. Out-of-range
 * numbers can reach them from the parser, so they must produce some text for those too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/dates/Labels.h"

namespace plevo {
namespace {


TEST(Labels, DateLabels)
{
    EXPECT_EQ(FormatDateLabel({6, 6, 2003}), std::string("6 июн 2003"));
    EXPECT_EQ(FormatDateLabel({9, 5, 0}), std::string("9 мая"));
    EXPECT_EQ(FormatDateLabel({15, 3, -44}), std::string("15 мар -44"));
    // Month 0 has an empty name but keeps the blank before it, which leaves two blanks in front of
    // the year and one at the end without a year.
    EXPECT_EQ(FormatDateLabel({15, 0, 1990}), "15  1990");
    EXPECT_EQ(FormatDateLabel({15, 0, 0}), "15 ");
    EXPECT_EQ(FormatDateLabel({1, 12, 0}), std::string("1 дек"));
    // Months the table has no entry for.
    EXPECT_EQ(FormatDateLabel({5, 100, 1990}), "5 ? 1990");
    EXPECT_EQ(FormatDateLabel({100, 13, 0}), "100 ?");
    EXPECT_EQ(FormatDateLabel({1, 65535, 0}), "1 ?");
    // Entry 0 is the empty name, so a month number serves as the index without subtracting 1.
    ASSERT_EQ(MonthAbbrevs().size(), 13u);
    EXPECT_EQ(MonthAbbrevs()[0], "");
}

TEST(Labels, SortKeys)
{
    // The letter sets the group: a for no year, b for before the common era, c for the common era.
    // Year, month and day follow, padded to at least 4, 2 and 2 digits; larger numbers widen the
    // key, as day 100 does.
    EXPECT_EQ(MakeSortKey({6, 6, 2003}), "c20030606");
    EXPECT_EQ(MakeSortKey({9, 5, 0}), "a00000509");
    EXPECT_EQ(MakeSortKey({15, 3, -44}), "b00440315");
    EXPECT_EQ(MakeSortKey({100, 13, 2000}), "c200013100");
    EXPECT_EQ(MakeSortKey({1, 1, 12345}), "c123450101");
    // The absolute value of INT32_MIN is 2147483648, one more than a 32-bit int holds, so the sign
    // has to be removed in a wider type.
    EXPECT_EQ(MakeSortKey({1, 1, INT32_MIN}), "b21474836480101");

    // As text they order yearless events, then BC by absolute year, then AD.
    std::vector<std::string> keys = {
        MakeSortKey({1, 1, 2003}), MakeSortKey({15, 3, -500}), MakeSortKey({9, 5, 0}),
        MakeSortKey({15, 3, -44}), MakeSortKey({31, 12, 1999}), MakeSortKey({1, 1, 0}),
    };
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{MakeSortKey({1, 1, 0}), MakeSortKey({9, 5, 0}), MakeSortKey({15, 3, -44}),
                                              MakeSortKey({15, 3, -500}), MakeSortKey({31, 12, 1999}),
                                              MakeSortKey({1, 1, 2003})}));
    // Text order matches the order of the years only up to 9999: with five digits c12345 is
    // compared with c2000 digit by digit, and 1 comes before 2.
    EXPECT_LT(MakeSortKey({1, 1, 12345}), MakeSortKey({1, 1, 2000}));
}

TEST(Labels, ElapsedYearsPluralForms)
{
    struct Case {
        int diff;
        const char* text;
    };
    // The last digit chooses the form, except that 11 to 14 take "лет" in any hundred: 21 is "год"
    // but 111 is "лет". The sign of a future event does not affect the choice.
    const Case cases[] = {
        {1, "1 год"}, {2, "2 года"}, {4, "4 года"}, {5, "5 лет"}, {11, "11 лет"}, {14, "14 лет"},
        {20, "20 лет"}, {21, "21 год"}, {22, "22 года"}, {25, "25 лет"}, {100, "100 лет"},
        {101, "101 год"}, {111, "111 лет"}, {112, "112 лет"}, {121, "121 год"}, {1001, "1001 год"},
        {-3, "-3 года"}, {-1, "-1 год"}, {-11, "-11 лет"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElapsedYearsText(2003 - c.diff, 2003), std::string(c.text)) << c.diff;
    EXPECT_EQ(ElapsedYearsText(2003, 2003), std::string("сегодня"));
    EXPECT_EQ(ElapsedYearsText(0, 2003), "***");
    // 9999 + 2147483648 - 1 = 2147493646 is beyond 32 bits, so the difference needs a wider type.
    EXPECT_EQ(ElapsedYearsText(INT32_MIN, 9999), std::string("2147493646 лет"));
}

// The era has no year 0: from 1 BC to AD 1 is one year.
TEST(Labels, ElapsedYearsBeforeTheCommonEraSkipTheYearZero)
{
    // With the missing year taken off, -44 to 2027 is 2027 + 44 - 1 = 2070 years.
    struct Case {
        int eventYear;
        int chosenYear;
        const char* text;
    } const cases[] = {
        {-44, 2027, "2070 лет"}, {-44, 2003, "2046 лет"}, {-1, 1, "1 год"},  {-1, 2, "2 года"},
        {-2, 1, "2 года"},       {-9999, 9999, "19997 лет"},                 {-1, 9999, "9999 лет"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElapsedYearsText(c.eventYear, c.chosenYear), std::string(c.text)) << c.eventYear << " " << c.chosenYear;
}

} // namespace
} // namespace plevo
