/*
 * Tests the quick checks that decide from a raw line whether it may be listed for a day, a year or
 * a search key. Such a check may let a line through needlessly, but a wrong "no" would lose an
 * event. The day and year tests therefore run a large set of date fields through the full parse
 * and through the quick check, and fail only where the parse finds a match that the check ruled
 * out.
 */
#include "data/Views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Cp1251.h"
#include "data/DateRules.h"
#include "data/EventLine.h"

namespace plevo {
namespace {

// Date fields of every shape the parser meets: plain and padded numbers,
// signs, hexadecimal, numbers beyond 16 bits, weekday rules right and wrong,
// empty parts, both separators, stray characters.
std::vector<std::string> DateFields()
{
    using cp1251::Lit;
    // 65542 is 65536 + 6: the parse keeps the low 16 bits, so this field means day 6 although its
    // digits do not say so.
    const std::vector<std::string> days{"",     "1",   "6",      "06",  "006", "16",     "31",  "65542",
                                        "+6",   "-6",  "$6",     "x6",  "0x6", "6x",     "60",  Lit("1вс"),
                                        Lit("5сб"), Lit("2ВС"), Lit("9пн"), "100", "abc", "6\t", Lit("0вс")};
    const std::vector<std::string> months{"", "0", "00", "6", "06", "006", "2", "8", "12", "13", "99", "+6", "$6",
                                          "6x", "100", "65542"};
    const std::vector<std::string> years{"", "0", "2003", "-44", "02003", "2003/1", "+2003", "$7D3", "2003x", "-0",
                                         "99999999999", "1", "6"};
    // A day gives 1 + 2 * 16 * (1 + 13) = 449 fields, so the 23 days give 10327.
    std::vector<std::string> fields;
    for (const std::string& day : days) {
        fields.push_back(day);
        for (const char separator : {'/', '.'}) {
            for (const std::string& month : months) {
                fields.push_back(day + separator + month);
                for (const std::string& year : years)
                    fields.push_back(day + separator + month + (separator == '/' ? '.' : '/') + year);
            }
        }
    }
    return fields;
}

TEST(ViewsQuickTests, DayTestNeverRulesOutALineOfTheDay)
{
    const std::vector<CivilDate> dates{{2003, 6, 6}, {2003, 6, 1}, {2003, 8, 10}, {2004, 2, 29}, {2003, 12, 31},
                                  {2003, 3, 31}, {2003, 6, 16}, {2003, 1, 2}};
    int listed = 0;
    int ruledOut = 0;
    for (const std::string& field : DateFields()) {
        // The bare field is tried as well, because there the date runs to the end of the line with
        // no blank behind it.
        for (const std::string& line : {field + " !text", field}) {
            const LineParts parts = SplitEventLine(line);
            for (const CivilDate& d : dates) {
                DateField date = ParseDateField(parts.dateField, static_cast<std::uint16_t>(d.Month),
                                                static_cast<std::uint16_t>(d.Year));
                // Month 0 means every month, so it takes the month asked for: "6/0" falls on 6
                // June and on 6 August.
                if (date.month == 0)
                    date.month = static_cast<std::uint16_t>(d.Month);
                // The year is left out of the comparison, since an event returns on its day each
                // year.
                const bool onTheDay = date.day == d.Day && date.month == d.Month;
                const bool may = MayListOnDay(line, d);
                listed += onTheDay;
                ruledOut += !may;
                EXPECT_TRUE(may || !onTheDay) << cp1251::ToUtf8(line) << " on " << d.Day << "." << d.Month << "."
                                              << d.Year;
            }
        }
    }
    // The test means something only if both kinds occur often.
    EXPECT_GT(listed, 500);
    EXPECT_GT(ruledOut, 10000);
}

TEST(ViewsQuickTests, YearTestNeverRulesOutALineOfTheYear)
{
    int listed = 0;
    int ruledOut = 0;
    for (const std::string& field : DateFields()) {
        const std::string line = field + " %text";
        const DateField date = ParseDateField(field, 0, 9999);
        // A parsed year of 0 stands for "no year given", so asking for year 0 has to match nothing
        // even though the numbers are equal.
        for (const int year : {2003, -44, 6, 1, 0, 9999, -9999, 2}) {
            const bool inTheYear = year != 0 && date.year == year;
            const bool may = MayListInYear(line, year);
            listed += inTheYear;
            ruledOut += !may;
            EXPECT_TRUE(may || !inTheYear) << cp1251::ToUtf8(line) << " in " << year;
        }
    }
    EXPECT_GT(listed, 500);
    EXPECT_GT(ruledOut, 10000);
}

TEST(ViewsQuickTests, KeywordTestNeedsTheKeyInTheLine)
{
    using cp1251::Lit;
    // With false the key is trimmed and put in lower case. The flag makes the comparison exact
    // when true, which is why the same key misses "Москва" two lines further down.
    const std::string key = SearchKeyOf(Lit("  МОСКВА "), false);
    EXPECT_EQ(key, Lit("москва"));
    EXPECT_TRUE(MayListForKey(Lit("1/1 %В Москве и Москва"), key, false));
    EXPECT_FALSE(MayListForKey(Lit("1/1 %Москва"), key, true));
    EXPECT_FALSE(MayListForKey(Lit("1/1 %Петербург"), key, false));
    EXPECT_FALSE(MayListForKey("1/1 %ab", "ab", true)) << "a key under three characters finds nothing";
}

} // namespace
} // namespace plevo
