/*
 * Tests events whose date is given as a distance from Easter, such as "Пасха+49". The first two
 * tests cover the parse: ParseDateRule recognises the form and stores the kind of Easter and the
 * offset, while ParseDateField reports no fixed day. The rest fill a store of event lines and
 * check the views: the day view works the rule out for the year shown, the year view leaves such
 * events out, and the keyword search shows the rule itself as the label.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/dates/DateRules.h"
#include "data/views/GridTable.h"
#include "data/events/Settings.h"
#include "data/views/Views.h"

namespace plevo {
namespace {

using cp1251::Lit;
using FromEaster = DateRule::FromEaster;

TEST(EasterForm, ReadsTheTokenAndItsOffsetInBothEncodings)
{
    struct Case {
        const char* name;
        std::string field;
        FromEaster rule;
    };
    // The token is recognised in code page 1251 and in UTF-8, and both spellings give the same
    // rule. Offsets may run from -400 to 400.
    const Case cases[] = {
        {"Easter itself, code page 1251", Lit("Пасха"), {EasterKind::Orthodox, 0}},
        {"Easter itself, UTF-8", "Пасха", {EasterKind::Orthodox, 0}},
        {"days after", Lit("Пасха+49"), {EasterKind::Orthodox, 49}},
        {"days after, UTF-8", "Пасха+49", {EasterKind::Orthodox, 49}},
        {"days before", Lit("Пасха-7"), {EasterKind::Orthodox, -7}},
        {"plus zero", Lit("Пасха+0"), {EasterKind::Orthodox, 0}},
        {"leading zeros", Lit("Пасха+007"), {EasterKind::Orthodox, 7}},
        {"the largest offset", Lit("Пасха+400"), {EasterKind::Orthodox, 400}},
        {"the smallest offset", Lit("Пасха-400"), {EasterKind::Orthodox, -400}},
        {"Western Easter", "Easter", {EasterKind::Western, 0}},
        {"Western Easter, days before", "Easter-2", {EasterKind::Western, -2}},
    };
    for (const Case& t : cases) {
        const DateRule rule = ParseDateRule(t.field);
        ASSERT_TRUE(rule.easter.has_value()) << t.name;
        EXPECT_EQ(*rule.easter, t.rule) << t.name;
        // The day depends on the year's Easter, which a DateField cannot express, so it stays all
        // zero. Code that reads only the DateField sees an event that falls on no day.
        EXPECT_EQ(ParseDateField(t.field, 6, 2026), (DateField{0, 0, 0})) << t.name << ": no fixed day";
    }
}

// A field that is not exactly the form reads as it always did: day 0, a
// line that matches no day.
TEST(EasterForm, MalformedFormsAreNoEasterRule)
{
    struct Case {
        const char* name;
        std::string field;
    };
    // The form must match exactly, with case, and nothing may follow it. An offset past the limit
    // is refused, not cut down to 400. The single letter checks a field shorter than the token.
    const Case cases[] = {
        {"sign without a number", Lit("Пасха+")},
        {"letter after the sign", Lit("Пасха+x")},
        {"two signs", Lit("Пасха++3")},
        {"offset past 400", Lit("Пасха+401")},
        {"far too many digits", Lit("Пасха+99999")},
        {"lower case", Lit("пасха")},
        {"a space inside", Lit("Пасха +3")},
        {"something after the number", Lit("Пасха+3x")},
        {"a month after the token", Lit("Пасха/5")},
        {"lower-case Western", "easter"},
        {"a longer word", "Eastern"},
        {"only the first letter", Lit("П")},
    };
    for (const Case& t : cases) {
        EXPECT_FALSE(ParseDateRule(t.field).easter.has_value()) << t.name;
        EXPECT_EQ(ParseDateField(t.field, 6, 2026).day, 0) << t.name;
    }
}

LineList Lines(std::initializer_list<std::string> lines)
{
    LineList list;
    for (const std::string& line : lines)
        list.push_back(line);
    return list;
}

// GoogleTest builds a new fixture for each test, so a line added to the store in one test does not
// reach the others.
class EasterViews : public ::testing::Test {
protected:
    // Fills a grid with the day view and returns its rows as "date|years|text". As a side effect
    // it replaces nameDays, so a test has to check those before it asks for another day.
    std::vector<std::string> Day(int year, int month, int day)
    {
        GridTable grid;
        const DayViewText text = ShowDayEvents(grid, store, names, settings, CivilDate{year, month, day});
        nameDays.clear();
        for (const std::string& name : text.nameDays)
            nameDays.push_back(name);
        std::vector<std::string> rows;
        // The condition on the count leaves the result empty when no event was found, whatever
        // rows the grid still holds. Events start at row 1.
        for (int row = 1; row < grid.RowCount() && text.count > 0; ++row)
            rows.push_back(grid.Cell(0, row) + "|" + grid.Cell(1, row) + "|" + grid.Cell(2, row));
        return rows;
    }

    // "Пасха+x" is there to prove that a malformed rule shows up on no day; the line with a full
    // date gives an ordinary event to sort the feasts against.
    LineList store = Lines({
        std::string("Пасха +Пасха"),
        std::string("Пасха-7 +Вербное воскресенье"),
        std::string("Пасха+49 +Троица"),
        std::string("Пасха+9 +Радоница"),
        std::string("Пасха+39 +Вознесение"),
        std::string("Easter +Западная Пасха"),
        std::string("Пасха+300 +Через триста дней"),
        std::string("Пасха-400 +За четыреста дней"),
        std::string("Пасха+x +Неверная форма"),
        std::string("12/4/1961 %Полёт в космос"),
    });
    // Name days use the same date forms. The text after the field keeps its leading blank, hence "
    // Иван" in the expectations.
    LineList names = Lines({std::string("Пасха+1 Фома"), std::string("12/4 Иван")});
    DisplaySettings settings;
    std::vector<std::string> nameDays;
};

TEST_F(EasterViews, DayViewListsTheFeastsOnTheirDaysLikeYearlyEvents)
{
    // Orthodox Easter 2026 is 12 April: the feast sorts by its day among the
    // others, with "***" for its years, and the name days follow it too.
    EXPECT_EQ(Day(2026, 4, 12), (std::vector<std::string>{
                                    "12 апр|***|Пасха",
                                    "12 апр 1961|65 лет|Полёт в космос",
                                }));
    EXPECT_EQ(nameDays, (std::vector<std::string>{" Иван"}));
    // A day without events still has its name days, so the two lists are filled independently.
    EXPECT_EQ(Day(2026, 4, 13), std::vector<std::string>{});
    EXPECT_EQ(nameDays, (std::vector<std::string>{" Фома"}));
    // Both on 5 April 2026: the Orthodox Palm Sunday and the Western Easter.
    std::vector<std::string> april5 = Day(2026, 4, 5);
    // Two feasts on one day have no order this test wants to fix, so the rows are sorted before
    // the comparison.
    std::sort(april5.begin(), april5.end());
    EXPECT_EQ(april5, (std::vector<std::string>{"5 апр|***|Вербное воскресенье", "5 апр|***|Западная Пасха"}));
    // 12 April + 49 days: 18 days reach 30 April and the other 31 reach 31 May.
    EXPECT_EQ(Day(2026, 5, 31), (std::vector<std::string>{"31 мая|***|Троица"}));
    EXPECT_EQ(Day(2026, 4, 21), (std::vector<std::string>{"21 апр|***|Радоница"}));
    EXPECT_EQ(Day(2026, 5, 21), (std::vector<std::string>{"21 мая|***|Вознесение"}));
    EXPECT_EQ(Day(2027, 5, 2), (std::vector<std::string>{"2 мая|***|Пасха"}));
}

TEST_F(EasterViews, OffsetsReachAcrossTheYearEnd)
{
    // 12 April 2026 + 300 days is 6 February 2027; 2 May 2027 - 400 days is
    // 28 March 2026.
    EXPECT_EQ(Day(2027, 2, 6), (std::vector<std::string>{"6 фев|***|Через триста дней"}));
    // A day may thus belong to the Easter of the year before or after its own. The limit of 400
    // days keeps it to these neighbours: 2 May 2027 + 400 days is 5 June 2028.
    EXPECT_EQ(Day(2026, 3, 28), (std::vector<std::string>{"28 мар|***|За четыреста дней"}));
    // At the calendar's ends a year without its Easter is simply missing.
    EXPECT_NO_THROW(Day(1, 1, 1));
    EXPECT_NO_THROW(Day(9999, 12, 31));
}

TEST_F(EasterViews, YearViewListsNoneAndTheSearchShowsTheRule)
{
    GridTable grid;
    // A feast has no year of its own, so the year view finds nothing for 2026, and for 1961 just
    // the one event dated in that year.
    EXPECT_EQ(SearchYear(grid, store, settings, 2026).count, 0);
    EXPECT_EQ(SearchYear(grid, store, settings, 1961).count, 1);

    // The search labels a movable feast with its rule (in the one spelling,
    // whatever the file's encoding) and lists the feasts after the yearless
    // dates and before the dated ones, in the order of their days around Easter.
    const auto rows = [&grid] {
        // The lambda refers to the grid, so it returns the rows of whichever search filled it
        // last.
        std::vector<std::string> texts;
        for (int row = 1; row < grid.RowCount(); ++row)
            texts.push_back(grid.Cell(0, row) + "|" + grid.Cell(1, row));
        return texts;
    };
    store.push_back(std::string("1/1 !Первое воскресенье"));
    SearchKeyword(grid, store, settings, std::string("сен"), true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1 янв|Первое воскресенье", "Пасха-7|Вербное воскресенье",
                                                "Пасха+39|Вознесение"}));
    // Without regard to case the key finds "Пасха" in the text of two events. "Вербное
    // воскресенье" is missing although its date field contains the word, because only the text is
    // searched.
    SearchKeyword(grid, store, settings, std::string("пасх"), false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Пасха|Пасха", "Easter|Западная Пасха"}));
    // The store holds the +300 line before the -400 line, so this order shows that the offset
    // decides and not the place in the file.
    SearchKeyword(grid, store, settings, std::string("дней"), true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Пасха-400|За четыреста дней", "Пасха+300|Через триста дней"}));
}

} // namespace
} // namespace plevo
