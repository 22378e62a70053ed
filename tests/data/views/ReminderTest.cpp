/*
 * Checks the text of a reminder, composed from event lines and name-day lines for one date and a
 * number of days ahead, and the settings that belong to it. The composing tests share a fixed
 * Sunday, so weekday words and year counts are exact, and they compare whole output lines. The
 * settings test works on a real ini file in a temporary directory and reads it back after each
 * write.
 */
#include "data/views/Reminder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/DataTempDir.h"
#include "data/text/Cp1251.h"
#include "data/events/Settings.h"

namespace plevo {
namespace {

using namespace std::chrono;

LineList Lines(std::initializer_list<const char*> utf8)
{
    // The lines arrive as C strings and end at the first NUL, so a test that needs a NUL in a line
    // has to build its list itself.
    LineList list;
    for (const char* line : utf8)
        list.push_back(std::string(line));
    return list;
}

std::vector<std::string> Utf8Lines(const ReminderText& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : text.lines)
        lines.push_back(std::string(line));
    return lines;
}

const year_month_day kSunday = 2027y / May / 9;

TEST(ComposeReminder, TodaysEventsAndNamesThenTheBirthdaysAhead)
{
    const LineList store = Lines({
        "9/5 !День Победы{в Великой Отечественной войне",
        "9.05.1945 %Подписан акт о капитуляции",
        "10/5 %Не день рождения, завтра",
        "10/5 |мамы{позвонить",
        "11.05.1990 =Кто-то",
        "12/5/2050 |из будущего",
        "20/5 |после окна",
    });
    const LineList names = Lines({"9/5 Глафира,Василий", "10/5 Семён"});
    // Today gives all its events, the days ahead only birthdays: tomorrow's "%" line and
    // tomorrow's name are left out. The line of 2050 falls within the three days but lies in a
    // future year, and 20 May is outside them. The years are counted to 2027: 2027 - 1945 = 82 and
    // 2027 - 1990 = 37.
    const ReminderText text = ComposeReminder(store, TotalEventCount(store), names, {}, kSunday, 3);
    EXPECT_EQ(std::string(text.summary), "Сегодня, воскресенье, 9 мая 2027");
    EXPECT_EQ(Utf8Lines(text), (std::vector<std::string>{
                                   "День Победы",
                                   "Подписан акт о капитуляции (82 года)",
                                   "Именинники: Глафира, Василий",
                                   "Завтра: День рождения мамы!",
                                   "11 мая: род. Кто-то (37 лет)",
                               }));
}

TEST(ComposeReminder, FollowsTheSettingsAndTheDaysAhead)
{
    const LineList store = Lines({"9/5 !День Победы", "10/5 |мамы", "12/5 =Кто-то"});
    DisplaySettings settings;
    // Hiding these two categories removes today's "!" line and the "=" line three days ahead, so
    // only the "|" line is left of the three.
    settings.Show(EventCategory::Holyday) = false;
    settings.Show(EventCategory::Born) = false;
    EXPECT_EQ(Utf8Lines(ComposeReminder(store, 3, {}, settings, kSunday, 7)),
              std::vector<std::string>{"Завтра: День рождения мамы!"});
    EXPECT_EQ(Utf8Lines(ComposeReminder(store, 3, {}, {}, kSunday, 0)), std::vector<std::string>{"День Победы"});

    // The window of 1 to 8 June meets none of the lines, and then the summary is empty too: a date
    // without events makes no reminder.
    const ReminderText nothing = ComposeReminder(store, 3, {}, {}, 2027y / June / 1, 7);
    EXPECT_TRUE(nothing.empty());
    EXPECT_EQ(nothing.summary, "");
}

TEST(ComposeReminder, LongListsEndInHowManyMore)
{
    LineList store;
    for (int i = 1; i <= 12; ++i)
        store.push_back(std::string("9/5 %Событие ") + std::to_string(i));
    const std::vector<std::string> lines = Utf8Lines(ComposeReminder(store, 12, {}, {}, kSunday, 0));
    // Ten lines are the limit here, and the last one is the count: nine events are shown and 12 -
    // 9 = 3 remain. Searching backwards from position 0 only tests how a line begins, so the order
    // of the events is left open.
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(lines[i].rfind("Событие ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[9], "… и ещё 3");
}

// A notification is read at a glance: an event line of a million letters
// shows its first two hundred, cut between characters, and how many years ago.
TEST(ComposeReminder, AVeryLongEventIsCutBetweenCharacters)
{
    LineList store;
    std::string line = "9.5.1945 %";
    for (int i = 0; i < 1000000; ++i)
        line += "Ж";
    store.push_back(line);
    const std::vector<std::string> lines = Utf8Lines(ComposeReminder(store, 1, {}, {}, kSunday, 0));
    ASSERT_EQ(lines.size(), 1u);
    std::string expected;
    // A "Ж" takes two bytes in UTF-8, so the cut counts characters: 200 letters are 400 bytes. The
    // year count is added after the cut and survives it.
    for (int i = 0; i < 200; ++i)
        expected += "Ж";
    EXPECT_EQ(lines[0], expected + "… (82 года)");
}

// A NUL, an escape sequence or a C1 control in a line would cut the
// notification or act on a terminal: each shows as "?", a tab as a space, and
// the lines after it are all there.
TEST(ComposeReminder, ControlCharactersShowAsPlevoQueryShowsThem)
{
    using namespace std::string_literals;
    LineList store;
    // The s suffix takes the length from the literal, so the text after the NUL is kept.
    store.push_back("9/5 !До\0после"s);
    store.push_back(std::string("9/5 %Цвет \x1b[31mкрасный\x1b[0m\tи \xC2\x9B конец"));
    LineList names;
    names.push_back("9/5 Ан\x07на,\x1b]0;x\x07Пётр"s);
    // The two bytes of the C1 control become a single "?". The escape that opens the second name
    // disappears without a mark, unlike those inside a text. The two events come out in the
    // reverse of their stored order.
    EXPECT_EQ(Utf8Lines(ComposeReminder(store, 2, names, {}, kSunday, 0)),
              (std::vector<std::string>{"Цвет ?[31mкрасный?[0m и ? конец", "До?после",
                                        "Именинники: Ан?на, ]0;x?Пётр"}));
}

TEST(ComposeReminder, ADayOfManyNamesNamesTheFirstAndHowManyMore)
{
    std::string line = "9/5 ";
    for (int i = 1; i <= 1000; ++i)
        line += (i == 1 ? "Имя" : ",Имя") + std::to_string(i);
    LineList names;
    names.push_back(line);
    const std::vector<std::string> lines = Utf8Lines(ComposeReminder({}, 0, names, {}, kSunday, 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Именинники: Имя1, Имя2, ", 0), 0u) << lines[0];
    // What follows the last ", " is the count of the rest: 1000 - 981 = 19 names are listed before
    // it.
    EXPECT_EQ(lines[0].substr(lines[0].rfind(", ") + 2), "… и ещё 981");
}

TEST(ReminderSettings, OwnSectionBesideTheOthers)
{
    test::DataTempDir dir;
    const std::string path = dir.Write("PlevoCalendar.ini", "[Options]\r\nTimeShowHint=7\r\n; kept\r\n");
    // A file without the section reads as the defaults.
    EXPECT_EQ(ReadReminderSettings(path), ReminderSettings{});

    ASSERT_TRUE(WriteReminderSettings(path, {true, 12}));
    // Writing appends the section and leaves the other section and its comment line byte for byte
    // as they were.
    EXPECT_EQ(test::DataTempDir::Read(path),
              "[Options]\r\nTimeShowHint=7\r\n; kept\r\n[Reminder]\r\nAtLogin=1\r\nDaysAhead=12\r\n");
    EXPECT_EQ(ReadReminderSettings(path), (ReminderSettings{true, 12}));
    EXPECT_EQ(ReadSettings(path).TimeShowHint, 7);

    // Values outside the range are brought to the nearest bound when read, and not replaced by the
    // default.
    dir.Write("PlevoCalendar.ini", "[Reminder]\r\nDaysAhead=99\r\n");
    EXPECT_EQ(ReadReminderSettings(path).daysAhead, ReminderSettings::kMaxDaysAhead);
    dir.Write("PlevoCalendar.ini", "[Reminder]\r\nDaysAhead=-3\r\n");
    EXPECT_EQ(ReadReminderSettings(path).daysAhead, 0);
}

} // namespace
} // namespace plevo
