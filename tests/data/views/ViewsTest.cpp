/*
 * Checks the three views that turn event lines into grid rows: the events of a day, the events of
 * a year and the lines that hold a keyword. Each fixture owns the lines, the settings and the
 * grid; its Show or Search passes them to the view function and copies the caption out, and the
 * tests then compare the grid as text. The last cell of a row is a sort key, so comparing whole
 * rows also fixes their order. The grid stays in the fixture between calls, which lets a test
 * check that a second view replaces the rows of the first.
 */
#include "data/views/Views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "data/text/CaseProbes.h"
#include "data/text/Cp1251.h"
#include "data/views/GridTable.h"
#include "data/events/Settings.h"

namespace plevo {
namespace {


LineList Lines(std::initializer_list<const char*> utf8)
{
    LineList list;
    for (const char* line : utf8)
        list.push_back(std::string(line));
    return list;
}

// Every data row as its cells joined by "|", in UTF-8 so that failures read.
std::vector<std::string> Rows(const GridTable& grid)
{
    std::vector<std::string> rows;
    // Row 0 holds the headings, so data starts at row 1. A view that found nothing still gives one
    // row here, the one with "Данных нет".
    for (int row = 1; row < grid.RowCount(); ++row) {
        std::string text;
        for (int col = 0; col < grid.ColCount(); ++col)
            text += (col ? "|" : "") + std::string(grid.Cell(col, row));
        rows.push_back(text);
    }
    return rows;
}

using RowList = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so lines and settings changed in one test do not
// reach the next. Within a test they persist from one Show to the next.
class DayView : public ::testing::Test {
protected:
    DayViewText Show(int year, int month, int day)
    {
        DayViewText text = ShowDayEvents(grid, store, names, settings, CivilDate{year, month, day});
        caption = std::string(text.caption);
        // Cleared first because Show may run several times in a test; otherwise the names of an
        // earlier date would stay in front of the new ones.
        nameDays.clear();
        for (const std::string& name : text.nameDays)
            nameDays.push_back(std::string(name));
        return text;
    }

