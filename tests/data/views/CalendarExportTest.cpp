/*
 * Checks what ExportCalendar makes of event lines and name-day lines: the texts and category of
 * each entry, its uid, and the count of lines that can fall on no day. Lines builds the input from
 * literals and Export runs it with one fixed set of options, so that a test states only what it
 * varies: the lines, the display settings or the name days. Entries come out in the order of their
 * lines, name days behind the events, and the tests rely on this when they pick entries by index.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "data/views/CalendarExport.h"
#include "data/text/Cp1251.h"
#include "data/events/Settings.h"

namespace {

using namespace plevo;

LineList Lines(std::initializer_list<const char*> utf8Lines)
{
    LineList lines;
    for (const char* line : utf8Lines)
        lines.push_back(std::string(line));
    return lines;
}

// Name days are off unless a test asks for them. The other options are the same in every test, so
// the expected texts hold for 2027 and 2037 and may need another look if these change.
ExportedCalendar Export(const LineList& events, const LineList& names = {}, const DisplaySettings& settings = {},
                        bool nameDays = false)
{
    return ExportCalendar(events, names, settings, CalendarExportOptions{2027, 2037, nameDays, std::nullopt});
}

TEST(CalendarExport, TextsAreTheDayViewsInUtf8WithoutTheHintMark)
{
    // The sign behind the date picks both the category and the wording around the text. The first
    // brace ends the summary and a further one becomes a line break in the description; a brace
    // with nothing behind it gives an empty description.
    const ExportedCalendar calendar = Export(Lines({
        "14/3 |бабушки{позвонить с утра{заказать торт",
        "6/06/1799 =Александр Сергеевич Пушкин, поэт",
        "9/5 !День Победы",
        "20/4 *Своё{",
    }));
    ASSERT_EQ(calendar.events.size(), 4u);
    EXPECT_EQ(calendar.events[0].summary, "День рождения бабушки!");
    EXPECT_EQ(calendar.events[0].description, "позвонить с утра\nзаказать торт");
    EXPECT_EQ(calendar.events[0].category, "Дни рождения");
    EXPECT_EQ(calendar.events[1].summary, "род. Александр Сергеевич Пушкин, поэт");
    EXPECT_EQ(calendar.events[1].description, "");
    EXPECT_EQ(calendar.events[1].category, "Родился");
    EXPECT_EQ(calendar.events[2].summary, "День Победы");
    EXPECT_EQ(calendar.events[2].category, "Праздники");
    EXPECT_EQ(calendar.events[3].summary, "Своё");
    EXPECT_EQ(calendar.events[3].description, "");
}

TEST(CalendarExport, YearTheStartCannotShowHeadsTheDescription)
{
    DisplaySettings future;
    future.ShowFutureEvent = true;
    // The year comes first and the comment follows on a line of its own; without a comment the
    // year stands alone, with no line break behind it. 1900 was not a leap year, so 29 February
    // 1900 is no day of the calendar.
    const ExportedCalendar before = Export(Lines({"15.03.-44 %Убийство Цезаря{мартовские иды", "29/2/1900 *Високос"}));
    ASSERT_EQ(before.events.size(), 2u);
    EXPECT_EQ(before.events[0].description, "Год: 44 до н. э.\nмартовские иды");
    EXPECT_EQ(before.events[1].description, "Год: 1900");

    const ExportedCalendar later = Export(Lines({"6/6/2050 %Будущее", "6/6/1799 %Прошлое"}), {}, future);
    ASSERT_EQ(later.events.size(), 2u);
    EXPECT_EQ(later.events[0].description, "Год: 2050");
    EXPECT_EQ(later.events[1].description, "");
}

TEST(CalendarExport, ControlCharactersBecomeReplacementCharacters)
{
    LineList lines;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the b would become part of the escape. The tab must come through unchanged, while 0x01 and
    // 0x7F each become U+FFFD, the bytes EF BF BD.
    lines.push_back("6/6 %a\x01" "b\tc\x7F");
    const ExportedCalendar calendar = Export(lines);
    ASSERT_EQ(calendar.events.size(), 1u);
    EXPECT_EQ(calendar.events[0].summary, "a\xEF\xBF\xBD" "b\tc\xEF\xBF\xBD");
}

TEST(CalendarExport, HiddenCategoriesAreLeftOutAndLinesOfNoDayCounted)
{
    DisplaySettings settings;
    settings.Show(EventCategory::Born) = false;
    const ExportedCalendar calendar = Export(Lines({
                                                 "6/6 =Родился",
                                                 "31/4 %Тридцать первое апреля",
                                                 "6/6 Xнеизвестный знак",
                                                 "6/6      ",
                                                 "31/4 =Скрытый и без дня",
                                                 "6/6 %Показан",
                                             }),
                                             {}, settings);
    ASSERT_EQ(calendar.events.size(), 1u);
    EXPECT_EQ(calendar.events[0].summary, "Показан");
    // Counted are the two lines on 31 April, the unknown sign and the blank text. The line on 31
    // April counts although its category is hidden, whereas the hidden line on 6 June has a day
    // and does not count.
    EXPECT_EQ(calendar.neverListed, 4);
}

TEST(CalendarExport, UidsAreStableAndDistinct)
{
    const LineList lines = Lines({"1/1 !Новый год", "9/5 !День Победы", "1/1 !Новый год"});
    const LineList names = Lines({"1/1 !Новый год"});
    const ExportedCalendar first = Export(lines, names, {}, true);
    const ExportedCalendar second = Export(lines, names, {}, true);
    ASSERT_EQ(first.events.size(), 4u);
    std::set<std::string> uids;
    for (std::size_t i = 0; i < first.events.size(); ++i) {
        EXPECT_EQ(first.events[i].uid, second.events[i].uid);
        uids.insert(first.events[i].uid);
    }
    EXPECT_EQ(uids.size(), 4u) << "a copy of a line, and a name-day line equal to an event line, get uids of their own";
    // Copies of a line share the first 16 characters of the uid, so what tells them apart has to
    // come later in it.
    EXPECT_EQ(first.events[2].uid.substr(0, 16), first.events[0].uid.substr(0, 16));

    // An unchanged line keeps its uid when others around it change.
    const ExportedCalendar edited = Export(Lines({"3/3 %Новая строка", "9/5 !День Победы"}));
    EXPECT_EQ(edited.events[1].uid, first.events[1].uid);
}

TEST(CalendarExport, NameDaysOnlyWhenAskedOneEntryPerLine)
{
    // The first and the fourth line give entries. Empty names between commas are dropped and
    // blanks trimmed, so the fourth keeps one name and the last keeps none and gives no entry.
    // Name-day lines left out this way do not add to neverListed.
    const LineList names = Lines({"6/6 Иван,Мария", "6/0 Никогда", "безпробела", "8/6 ,, Пустые ,", "9/6 ,,"});
    EXPECT_TRUE(Export({}, names).events.empty());

    const ExportedCalendar calendar = Export({}, names, {}, true);
    ASSERT_EQ(calendar.events.size(), 2u);
    EXPECT_EQ(calendar.events[0].summary, "Именинники: Иван, Мария");
    EXPECT_EQ(calendar.events[0].category, "Именинники");
    EXPECT_EQ(calendar.events[1].summary, "Именинники: Пустые");
    EXPECT_EQ(calendar.neverListed, 0);
}

} // namespace
