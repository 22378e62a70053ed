/*
 * Runs the query tool's ics command on small data files and reads the calendar it prints back
 * through libical, so that texts, dates, uids and alarms are judged by an independent parser. The
 * fixture writes the event list, its index and the names file, and a test may overwrite them
 * before running the command. ReadWithLibical turns the output into a ReadBack, whose maps are
 * mostly keyed by uid. Raw output is searched only for what a parser would hide, and exit status
 * and standard error are checked apart from the calendar.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>
#include <utime.h>

#include "QueryFolder.h"

namespace {

using plevo::test::QueryFolder;
using plevo::test::QueryOutcome;

// Lets a unique_ptr release a parsed calendar; the events are parts of it and go with it, so they
// are not freed separately.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Summary -> description of every VEVENT, as libical's own parser reads them back.
struct ReadBack {
    // -1 means that the text did not parse at all; otherwise this is libical's own count of
    // errors.
    int errors = 0;
    // Keyed by summary, so two events with the same summary leave a single entry here. uids keeps
    // both.
    std::map<std::string, std::string> descriptions;
    // In the order of the output and with repeats kept, which lets tests compare order and number.
    std::vector<std::string> uids;
    std::vector<std::string> stamps;
    std::map<std::string, std::string> starts;    // uid -> DTSTART
    std::map<std::string, std::string> summaries; // uid -> SUMMARY
    // An event without an alarm has no entry, so the size of this map tells how many events carry
    // one.
    std::map<std::string, std::string> triggers;  // uid -> the TRIGGER of its VALARM
};

ReadBack ReadWithLibical(const std::string& text)
{
    ReadBack back;
    const Component calendar(icalparser_parse_string(text.c_str()));
    if (!calendar) {
        back.errors = -1;
        return back;
    }
    back.errors = icalcomponent_count_errors(calendar.get());
    // The first/next calls keep their position inside the component they are given. The search for
    // an alarm below runs on the event, so it does not disturb this loop over the calendar.
    for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const char* description = icalcomponent_get_description(event);
        // An event without a description is stored as an empty string, because libical returns
        // null for it and a std::string cannot be built from null.
        back.descriptions[icalcomponent_get_summary(event)] = description ? description : "";
        back.uids.push_back(icalcomponent_get_uid(event));
        // libical hands out its date strings from temporary buffers that it uses again, so the
        // text is copied into a std::string at once.
        back.stamps.push_back(icaltime_as_ical_string(icalcomponent_get_dtstamp(event)));
        const std::string uid = icalcomponent_get_uid(event);
        back.starts[uid] = icaltime_as_ical_string(icalcomponent_get_dtstart(event));
        back.summaries[uid] = icalcomponent_get_summary(event);
        if (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
            const icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            back.triggers[uid] = trigger ? icaldurationtype_as_ical_string(icalproperty_get_trigger(trigger).duration) : "";
        }
    }
    return back;
}

// Sets access and change time together, in whole seconds, so that a test does not depend on when
// its files were really written.
void SetChangeTime(const std::filesystem::path& path, std::time_t when)
{
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

// The UTC form used by DTSTAMP, whatever the local time zone: 1800000000 gives 20270115T080000Z.
std::string UtcStamp(std::time_t when)
{
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

class IcsExport : public QueryFolder {
protected:
    void SetUp() override
    {
        QueryFolder::SetUp();
        // The first "{" parts the description from the comment and a further one starts a new line
        // of the comment. The last two lines fall on no day, as April has 30 days and May has no
        // sixth Sunday, so four events remain.
        WriteCp1251("dates/events.evd", {
                                            "9/5 !День Победы",
                                            "12/4 %Запятая, точка с запятой; обратная косая \\ и \\n буквально"
                                            "{с; запятой, и \\ косой{вторая строка",
                                            "13/4 %" + longText + "{" + longText,
                                            "14/4 %" + longWord,
                                            "31/4 %Тридцать первое апреля",
                                            "6вс/5 %Шестое воскресенье",
                                        });
        WriteCp1251("evdfile.ini", {"events.evd"});
        WriteCp1251("names.inf", {"6/6 Иван,Мария"});
    }

    // An export read back, with the options given after "ics".
    ReadBack Export(std::vector<std::string> args, std::string* text = nullptr)
    {
        args.insert(args.begin(), "ics");
        const QueryOutcome r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        if (text)
            *text = r.out;
        // Parses the output and requires it to be free of errors, so a test using Export checks
        // the format along with its own subject.
        ReadBack back = ReadWithLibical(r.out);
        EXPECT_EQ(back.errors, 0);
        return back;
    }

    // Longer than the 75 octets after which iCalendar folds a line, and two octets a letter in
    // UTF-8, so a fold made in the middle of a letter would spoil the text read back.
    const std::string longText =
        "Очень длинное описание кириллицей, чтобы строка была много длиннее семидесяти пяти октетов, "
        "и ещё немного, и ещё, и ещё";
    // 222 octets in UTF-8 without a single blank, so folding cannot rely on finding a space.
    const std::string longWord = std::string(200, 'x') + "Ж" + std::string(20, 'y');
};

TEST_F(IcsExport, LibicalReadsEveryTextBackAsWritten)
{
    const QueryOutcome r = Run({"ics", "--from", "2027", "--names"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadBack back = ReadWithLibical(r.out);
    EXPECT_EQ(back.errors, 0);
    // Four valid lines and the entry that --names adds from names.inf. The map is compared as a
    // whole, so an extra event with another summary fails as well. Backslashes, commas and
    // semicolons must survive the escaping, and the written "\n" must stay two characters while
    // the second "{" becomes a real line break.
    const std::map<std::string, std::string> expected = {
        {"День Победы", ""},
        {"Запятая, точка с запятой; обратная косая \\ и \\n буквально", "с; запятой, и \\ косой\nвторая строка"},
        {longText, longText},
        {longWord, ""},
        {"Именинники: Иван, Мария", ""},
    };
    EXPECT_EQ(back.descriptions, expected);
}

TEST_F(IcsExport, LinesOfNoDayAreCountedOnStandardError)
{
    const QueryOutcome r = Run({"ics", "--from", "2027"});
    // Skipped lines are only a notice; the export still succeeds. The count of 2 is for 31 April
    // and the sixth Sunday of May.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "plevo-query: пропущено строк, которые не выпадают ни на один день (дата или знак категории "
                     "с ошибкой): 2\n");
}

TEST_F(IcsExport, SameDataGiveTheSameBytesStampedWithTheNewestFileChange)
{
    constexpr std::time_t kOld = 1800000000;
    constexpr std::time_t kNew = kOld + 3600;
    // SetUp has just written these files at the present time, so all three are set back to one
    // known moment.
    for (const char* file : {"dates/events.evd", "evdfile.ini", "names.inf"})
        SetChangeTime(dir / file, kOld);
    // Must follow the loop, which sets this file to kOld as well. It is now newer than the others
    // by one hour, and its time is the one expected in the stamps.
    SetChangeTime(dir / "dates/events.evd", kNew);

    const QueryOutcome first = Run({"ics", "--from", "2027"});
    const QueryOutcome second = Run({"ics", "--from", "2027"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    const ReadBack back = ReadWithLibical(first.out);
    ASSERT_EQ(back.stamps.size(), 4u);
    for (const std::string& stamp : back.stamps)
        EXPECT_EQ(stamp, UtcStamp(kNew));

    // A settings file changed later is part of the data too; the uids stay.
    WriteCp1251("PlevoCalendar.ini", {"[ShowDates]", "ShowFutureEvent=1"});
    // Writing the file gives it the current time, so its change time is set afterwards.
    SetChangeTime(dir / "PlevoCalendar.ini", kNew + 60);
    const ReadBack later = ReadWithLibical(Run({"ics", "--from", "2027"}).out);
    ASSERT_EQ(later.stamps.size(), 4u);
    EXPECT_EQ(later.stamps.front(), UtcStamp(kNew + 60));
    // Compared as lists, so the order of the events has to stay the same too.
    EXPECT_EQ(later.uids, back.uids);
}

TEST_F(IcsExport, UnreadableFileListIsReportedWithAnEmptyCalendar)
{
    std::filesystem::remove(dir / "evdfile.ini");
    // The failure shows in the status and on standard error, while standard output still holds a
    // well-formed calendar without events, so a reader of the output gets something it can parse.
    const QueryOutcome r = Run({"ics"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("evdfile.ini"), std::string::npos) << r.err;
    const ReadBack back = ReadWithLibical(r.out);
    EXPECT_EQ(back.errors, 0);
    EXPECT_TRUE(back.descriptions.empty());
}

// One line for each way of writing a date that the export has to handle. The first seven come out
// as one series each, the two Easter lines as one entry per year.
const std::vector<std::string> kEveryForm = {
    "9/5 !День Победы{в Великой Отечественной войне",
    "6/6/1799 =Пушкин",
    "6/6/2050 %Будущее: 2050",
    "15.03.-44 %Цезарь",
    "25/0 *Оплатить квартиру",
    "2вс/8 !День строителя",
    "29/2 *Високосный день",
    "Пасха+49 +Троица",
    "Easter %Western Easter",
};

// Importing a later export into the same calendar must change nothing that
// the first one described: every entry both have starts on the same day.
TEST_F(IcsExport, TwoExportsFromDifferentYearsDescribeTheSameSeries)
{
    WriteCp1251("dates/events.evd", kEveryForm);
    // Both values of the setting are tried, because it must not make two exports disagree about a
    // series they share.
    for (const char* future : {"0", "1"}) {
        WriteCp1251("PlevoCalendar.ini", {"[ShowDates]", std::string("ShowFutureEvent=") + future});
        const ReadBack early = Export({"--from", "2027"});
        // The feasts of 2038 to 2040 appear only here; their uids are not found in the first
        // export and are passed over.
        const ReadBack late = Export({"--from", "2035", "--to", "2040"});
        int shared = 0;
        for (const auto& [uid, start] : late.starts) {
            const auto found = early.starts.find(uid);
            if (found == early.starts.end())
                continue;
            ++shared;
            EXPECT_EQ(found->second, start) << uid << " future " << future;
        }
        // Seven series, and the feasts of 2035..2037 that both list.
        EXPECT_EQ(shared, 7 + 2 * 3) << "future " << future;
    }
}

// What names an event for its user is its date field, its category and its
// description: an entry keeps its uid through any other change.
TEST_F(IcsExport, UidFollowsTheDateCategoryAndDescriptionOnly)
{
    // Replaces the whole event file with the one line and returns the uid it gets, so the results
    // differ through that line alone.
    const auto uidOf = [this](const std::string& line) {
        WriteCp1251("dates/events.evd", {line});
        const ReadBack back = Export({"--from", "2027"});
        EXPECT_EQ(back.uids.size(), 1u) << line;
        // EXPECT does not stop the lambda, and front() on an empty list is undefined, so an empty
        // string is returned instead.
        return back.uids.empty() ? std::string() : back.uids.front();
    };
    const std::string uid = uidOf("9/5 !День Победы{в Великой Отечественной войне");
    // Another comment, or none, must leave the uid as it is.
    EXPECT_EQ(uidOf("9/5 !День Победы{другой комментарий{в две строки"), uid);
    EXPECT_EQ(uidOf("9/5 !День Победы"), uid);
    // A changed description, category and date in turn. "9.5" is the same day as "9/5", yet the
    // uid follows the field as written, so it must differ as well.
    for (const char* other : {"9/5 !День Победы!", "9/5 %День Победы", "9.5 !День Победы", "9/5/1945 !День Победы"})
        EXPECT_NE(uidOf(other), uid) << other;

    // A file that goes over to UTF-8 names the same events.
    std::ofstream(dir / "dates/events.evd", std::ios::binary) << "9/5 !День Победы{и ещё ✓\n";
    EXPECT_EQ(Export({"--from", "2027"}).uids, std::vector<std::string>{uid});

    // A second copy of the same event, whatever its comment, has one of its own.
    WriteCp1251("dates/events.evd", {"9/5 !День Победы{раз", "9/5 !День Победы{два"});
    const std::string base = uid.substr(0, uid.find('@'));
    // The number goes in front of the "@", so "abc@host" would be followed by "abc-2@host". The
    // first copy keeps the plain uid, and the differing comments do not matter.
    const std::vector<std::string> twice = {uid, base + "-2" + uid.substr(uid.find('@'))};
    EXPECT_EQ(Export({"--from", "2027"}).uids, twice);
}

// A day counted from Easter has no recurrence rule that every reader keeps:
// one entry per year, named by the year of its Easter.
TEST_F(IcsExport, FeastsFromEasterAreOneEntryPerYearWithTheYearInTheUid)
{
    WriteCp1251("dates/events.evd", {"Пасха +Пасха", "Пасха+400 %Четыреста дней спустя"});
    std::string text;
    const ReadBack back = Export({"--from", "2027", "--to", "2029"}, &text);
    // Looked for in the raw text, so that a repetition rule of either kind is noticed wherever it
    // stands.
    EXPECT_EQ(text.find("RDATE"), std::string::npos);
    EXPECT_EQ(text.find("RRULE"), std::string::npos);
    std::map<std::string, std::string> days; // the uid's year -> DTSTART
    for (const auto& [uid, start] : back.starts) {
        const std::string head = uid.substr(0, uid.find('@'));
        // The year is what follows the last "-" before the "@". Together with the summary it makes
        // a readable key such as "Пасха 2027".
        days[back.summaries.at(uid) + " " + head.substr(head.rfind('-') + 1)] = start;
    }
    // The uid names the year of the Easter, not of the day itself: 2 May 2027 plus 400 days is 5
    // June 2028, and that entry is still called 2027.
    const std::map<std::string, std::string> expected = {
        {"Пасха 2027", "20270502"}, {"Пасха 2028", "20280416"}, {"Пасха 2029", "20290408"},
        // Easter 2026 + 400 falls in 2027; Easter 2029 + 400 in 2030, after --to.
        {"Четыреста дней спустя 2026", "20270517"}, {"Четыреста дней спустя 2027", "20280605"},
        {"Четыреста дней спустя 2028", "20290521"},
    };
    EXPECT_EQ(days, expected);
}

// Every year up to 9999 is written as it is, and the day an entry names is
// the day the day view lists the line on.
TEST_F(IcsExport, FarYearsAreWrittenOnTheDaysTheDayViewLists)
{
    WriteCp1251("dates/events.evd",
                {"Пасха +Пасха", "Easter %Western Easter", "Пасха+400 %Четыреста дней", "31/12/9999 %Последний день"});
    // A range across a change of millennium, a single far year and the last year that four digits
    // can hold.
    for (const auto& [from, to] : {std::pair{"2999", "3002"}, {"4000", "4000"}, {"9999", "9999"}}) {
        std::string text;
        const ReadBack back = Export({"--from", from, "--to", to}, &text);
        // A date made of zeros is what a library may write when it cannot handle the year, and a
        // parser could let it pass.
        EXPECT_EQ(text.find("00000000"), std::string::npos) << from;
        // The length is given as a duration because an end date is exclusive: for 31 December 9999
        // it would be in year 10000, which does not fit into four digits.
        EXPECT_NE(text.find("DTSTART;VALUE=DATE:99991231\r\nDURATION:P1D\r\n"), std::string::npos);
        // Each of the four lines must give at least one entry in each range, so none is lost for
        // being far away.
        EXPECT_GE(back.starts.size(), 4u) << from;
        for (const auto& [uid, start] : back.starts) {
            ASSERT_EQ(start.size(), 8u) << uid;
            // Turns 99991231 into 9999-12-31, the form in which the day command is given its date.
            const std::string day = start.substr(0, 4) + "-" + start.substr(4, 2) + "-" + start.substr(6, 2);
            // Both sides are four-digit years, so comparing them as text orders them as numbers
            // would.
            if (start.substr(0, 4) < from)
                continue; // the series of the last day starts in its own year
            const QueryOutcome listed = Run({"--tsv", "day", day});
            // The tabs on both sides make the summary match a whole column and not a part of a
            // longer text.
            EXPECT_NE(listed.out.find("\t" + back.summaries.at(uid) + "\t"), std::string::npos)
                << uid << " on " << day << ":\n"
                << listed.out;
        }
    }
}

TEST_F(IcsExport, AlarmRemindsTheAskedDaysAheadAtNine)
{
    // An all-day event begins at midnight, so nine o'clock one day ahead is 24 - 9 = 15 hours
    // before it. Seven days ahead are 7 * 24 - 9 = 159 hours, that is 6 days and 15 hours. With 0
    // the alarm is at the start itself.
    const std::pair<const char*, const char*> cases[] = {{"0", "PT0S"}, {"1", "-PT15H"}, {"7", "-P6DT15H"},
                                                          {"30", "-P29DT15H"}};
    for (const auto& [days, trigger] : cases) {
        const ReadBack back = Export({"--from", "2027", "--names", "--alarm", days});
        // As many triggers as events, so that an event left without an alarm is noticed; the loop
        // below would not see it.
        ASSERT_EQ(back.triggers.size(), back.uids.size()) << days;
        for (const auto& [uid, text] : back.triggers)
            EXPECT_EQ(text, trigger) << uid;
    }
    // Without --alarm no event may carry one.
    EXPECT_TRUE(Export({"--from", "2027"}).triggers.empty());
}

// One wrong command line, with a part of the message that must appear on standard error.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST_F(IcsExport, WrongArgumentsAreUsageErrors)
{
    // The limits are tried just beyond their edge: year 0 and 10000, a span of 201 years and an
    // alarm 31 days ahead. "-1" after --alarm must be taken as a bad value, not as another option.
    const UsageCase cases[] = {
        {"year 0", {"ics", "--from", "0"}, "неверный год \"0\" после --from"},
        {"five digits", {"ics", "--to", "10000"}, "неверный год \"10000\" после --to"},
        {"no value", {"ics", "--from"}, "после --from нужно значение"},
        {"to before from", {"ics", "--from", "2027", "--to", "2026"}, "--to раньше, чем --from"},
        {"more than 200 years", {"ics", "--from", "1", "--to", "9999"}, "больше чем на 200 лет"},
        {"201 years", {"ics", "--from", "2000", "--to", "2201"}, "больше чем на 200 лет"},
        {"alarm too far", {"ics", "--alarm", "31"}, "после --alarm: нужно число от 0 до 30"},
        {"alarm not a number", {"ics", "--alarm", "-1"}, "после --alarm: нужно число от 0 до 30"},
        {"alarm for day", {"day", "--alarm", "3"}, "--alarm бывают только у ics"},
        {"an operand", {"ics", "2027"}, "ics не принимает других аргументов"},
        {"names for day", {"day", "--names"}, "--to, --names и --alarm бывают только у ics"},
        {"tsv", {"--tsv", "ics"}, "--tsv не бывает у ics"},
    };
    for (const UsageCase& c : cases) {
        const QueryOutcome r = Run(c.args);
        // 2 stands for a wrong command line, apart from the 1 that an unreadable file gives.
        // Standard output must stay empty, so that no partial calendar is taken for a result.
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

} // namespace