    GridTable grid;
    LineList store;
    LineList names;
    DisplaySettings settings;
    std::string caption;
    std::vector<std::string> nameDays;
};

// The day view reads the quick dates the list keeps for its lines; lines
// added, dropped or replaced after a view are seen by the next one.
TEST_F(DayView, SeesTheLinesAsTheyAreAtEachView)
{
    store = Lines({"6/6 !Первый", "2вс/6 %Воскресенье"});
    EXPECT_EQ(Show(2003, 6, 8).count, 1) << "the second Sunday of June 2003";
    EXPECT_EQ(Show(2003, 6, 6).count, 1);
    store.push_back("6/6/1990 %Добавленный");
    store.push_back("7/6 %Другой день");
    EXPECT_EQ(Show(2003, 6, 6).count, 2);
    // Keeps the first three of four lines, so "7/6" goes and the next push_back takes its index
    // with another date. Quick dates left over from the old fourth line would make the next view
    // miss the 8 June event.
    store.truncate(3);
    store.push_back("8/6 %На месте четвёртого");
    // 8 June 2003 is matched twice: by the rule for the second Sunday and by the new fixed date.
    EXPECT_EQ(Show(2003, 6, 8).count, 2);
    EXPECT_THAT(Rows(grid), ::testing::Contains("8 июн|***|На месте четвёртого|%||a00000608"));
    store.clear();
    store.push_back("2вс/6 %Снова воскресенье");
    EXPECT_EQ(Show(2003, 6, 8).count, 1);
    EXPECT_EQ(Show(2003, 6, 6).count, 0);
}

TEST_F(DayView, ListsTheDaysEventsYearlessFirstThenByYear)
{
    // Five of the eleven lines stay out: another month, another day, a marker "#" that is no
    // category, blanks in place of a marker, and the later year 2013. The caption still counts all
    // eleven as the total.
    store = Lines({
        "6/6/1941 %Событие сорок первого",
        "6/6 !Праздник без года",
        "6/7/1941 %Другой месяц",
        "7/6/1941 %Другой день",
        "6/6/2003 %Событие этого года",
        "6/6/-44 :Траур до н.э.",
        "6/6/-500 %Пятисотый до н.э.",
        "06.06.1799 =Пушкин{поэт{драматург",
        "6/6/1990 #Не категория",
        "6/6/1990      ",
        "6/6/2013 %Будущее",
    });
    const DayViewText text = Show(2003, 6, 6);
    EXPECT_EQ(text.count, 6);
    EXPECT_EQ(caption, "Дата: 6 июн 2003 - 6 из 11");
    // The key is a letter, four digits of the year, then month and day: "a" without a year, "b"
    // for negative years, "c" for positive ones. Under "b" the year stands without its sign, so
    // -44 (b0044) comes before -500 (b0500). There is no year zero to count, so -44 to 2003 gives
    // 2003 + 44 - 1 = 2046 years. Text after the first brace moves to the comment cell, each part
    // on a new line, and the description gets "* " in front.
    EXPECT_EQ(Rows(grid), (RowList{
                              "6 июн|***|Праздник без года|!||a00000606",
                              "6 июн -44|2046 лет|Траур до н.э.|:||b00440606",
                              "6 июн -500|2502 года|Пятисотый до н.э.|%||b05000606",
                              "6 июн 1799|204 года|* род. Пушкин|=|\r\nпоэт\r\nдраматург|c17990606",
                              "6 июн 1941|62 года|Событие сорок первого|%||c19410606",
                              "6 июн 2003|сегодня|Событие этого года|%||c20030606",
                          }))
        << "a later year is left out while future events are off";
}

TEST_F(DayView, FutureEventsAreListedOnlyWhenSwitchedOn)
{
    store = Lines({"6/6/2013 %Через десять лет", "6/6 !Каждый год"});
    EXPECT_EQ(Show(2003, 6, 6).count, 1);
    EXPECT_EQ(Rows(grid), (RowList{"6 июн|***|Каждый год|!||a00000606"}));

    settings.ShowFutureEvent = true;
    EXPECT_EQ(Show(2003, 6, 6).count, 2);
    // The count of years is the viewed year less the event's year, so a future event shows a
    // negative one: 2003 - 2013 = -10.
    EXPECT_EQ(Rows(grid), (RowList{"6 июн|***|Каждый год|!||a00000606",
                                   "6 июн 2013|-10 лет|Через десять лет|%||c20130606"}));
}

TEST_F(DayView, NothingFoundLeavesTheBareNoDataRow)
{
    store = Lines({"6/6/1941 %Событие", "6/6 !Праздник"});
    Show(2003, 6, 6);
    // The heading row plus two events. The grid has to be filled first, so that the empty view
    // below proves the old rows are removed.
    ASSERT_EQ(grid.RowCount(), 3);

    const DayViewText text = Show(2003, 6, 7);
    EXPECT_EQ(text.count, 0);
    EXPECT_EQ(caption, "Дата: 7 июн 2003 - 0 из 2");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Rows(grid), (RowList{"|| Данных нет|||"}));
    EXPECT_EQ(std::string(grid.Cell(2, 0)), " Описание");
}

// One line of the store, the date to view and what should come of it. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores. The label is
// read only when listed is true.
struct DateCase {
    const char* name;
    const char* line;
    int year, month, day;
    bool listed;
    const char* label; // when listed
};

class DayViewDates : public DayView, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DayViewDates, DateRulesDecideTheDay)
{
    const DateCase& c = GetParam();
    store = Lines({c.line});
    Show(c.year, c.month, c.day);
    if (c.listed) {
        ASSERT_EQ(grid.RowCount(), 2);
        EXPECT_EQ(std::string(grid.Cell(0, 1)), c.label);
    } else {
        EXPECT_EQ(std::string(grid.Cell(2, 1)), " Данных нет");
    }
}

