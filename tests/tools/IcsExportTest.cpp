#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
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

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Summary -> description of every VEVENT, as libical's own parser reads them back.
struct ReadBack {
    int errors = 0;
    std::map<std::string, std::string> descriptions;
    std::vector<std::string> uids;
    std::vector<std::string> stamps;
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
    for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const char* description = icalcomponent_get_description(event);
        back.descriptions[icalcomponent_get_summary(event)] = description ? description : "";
        back.uids.push_back(icalcomponent_get_uid(event));
        back.stamps.push_back(icaltime_as_ical_string(icalcomponent_get_dtstamp(event)));
    }
    return back;
}

void SetChangeTime(const std::filesystem::path& path, std::time_t when)
{
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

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

    const std::string longText =
        "Очень длинное описание кириллицей, чтобы строка была много длиннее семидесяти пяти октетов, "
        "и ещё немного, и ещё, и ещё";
    const std::string longWord = std::string(200, 'x') + "Ж" + std::string(20, 'y');
};

TEST_F(IcsExport, LibicalReadsEveryTextBackAsWritten)
{
    const QueryOutcome r = Run({"ics", "--from", "2027", "--names"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadBack back = ReadWithLibical(r.out);
    EXPECT_EQ(back.errors, 0);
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
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "plevo-query: пропущено строк, которые не выпадают ни на один день (дата или знак категории "
                     "с ошибкой): 2\n");
}

TEST_F(IcsExport, SameDataGiveTheSameBytesStampedWithTheNewestFileChange)
{
    constexpr std::time_t kOld = 1800000000;
    constexpr std::time_t kNew = kOld + 3600;
    for (const char* file : {"dates/events.evd", "evdfile.ini", "names.inf"})
        SetChangeTime(dir / file, kOld);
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
    SetChangeTime(dir / "PlevoCalendar.ini", kNew + 60);
    const ReadBack later = ReadWithLibical(Run({"ics", "--from", "2027"}).out);
    ASSERT_EQ(later.stamps.size(), 4u);
    EXPECT_EQ(later.stamps.front(), UtcStamp(kNew + 60));
    EXPECT_EQ(later.uids, back.uids);
}

TEST_F(IcsExport, UnreadableFileListIsReportedWithAnEmptyCalendar)
{
    std::filesystem::remove(dir / "evdfile.ini");
    const QueryOutcome r = Run({"ics"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("evdfile.ini"), std::string::npos) << r.err;
    const ReadBack back = ReadWithLibical(r.out);
    EXPECT_EQ(back.errors, 0);
    EXPECT_TRUE(back.descriptions.empty());
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST_F(IcsExport, WrongArgumentsAreUsageErrors)
{
    const UsageCase cases[] = {
        {"year 0", {"ics", "--from", "0"}, "неверный год \"0\" после --from"},
        {"five digits", {"ics", "--to", "10000"}, "неверный год \"10000\" после --to"},
        {"no value", {"ics", "--from"}, "после --from нужно значение"},
        {"to before from", {"ics", "--from", "2027", "--to", "2026"}, "--to раньше, чем --from"},
        {"an operand", {"ics", "2027"}, "ics не принимает других аргументов"},
        {"names for day", {"day", "--names"}, "--to, --names и --alarm бывают только у ics"},
        {"tsv", {"--tsv", "ics"}, "--tsv не бывает у ics"},
    };
    for (const UsageCase& c : cases) {
        const QueryOutcome r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
}

} // namespace
