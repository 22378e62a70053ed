#include "data/views/Views.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/views/Upcoming.h"

namespace plevo {
namespace {

// Date fields of every shape the parser meets: plain and padded numbers,
// signs, hexadecimal, numbers beyond 16 bits, weekday rules right and wrong,
// empty parts, both separators, stray characters. UTF-8, as the store holds
// them; a loader asks the quick tests about the code page form too.
std::vector<std::string> DateFields()
{
    const std::vector<std::string> days{"",    "1",   "6",   "06",  "006", "16",  "31",  "65542", "+6",  "-6",
                                        "$6",  "x6",  "0x6", "6x",  "60",  "1вс", "5сб", "2ВС",   "9пн", "100",
                                        "abc", "6\t", "0вс", "ввс", "1в",  "1ввв", "2ωμ", "1ЁЖ"};
    const std::vector<std::string> months{"", "0", "00", "6", "06", "006", "2", "8", "12", "13", "99", "+6", "$6",
                                          "6x", "100", "65542"};
    const std::vector<std::string> years{"", "0", "2003", "-44", "02003", "2003/1", "+2003", "$7D3", "2003x", "-0",
                                         "99999999999", "1", "6"};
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
    int ruledOutByWindow = 0;
    for (const std::string& field : DateFields()) {
        for (const std::string& line : {field + " !text", field}) {
            const LineParts parts = SplitEventLine(line);
            const std::string codePageLine = cp1251::Lit(line);
            for (const CivilDate& d : dates) {
                DateField date = ParseDateField(parts.dateField, static_cast<std::uint16_t>(d.Month),
                                                static_cast<std::uint16_t>(d.Year));
                if (date.month == 0)
                    date.month = static_cast<std::uint16_t>(d.Month);
                const bool onTheDay = date.day == d.Day && date.month == d.Month;
                // The stored quick date, and the loader's test of a day (a
                // window of one day) on the line in either encoding.
                const bool may = MayListOnDay(QuickDateOf(line), d);
                const DayWindow window(YmdOf(d), 0);
                const bool mayLoad = window.MayListBytes(line, TextEncoding::Utf8);
                const bool mayLoadCodePage = window.MayListBytes(codePageLine, TextEncoding::Cp1251);
                listed += onTheDay;
                ruledOut += !may;
                ruledOutByWindow += !mayLoad;
                EXPECT_TRUE(may || !onTheDay) << line << " on " << d.Day << "." << d.Month << "." << d.Year;
                EXPECT_TRUE(mayLoad || !onTheDay) << line << " on " << d.Day << "." << d.Month << "." << d.Year;
                // A line without the blank after its date field has no text the view could list.
                EXPECT_TRUE(mayLoadCodePage || !onTheDay || line == field)
                    << line << " (code page) on " << d.Day << "." << d.Month;
            }
        }
    }
    // The test means something only if both kinds occur often.
    EXPECT_GT(listed, 500);
    EXPECT_GT(ruledOut, 10000);
    EXPECT_GT(ruledOutByWindow, ruledOut);
    // A weekday rule of another month is ruled out in either encoding, the
    // UTF-8 one (two bytes a letter) as the code page one.
    const DayWindow june6(YmdOf({2003, 6, 6}), 0);
    EXPECT_FALSE(MayListOnDay(QuickDateOf("2вс/8 !День строителя"), {2003, 6, 6}));
    EXPECT_FALSE(june6.MayListBytes("2вс/8 !День строителя", TextEncoding::Utf8));
    EXPECT_FALSE(june6.MayListBytes(cp1251::Lit("2вс/8 !День строителя"), TextEncoding::Cp1251));
}

// The days ahead ask the same of a window of many days: a line whose field
// falls on some day of it is loaded, in either encoding, whatever days of the
// month and months the window holds (across a month's end, a year's end, a
// leap day, a whole year).
TEST(ViewsQuickTests, WindowTestNeverRulesOutALineOfItsDays)
{
    const std::vector<std::pair<CivilDate, int>> windows{
        {{2003, 6, 6}, 30}, {{2003, 12, 20}, 20}, {{2004, 2, 15}, 20}, {{2003, 1, 9}, 2}, {{2003, 3, 1}, 366}};
    int onSomeDay = 0;
    int ruledOut = 0;
    int ruledOutByMonth = 0;
    for (const auto& [first, following] : windows) {
        const DayWindow window(YmdOf(first), following);
        for (const std::string& field : DateFields()) {
            const std::string line = field + " !text";
            const bool falls = window.DaysOfLine(line).count > 0;
            const bool mayLoad = window.MayListBytes(line, TextEncoding::Utf8);
            const bool mayLoadCodePage = window.MayListBytes(cp1251::Lit(line), TextEncoding::Cp1251);
            // The day and month test of wide windows reads ASCII only: one answer for both encodings.
            const bool mayPassMonth = window.MayPassDayAndMonth(line);
            onSomeDay += falls;
            ruledOut += !mayLoad;
            ruledOutByMonth += !mayPassMonth && window.MayPassFirstBytes(line);
            EXPECT_TRUE(mayLoad || !falls) << line << " from " << first.Day << "." << first.Month << " +" << following;
            EXPECT_TRUE(mayLoadCodePage || !falls)
                << line << " (code page) from " << first.Day << "." << first.Month << " +" << following;
            EXPECT_TRUE(mayPassMonth || !falls)
                << line << " (day and month) from " << first.Day << "." << first.Month << " +" << following;
        }
    }
    EXPECT_GT(onSomeDay, 1000);
    EXPECT_GT(ruledOut, 1000);
    // Lines whose day the window holds in another month than theirs.
    EXPECT_GT(ruledOutByMonth, 1000);
}

// The first bytes of a weekday rule rule it out for a window in which its
// weekday never falls as the n-th of a month: every rule, of every n and
// weekday and of any month or none, is kept by a window of any single day of
// two years (a leap year among them) and by windows of many days whenever it
// falls on one of them, in either encoding; and most rules are ruled out for
// a single day.
TEST(ViewsQuickTests, WeekdayRulesAreRuledOutOnlyOffTheirDays)
{
    const std::vector<std::string> weekdays{"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
    const std::vector<std::string> months{"", "/0", "/1", "/2", "/3", "/4", "/5", "/6",
                                          "/7", "/8", "/9", "/10", "/11", "/12", ".2.2004"};
    std::vector<std::string> lines;
    for (int n = 0; n <= 9; ++n) {
        for (const std::string& weekday : weekdays) {
            for (const std::string& month : months)
                lines.push_back(std::to_string(n) + weekday + month + " !text");
        }
    }
    int falls = 0;
    int ruledOut = 0;
    const auto check = [&](const DayWindow& window, const std::string& where, bool single) {
        for (const std::string& line : lines) {
            const bool onSomeDay = window.DaysOfLine(line).count > 0;
            const std::string codePage = cp1251::Lit(line);
            falls += onSomeDay;
            ruledOut += single && !window.MayPassFirstBytes(line);
            EXPECT_TRUE(window.MayListBytes(line, TextEncoding::Utf8) || !onSomeDay) << line << " from " << where;
            EXPECT_TRUE(window.MayListBytes(codePage, TextEncoding::Cp1251) || !onSomeDay)
                << line << " (code page) from " << where;
        }
    };
    using namespace std::chrono;
    for (sys_days day = sys_days(2003y / January / 1); day <= sys_days(2004y / December / 31); day += days(1)) {
        const year_month_day date(day);
        check(DayWindow(date, 0), std::to_string(static_cast<unsigned>(date.day())) + "." +
                                      std::to_string(static_cast<unsigned>(date.month())) + "." +
                                      std::to_string(static_cast<int>(date.year())), true);
    }
    for (const auto& [first, following] : std::vector<std::pair<year_month_day, int>>{
             {2003y / June / 6, 30}, {2003y / December / 25, 10}, {2004y / February / 27, 3}, {2003y / March / 1, 366}})
        check(DayWindow(first, following), "a window of many days", false);
    EXPECT_GT(falls, 2000);
    // Single days (731 of them): of the 1 050 rules, those of another n or of
    // weekdays whose letters begin otherwise are ruled out, more than nine in ten.
    EXPECT_GT(ruledOut, 731 * 1050 * 9 / 10);
}

TEST(ViewsQuickTests, YearTestNeverRulesOutALineOfTheYear)
{
    int listed = 0;
    int ruledOut = 0;
    for (const std::string& field : DateFields()) {
        const std::string line = field + " %text";
        const DateField date = ParseDateField(field, 0, 9999);
        for (const int year : {2003, -44, 6, 1, 0, 9999, -9999, 2}) {
            const bool inTheYear = year != 0 && date.year == year;
            const bool may = MayListInYear(line, year);
            listed += inTheYear;
            ruledOut += !may;
            EXPECT_TRUE(may || !inTheYear) << line << " in " << year;
            EXPECT_TRUE(MayListInYear(cp1251::Lit(line), year) || !inTheYear) << line << " (code page) in " << year;
        }
    }
    EXPECT_GT(listed, 500);
    EXPECT_GT(ruledOut, 10000);
}

// The keyword test looks into a line as its file holds it, in either
// encoding, and must agree with the search over the decoded line.
TEST(ViewsQuickTests, KeywordTestFindsTheKeyInEitherEncoding)
{
    struct Case {
        const char* name;
        const char* typed;
        bool caseSensitive;
        const char* line; // UTF-8
        bool found;
    };
    const Case cases[] = {
        {"ignoring case, trimmed", "  МОСКВА ", false, "1/1 %В Москве и Москва", true},
        {"case counts", "МОСКВА", true, "1/1 %Москва", false},
        {"another word", "москва", false, "1/1 %Петербург", false},
        {"Ё and ё", "ЁЛКА", false, "1/1 %ёлка", true},
        {"Latin ignoring case", "Paris", false, "1/1 %PARIS", true},
        {"under three characters", "ab", true, "1/1 %ab", false},
        {"three letters of two bytes", "ёлк", true, "1/1 %ёлка", true},
        {"Kazakh, outside the code page", "ӘЖЕ", false, "1/1 %әже", true},
        {"Greek ignoring case", "ΩΜΈΓΑ", false, "1/1 %ωμέγα", true},
        {"a tick", "✓ ok", true, "1/1 %✓ ok", true},
    };
    for (const Case& c : cases) {
        const SearchKey key = SearchKeyOf(c.typed, c.caseSensitive);
        EXPECT_EQ(MayListForKey(c.line, TextEncoding::Utf8, key), c.found) << c.name;
        // The same line in a code page file, where the code page holds it.
        if (const std::optional<std::string> bytes = cp1251::FromUtf8(c.line)) {
            EXPECT_EQ(MayListForKey(*bytes, TextEncoding::Cp1251, key), c.found) << c.name << " (code page)";
        }
    }
    EXPECT_EQ(SearchKeyOf("  МОСКВА ", false).text, "москва");
    EXPECT_FALSE(SearchKeyOf("ab", true).Searches());
    EXPECT_TRUE(SearchKeyOf("ёлк", true).Searches()) << "three characters, six bytes";
}

} // namespace
} // namespace plevo