// Weekday rules are worked out for the viewed year: the second Sunday of August is the 10th in
// 2003 and the 8th in 2004. The Mondays of March 2003 are 3, 10, 17, 24 and 31, so the fifth is
// the 31st. An empty or zero month fits the month viewed, but not when a year follows an empty
// month, as in "9//1990". The day may carry a sign, a leading zero or "$" for hexadecimal, and is
// cut to 16 bits: 65545 - 65536 = 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayViewDates,
    ::testing::Values(
        DateCase{"every_month_zero", "25/0 %Каждый месяц", 2003, 2, 25, true, "25 фев"},
        DateCase{"every_month_empty", "25/ %Каждый месяц", 2003, 11, 25, true, "25 ноя"},
        DateCase{"every_month_other_day", "25/0 %Каждый месяц", 2003, 2, 24, false, ""},
        DateCase{"leap_day_in_leap_year", "29/2 %Високосный", 2004, 2, 29, true, "29 фев"},
        DateCase{"leap_day_not_on_28th", "29/2 %Високосный", 2003, 2, 28, false, ""},
        DateCase{"leap_day_not_on_1_march", "29/2 %Високосный", 2003, 3, 1, false, ""},
        DateCase{"weekday_rule_2003", "2вс/8 %Второе воскресенье", 2003, 8, 10, true, "10 авг"},
        DateCase{"weekday_rule_2004", "2вс/8 %Второе воскресенье", 2004, 8, 8, true, "8 авг"},
        DateCase{"weekday_rule_not_2003_on_2004_day", "2вс/8 %Второе воскресенье", 2003, 8, 8, false, ""},
        DateCase{"weekday_rule_default_month", "1вс/ %Первое воскресенье", 2003, 7, 6, true, "6 июл"},
        DateCase{"last_monday", "5пн/3 %Последний понедельник", 2003, 3, 31, true, "31 мар"},
        DateCase{"single_part_matches_nothing", "6 %Без разделителя", 2003, 6, 6, false, ""},
        DateCase{"dotted_with_year", "12.04.1961 %Полёт", 2003, 4, 12, true, "12 апр 1961"},
        DateCase{"day_with_leading_zero", "09/05 !Победа", 2003, 5, 9, true, "9 мая"},
        DateCase{"day_as_hexadecimal", "$9/5 !Победа", 2003, 5, 9, true, "9 мая"},
        DateCase{"day_beyond_16_bits", "65545/5 !Победа", 2003, 5, 9, true, "9 мая"},
        DateCase{"day_with_sign", "+9/5 !Победа", 2003, 5, 9, true, "9 мая"},
        DateCase{"three_part_empty_month", "9//1990 %Пустой месяц", 2003, 5, 9, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayView, WeekdayRuleCountsYearsFromItsOwnYear)
{
    store = Lines({"2вс/8/1990 %День строителя"});
    Show(2003, 8, 10);
    // The day comes from the viewed year and the year from the line: 10 August is the second
    // Sunday in 2003, while in 1990 it was the 12th. The key joins the two as 1990 and 0810, and
    // the years are 2003 - 1990 = 13.
    EXPECT_EQ(Rows(grid), (RowList{"10 авг 1990|13 лет|День строителя|%||c19900810"}));
}

TEST_F(DayView, SwitchedOffCategoryIsNeitherListedNorCountedButInTheTotal)
{
    store = Lines({"9/5 !День Победы", "9/5/1945 %Капитуляция", "9/5 |дедушки"});
    settings.Show(EventCategory::Holyday) = false;
    const DayViewText text = Show(2003, 5, 9);
    EXPECT_EQ(text.count, 2);
    EXPECT_EQ(caption, "Дата: 9 мая 2003 - 2 из 3");
    // The marker of the first row is itself "|", hence the run of four bars: separator, marker,
    // separator, and one more after the empty comment.
    EXPECT_EQ(Rows(grid), (RowList{"9 мая|***|День рождения дедушки!||||a00000509",
                                   "9 мая 1945|58 лет|Капитуляция|%||c19450509"}));
}

TEST_F(DayView, EventsOfOneDateComeOutInTheSortsTieOrder)
{
    store = Lines({"1/1 %a", "1/1 %b", "1/1 %c", "1/1 %d", "1/1 %e"});
    Show(2003, 1, 1);
    std::string order;
    for (int row = 1; row < grid.RowCount(); ++row)
        order += grid.Cell(2, row);
    // All five rows have the same key, so only the sort decides their order, and it does not keep
    // the order of the lines. A stable sort would give "abcde" and fail here, so changing the
    // algorithm changes what is shown.
    EXPECT_EQ(order, "decab");
}

TEST_F(DayView, NameDaysOfTheDateOneNamePerLine)
{
    // Month zero does not stand for every month here, unlike in the event lines: "6/0" adds no
    // name on 6 June. The first name keeps the blank that follows the date field.
    names = Lines({"5/6 Пётр", "6/6 Иван,Мария", "6/0 Никто", "6/7 Ольга"});
    Show(2003, 6, 6);
    EXPECT_EQ(nameDays, RowList({" Иван", "Мария"}));
    Show(2003, 6, 7);
    EXPECT_EQ(nameDays, RowList());
}

TEST_F(DayView, SeveralNameDayLinesShowOneAfterAnotherInFileOrder)
{
    names = Lines({"6/6 Иван,Мария", "1/1 Другой", "06.06 Пётр,Павел", "1вс/6 Воскресный"});
    Show(2003, 6, 1); // 1 June 2003 is the first Sunday of June
    EXPECT_EQ(nameDays, RowList({" Воскресный"}));
    Show(2003, 6, 6);
    EXPECT_EQ(nameDays, RowList({" Иван", "Мария", " Пётр", "Павел"}));
}

TEST_F(DayView, EveryCommaStartsANameEvenAnEmptyOne)
{
    names = Lines({"6/6 Иван,,Мария,", "6/6 ", "6/6"});
    Show(2003, 6, 6);
    // Two commas in a row and a comma at the end each give an empty name. The line "6/6 " gives
    // its single blank as a name, while "6/6" with nothing after the date adds none.
    EXPECT_EQ(nameDays, RowList({" Иван", "", "Мария", "", " "}));
}

// The year view has no column for the years passed, so its rows have five cells where the day view
// has six.
class YearView : public ::testing::Test {
protected:
    ViewText Search(int year)
    {
        ViewText text = SearchYear(grid, store, settings, year);
        caption = std::string(text.caption);
        return text;
    }

    GridTable grid;
    LineList store;
    DisplaySettings settings;
    std::string caption;
};

TEST_F(YearView, SetUpShowsTheEmptyGridAndTheCaptionWithoutASpace)
{
    EXPECT_EQ(std::string(SetUpYearView(grid, 1234)), "год - 0 из 1234");
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(Rows(grid), (RowList{"| Данных нет|||"}));
}

TEST_F(YearView, ListsOnlyTheEventsOfTheYear)
{
    store = Lines({"12.04.1961 %Полёт в космос{Восток-1", "9/5 !День Победы"});
    const ViewText text = Search(1961);
    EXPECT_EQ(text.count, 1);
    EXPECT_EQ(caption, "1961 год - 1 из 2");
    EXPECT_EQ(Rows(grid), (RowList{"12 апр 1961|* Полёт в космос|%|\r\nВосток-1|c19610412"}));
}

TEST_F(YearView, YearZeroListsNothingAndANewSearchClearsTheOldRows)
{
    // The line "1/1/0" does not match a search for year 0, and neither does the line without a
    // year. The search for 1961 comes first so that there is a row to clear.
    store = Lines({"12.04.1961 %Полёт", "9/5 !День Победы", "1/1/0 %Нулевой год"});
    Search(1961);
    ASSERT_EQ(grid.RowCount(), 2);
    const ViewText text = Search(0);
    EXPECT_EQ(text.count, 0);
    EXPECT_EQ(caption, "0 год - 0 из 3");
    EXPECT_EQ(Rows(grid), (RowList{"| Данных нет|||"}));
}

TEST_F(YearView, YearsBeforeTheCommonEraAndLaterYears)
{
    store = Lines({"15.03.-44 :Мартовские иды", "15/3/44 %Сорок четвёртый", "1/1/2500 %Далёкое будущее"});
    Search(-44);
    EXPECT_EQ(caption, "-44 год - 1 из 3");
    // The sign takes part in the comparison: 44 is not found for -44, although both have the
    // digits 0044 in their keys.
    EXPECT_EQ(Rows(grid), (RowList{"15 мар -44|Мартовские иды|:||b00440315"}));
    EXPECT_EQ(Search(2500).count, 1) << "the future-event setting plays no part here";
}

TEST_F(YearView, YearPartIsReadAsTheParserReadsIt)
{
    // The first four lines all read as 2003; "$7D3" is 7 * 256 + 13 * 16 + 3. The others fail
    // through an extra part, a trailing letter, the sign or a different number.
    store = Lines({
        "1/1/2003 %Простой",
        "2.1.02003 %С нулём",
        "3/1/+2003 %Со знаком",
        "4/1/$7D3 %Шестнадцатеричный",
        "5/1/2003/7 %Лишняя черта",
        "6/1/2003x %Не число",
        "7/1/-2003 %Отрицательный",
        "8/1/12003 %Пятизначный",
    });
    Search(2003);
    std::vector<std::string> labels;
    for (int row = 1; row < grid.RowCount(); ++row)
        labels.push_back(std::string(grid.Cell(0, row)));
    EXPECT_EQ(labels, (std::vector<std::string>{"1 янв 2003", "2 янв 2003", "3 янв 2003", "4 янв 2003"}));
}

TEST_F(YearView, WeekdayRulesAreEvaluatedInTheYear9999)
{
    store = Lines({"2вс/5/2003 %День матери", "1вс/0/2003 %Без месяца"});
    Search(2003);
    ASSERT_EQ(grid.RowCount(), 3) << "a rule without a month is still listed in its year";
    bool mothersDay = false;
    // The row is looked up by its description, so the test does not depend on where the rule
    // without a month is sorted.
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (std::string(grid.Cell(1, row)) == "День матери") {
            mothersDay = true;
            // The second Sunday of May is the 9th in 9999 but the 11th in 2003. The label joins
            // the day found for 9999 with the year written in the line.
            EXPECT_EQ(std::string(grid.Cell(0, row)), "9 мая 2003");
        }
    }
    EXPECT_TRUE(mothersDay);
}

TEST_F(YearView, SwitchedOffCategoryAndLinesWithoutMarker)
{
    store = Lines({"1/1/2003 !Праздник", "2/1/2003 %Событие", "3/1/2003    ", "4/1/2003 ?Не категория"});
    settings.Show(EventCategory::Holyday) = false;
    EXPECT_EQ(Search(2003).count, 1);
    EXPECT_EQ(caption, "2003 год - 1 из 4");
}

class KeywordSearch : public ::testing::Test {
protected:
    ViewText Search(const char* typedUtf8, bool caseSensitive)
    {
        ViewText text = SearchKeyword(grid, store, settings, std::string(typedUtf8), caseSensitive);
        caption = std::string(text.caption);
        descriptions.clear();
        for (int row = 1; row < grid.RowCount(); ++row)
            descriptions.push_back(std::string(grid.Cell(1, row)));
        return text;
    }

    GridTable grid;
    // Tests that keep these lines expect a total of 8 in the caption. Three lines hold the word
    // for Moscow in different letter case, and two hold "вос", once in a comment and once in a
    // weekday rule's text.
    LineList store = Lines({
        "1/1 !Новый год",
        "2/1 ! Новый день",
        "3/1/1961 %Москва встречает{Восток в небе",
        "4/1/1961 %москва ночью",
        "5/1/1961 %МОСКВА ЗИМОЙ",
        "1/1/1961 %Без города",
        "6/1 +Ёлка",
        "2вс/5 *Второе воскресенье мая",
    });
    DisplaySettings settings;
    std::string caption;
    std::vector<std::string> descriptions;
};

TEST_F(KeywordSearch, SetUpCaption)
{
    EXPECT_EQ(std::string(SetUpKeywordSearch(grid, 8)), ": 0 из 8");
    EXPECT_EQ(Rows(grid), (RowList{"| Данных нет|||"}));
}

TEST_F(KeywordSearch, ShortOrEmptyTextSearchesNothing)
{
    EXPECT_EQ(Search("  ab ", true).count, 0);
    EXPECT_EQ(caption, "ab: 0 из 8");
    EXPECT_EQ(descriptions, (std::vector<std::string>{" Данных нет"}));
    Search("", false);
    EXPECT_EQ(caption, ": 0 из 8");
}

TEST_F(KeywordSearch, TextIsTrimmedAndLetterCaseCountsWhenAsked)
{
    EXPECT_EQ(Search("\t Москва  ", true).count, 1);
    EXPECT_EQ(caption, "Москва: 1 из 8");
    EXPECT_EQ(Search("москва", true).count, 1);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"москва ночью"}));

    EXPECT_EQ(Search("МОСКВА", false).count, 3);
    EXPECT_EQ(caption, "МОСКВА: 3 из 8") << "the caption keeps the text as typed";
    EXPECT_EQ(Search("ёлка", false).count, 1) << "Ё lower-cases too";
}

TEST_F(KeywordSearch, WordsOfEveryScriptAreFoundInTheOtherCaseWhenCaseIsIgnored)
{
    // Each probe puts the same word in one line in capitals and in another in small letters.
    // Ignoring case must find both whichever form is typed; respecting it must find one.
    for (const test::CaseProbe& probe : test::kCaseProbes) {
        SCOPED_TRACE(probe.script);
        store = LineList();
        store.push_back(std::string("1/1 %") + probe.capitals);
        store.push_back(std::string("2/1 %") + probe.smalls + "{в комментарии");
        EXPECT_EQ(Search(probe.smalls, false).count, 2);
        EXPECT_EQ(Search(probe.capitals, false).count, 2);
        EXPECT_EQ(Search(probe.capitals, true).count, 1);
        EXPECT_EQ(descriptions, (std::vector<std::string>{probe.capitals}));
    }
}

// A text longer than 64 KiB is folded for the search piece by piece: a word
// that the cut between two pieces would split is still found, wherever the
// cut falls in it (the pieces end between characters), and a line without it
// is not listed.
TEST_F(KeywordSearch, ALongLineIsSearchedAcrossThePiecesItIsFoldedIn)
{
    const std::string word = "ПоБеДа"; // 12 bytes
    const std::size_t piece = 64 * 1024;
    // The word starts at byte 65524 + shift, counting the marker. With shift 0 it ends exactly at
    // the cut, with 12 it starts there, and in between the cut falls inside it. Odd shifts put the
    // cut in the middle of a two-byte letter.
    for (std::size_t shift = 0; shift <= word.size() + 1; ++shift) {
        SCOPED_TRACE(shift);
        store = LineList();
        // The text after the date field starts with the marker "%".
        store.push_back("1/1 %" + std::string(piece - word.size() + shift - 1, 'x') + word + std::string(70000, 'y'));
        // Five of the six letters, starting one byte past the third multiple of the piece, so
        // "xxxпобед" reaches across a cut. The "y" that follows keeps "победа" from matching.
        store.push_back("2/1 %" + std::string(3 * piece, 'x') + "ПОБЕД" + std::string(piece, 'y'));
        EXPECT_EQ(Search("победа", false).count, 1);
        EXPECT_EQ(Search("ПОБЕДАY", false).count, 1);
        EXPECT_EQ(Search("победы", false).count, 0);
        EXPECT_EQ(Search("xxxпобед", false).count, 2);
    }
}

TEST_F(KeywordSearch, MarkerCommentAndBracesAreSearchedButNotTheDateField)
{
    EXPECT_EQ(Search("1961", true).count, 0);
    // The search runs over the line's text as written, so a word can include the brace or the
    // marker that the grid shows in other cells.
    Search("{Вос", true);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"* Москва встречает"}));
    EXPECT_EQ(std::string(grid.Cell(3, 1)), "\r\nВосток в небе");
    Search("небе", true);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"* Москва встречает"}));
    // Only the line with the marker directly before the word matches; "! Новый день" has a blank
    // between them.
    Search("!Нов", true);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Новый год"}));
}

TEST_F(KeywordSearch, RowsInDateOrderWeekdayRulesInThe9999)
{
    EXPECT_EQ(Search("ВОС", false).count, 2);
    // The weekday rule has no year, so its key starts with "a" and sorts before the 1961 event.
    // Its 9 May is the second Sunday of May 9999.
    EXPECT_EQ(Rows(grid), (RowList{
                              "9 мая|Второе воскресенье мая|*||a00000509",
                              "3 янв 1961|* Москва встречает|%|\r\nВосток в небе|c19610103",
                          }));
}

TEST_F(KeywordSearch, SwitchedOffCategoryIsNotListedNorCounted)
{
    // All three lines with the searched word have the marker "%", so switching off this one
    // category leaves none. The total in the caption stays at 8.
    settings.Show(EventCategory::Event) = false;
    EXPECT_EQ(Search("москва", false).count, 0);
    EXPECT_EQ(caption, "москва: 0 из 8");
}

} // namespace
} // namespace plevo
