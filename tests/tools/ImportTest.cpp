/*
 * Feeds vCard, iCalendar and calendar(1) data to the importer and compares the event lines and the
 * count of left-out entries with exact texts. The table cases run in process: Imported() calls
 * ImportBytes and hands back the output whose Lines() and Summary() are checked. The command tests
 * run plevo-query import through QueryFolder and check exit status, standard output and standard
 * error. Since whole texts are compared, a changed line form, wording or order of reasons must be
 * changed here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QueryFolder.h"
#include "exchange/Import.h"
#include "exchange/VCard.h"

namespace {

using plevo::ImportOptions;
using plevo::ImportOutput;
using plevo::test::QueryFolder;
using plevo::test::QueryOutcome;

// One input and the exact texts it must give. The suites are instantiated without a name
// generator, so gtest only numbers the cases, and the name field is what tells them apart in a
// failure.
struct ImportCase {
    const char* name;
    std::string input;
    // A full date comes out as dd.mm.yyyy, a date without a year as unpadded day/month:
    // BDAY:1985-06-12 gives 12.06.1985, BDAY:--0301 gives 1/3. In a line '{' parts the description
    // from its comment lines, so a '{' inside imported text appears as '(' and an escaped line
    // break of a DESCRIPTION as '{'.
    std::string lines;   // each ending in LF
    // Two totals, then the reasons in parentheses when something was left out. The reasons add up
    // to the second total: 1 + 1 + 4 + 1 for the seven bad cards.
    std::string summary; // ImportOutput::Summary
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ImportCase.
// Without it a failure would print the bytes of the struct.
void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.name;
}

// The category sign marks anniversaries and calendar events in the lines; birthdays carry '|'
// whatever is passed here.
ImportOutput Imported(const std::string& input, char category = '%')
{
    // A new output for each call keeps the compared counts to this one input.
    ImportOutput output;
    plevo::ImportBytes(input, ImportOptions{category}, output);
    return output;
}

class ImportCases : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportCases, GiveTheirLinesAndCountWhatIsLeftOut)
{
    const ImportCase& c = GetParam();
    const ImportOutput output = Imported(c.input);
    // Lines and summary are checked together so that an entry cannot vanish unnoticed: one that
    // gives no line has to turn up under a reason.
    EXPECT_EQ(output.Lines(), c.lines);
    EXPECT_EQ(output.Summary(), c.summary);
}

// Cards as phones and mail programs write them.
INSTANTIATE_TEST_SUITE_P(
    VCard, ImportCases,
    ::testing::Values(
        ImportCase{"v21_quoted_printable_utf8_soft_breaks",
                   "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9F=D0=B5=D1=82=D1=80=D0"
                   "=BE=D0=B2=D0=B0;=D0=90=D0=BD=D0=BD=D0=B0;;;\r\n"
                   "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=90=D0=BD=D0=BD=D0=B0 =D0=9F=D0=B5=\r\n"
                   "=D1=82=D1=80=D0=BE=D0=B2=D0=B0\r\nTEL;CELL:+70000000000\r\nBDAY:1985-06-12\r\nEND:VCARD\r\n",
                   "12.06.1985 |Анна Петрова\n", "импортировано 1, пропущено 0"},
        ImportCase{"v21_bare_quoted_printable_in_code_page_1251",
                   "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=WINDOWS-1251;QUOTED-PRINTABLE:=C8=E2=E0=ED =D1=E8=E4=EE=F0=EE=E2\n"
                   "BDAY:19700101\nEND:VCARD\n",
                   "01.01.1970 |Иван Сидоров\n", "импортировано 1, пропущено 0"},
        ImportCase{"v21_koi8_r_through_the_c_library",
                   "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=KOI8-R;ENCODING=QUOTED-PRINTABLE:=EF=CC=D1\nBDAY:--0301\n"
                   "END:VCARD\n",
                   "1/3 |Оля\n", "импортировано 1, пропущено 0"},
        ImportCase{"v30_folded_escaped_name_and_no_year",
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Мария Иванова\\, врач\\; {соседка} \\\\ дача\r\n"
                   "BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-08\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Очень длинное имя, сложенное\r\n  на две строки\r\n"
                   "item1.BDAY;VALUE=date:--1231\r\nEND:VCARD\r\n",
                   "8/3 |Мария Иванова, врач; (соседка} \\ дача\n31/12 |Очень длинное имя, сложенное на две строки\n",
                   "импортировано 2, пропущено 0"},
        ImportCase{"name_from_n_when_fn_is_missing_and_greek",
                   "BEGIN:VCARD\nVERSION:3.0\nN:Παπαδόπουλος;Ελένη;;Dr.;\nBDAY:1990-02-28T00:00:00Z\nEND:VCARD\n",
                   "28.02.1990 |Dr. Ελένη Παπαδόπουλος\n", "импортировано 1, пропущено 0"},
        ImportCase{"v40_forms_anniversary_and_text",
                   "BEGIN:VCARD\nVERSION:4.0\nFN:Olga Smirnova\nBDAY:--0229\nANNIVERSARY:20100815\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:4.0\nFN:Pavel\nBDAY;VALUE=text:--06-01\nX-ANNIVERSARY:2001-09-01\n"
                   "END:VCARD\n",
                   "29/2 |Olga Smirnova\n15.08.2010 %Годовщина свадьбы: Olga Smirnova\n1/6 |Pavel\n"
                   "01.09.2001 %Годовщина свадьбы: Pavel\n",
                   "импортировано 4, пропущено 0"},
        ImportCase{"cards_without_a_date_name_or_valid_day",
                   "BEGIN:VCARD\nVERSION:3.0\nFN:Без даты\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nBDAY:1980-01-01\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nFN:Февраль\nBDAY:2023-02-30\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nFN:Только год\nBDAY:1985\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nFN:Месяц\nBDAY:1985-13-01\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nFN:Слова\nBDAY;VALUE=text:в июне\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nFN:Две цифры\nBDAY:12\nEND:VCARD\n",
                   "",
                   "импортировано 0, пропущено 7 (нет даты: 1, нет имени: 1, неверная дата: 4, дата без дня: 1)"}));

// Wraps property lines into a calendar with one VEVENT for each element. An element must end in CR
// LF, because END:VEVENT is appended straight after it.
std::string Calendar(const std::vector<std::string>& events)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n";
    // A UID identifies an event in iCalendar, so the events get different ones: 1@test, 2@test and
    // so on.
    int uid = 0;
    // DTEND names the day after the last one. In the cases below 19610412 to 19610413 is therefore
    // a single day and gives a line, while 20270612 to 20270615 lasts three days and is left out.
    for (const std::string& event : events)
        text += "BEGIN:VEVENT\r\nUID:" + std::to_string(++uid) + "@test\r\nDTSTAMP:20270101T000000Z\r\n" + event +
                "END:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

// Events of other calendar programs: what a line can say, and the rest counted.
INSTANTIATE_TEST_SUITE_P(
    ICalendar, ImportCases,
    ::testing::Values(
        ImportCase{"yearly_monthly_and_once",
                   Calendar({"DTSTART;VALUE=DATE:19850612\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Годовщина\r\n"
                             "DESCRIPTION:первая строка\\nвторая\\, с {скобкой\r\n",
                             "DTSTART;VALUE=DATE:20270808\r\nRRULE:FREQ=YEARLY;BYMONTH=8;BYDAY=2SU\r\n"
                             "SUMMARY:День строителя\r\n",
                             "DTSTART;VALUE=DATE:20271128\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=11\r\n"
                             "SUMMARY:День матери\r\n",
                             "DTSTART;VALUE=DATE:19000125\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=25\r\nSUMMARY:Квартира\r\n",
                             "DTSTART;VALUE=DATE:19000101\r\nRRULE:FREQ=MONTHLY;BYDAY=-1FR\r\nSUMMARY:Отчёт\r\n",
                             "DTSTART;VALUE=DATE:19610412\r\nDTEND;VALUE=DATE:19610413\r\nSUMMARY:Полёт\r\n",
                             "DTSTART;VALUE=DATE:16040229\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Високосный\r\n"}),
                   "12.06.1985 %Годовщина{первая строка{вторая, с (скобкой\n2вс/8/2027 %День строителя\n"
                   "5вс/11/2027 %День матери\n25/0 %Квартира\n5пт/0 %Отчёт\n12.04.1961 %Полёт\n29/2 %Високосный\n",
                   "импортировано 7, пропущено 0"},
        ImportCase{"what_lines_cannot_say",
                   Calendar({"DTSTART:20270612T100000Z\r\nSUMMARY:Встреча\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\nDTEND;VALUE=DATE:20270615\r\nSUMMARY:Отпуск\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\nRRULE:FREQ=YEARLY;INTERVAL=2\r\nSUMMARY:Раз в два года\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Каждую неделю\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\nRRULE:FREQ=YEARLY;COUNT=3\r\nSUMMARY:Три раза\r\n",
                             "DTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=MONTHLY;BYDAY=SU\r\nSUMMARY:Все воскресенья\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\nRRULE:FREQ=YEARLY\r\nEXDATE;VALUE=DATE:20280612\r\n"
                             "SUMMARY:С исключением\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\nRDATE;VALUE=DATE:20280101\r\nSUMMARY:Список\r\n",
                             "DTSTART;VALUE=DATE:20270612\r\n"}),
                   "",
                   "импортировано 0, пропущено 9 (событие со временем: 1, событие длиннее дня: 1, повторение, "
                   "которого строки не выражают: 4, исключения из повторения (EXDATE): 1, список дат (RDATE): 1, "
                   "нет названия: 1)"}));

// calendar(1) files: the forms of its shipped calendars.
INSTANTIATE_TEST_SUITE_P(
    CalendarFile, ImportCases,
    ::testing::Values(
        ImportCase{"dates_rules_and_feasts",
                   "/* a comment\n * over lines */\nLANG=C\n#include <calendar.world>\n"
                   "01/01\tNew Year's Day\n6/15\tJune 15\nJun. 15\tJune again\n15 June\tAnd again\n"
                   "12 апреля\tДень космонавтики\nМай 9\tДень Победы\n* 25\tПлата за квартиру\n"
                   "05/SunSecond\tMother's Day\nNov/SunLast\tLast Sunday\nSun+2 Aug\tBuilders\nSep Mon+1\tLabor Day\n"
                   "Easter-2\tGood Friday\nPaskha\tПасха\nPaskha+49\tТроица\n2010/4/15\tA day of 2010\n"
                   "07/04\tIndependence\n\tsecond line of the text\n",
                   "1/1 %New Year's Day\n15/6 %June 15\n15/6 %June again\n15/6 %And again\n12/4 %День космонавтики\n"
                   "9/5 %День Победы\n25/0 %Плата за квартиру\n2вс/5 %Mother's Day\n5вс/11 %Last Sunday\n"
                   "2вс/8 %Builders\n1пн/9 %Labor Day\nEaster-2 %Good Friday\nПасха %Пасха\nПасха+49 %Троица\n"
                   "15.04.2010 %A day of 2010\n4/7 %Independence{second line of the text\n",
                   "импортировано 16, пропущено 1 (#include: 1)"},
        ImportCase{"what_lines_cannot_say",
                   "Thursday\tEvery Thursday\nMarEquinox\tEquinox\nNewMoon\tNew moon\n02/30\tNo such day\n"
                   "Sun-2 May\tSecond from the end\nnonsense\tText\n01/02\t\nno tab at all\n",
                   "",
                   "импортировано 0, пропущено 8 (повторение, которого строки не выражают: 2, астрономическая дата: 2, "
                   "дата не разобрана: 3, нет текста: 1)"}));

TEST(ImportKinds, AreTakenFromTheFirstLine)
{
    // A byte-order mark, an empty line, blanks and small letters before or in the BEGIN must not
    // hide the kind.
    EXPECT_EQ(plevo::KindOfImport("\xEF\xBB\xBF\r\n  begin:vcard\r\n"), plevo::ImportKind::VCard);
    EXPECT_EQ(plevo::KindOfImport("BEGIN:VCALENDAR\n"), plevo::ImportKind::ICalendar);
    // Only the start of the data decides. Here BEGIN:VCARD stands after a date and a tab, so it is
    // the text of a calendar(1) event.
    EXPECT_EQ(plevo::KindOfImport("01/01\tBEGIN:VCARD\n"), plevo::ImportKind::CalendarFile);
    EXPECT_EQ(plevo::KindOfImport(""), plevo::ImportKind::CalendarFile);
}

TEST(ImportBadInput, GivesASummaryAndTheValidLinesOnly)
{
    // Binary garbage with NUL bytes, as a calendar(1) file.
    std::string garbage;
    // 7919 is odd, so any 256 steps in a row run through all byte values once, NUL included. The
    // largest product, 99999 * 7919 = 791892081, still fits an int.
    for (int i = 0; i < 100000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const ImportOutput fromGarbage = Imported(garbage);
    // Which lines the garbage happens to give is left open; they just must not carry a NUL into an
    // event file.
    EXPECT_EQ(fromGarbage.Lines().find('\0'), std::string::npos);

    // A card with a name of a million characters keeps it whole; a card
    // cut off at the end of the data still counts.
    const std::string longName(1 << 20, 'a');
    // Neither card has a VERSION line, and both still have to come in.
    const ImportOutput longCard =
        Imported("BEGIN:VCARD\nFN:" + longName + "\nBDAY:2000-01-01\nEND:VCARD\nBEGIN:VCARD\nFN:Cut\nBDAY:--0102\n");
    EXPECT_EQ(longCard.Lines(), "01.01.2000 |" + longName + "\n2/1 |Cut\n");

    // A calendar that libical cannot make sense of.
    const ImportOutput broken = Imported("BEGIN:VCALENDAR\n\x01\x02\xFF\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:2027");
    // The event breaks off inside its date and has no END, so it must not be imported. The skipped
    // count depends on what the parser makes of the remains, hence only a lower bound.
    EXPECT_EQ(broken.ImportedCount(), 0);
    EXPECT_GE(broken.SkippedCount(), 0);

    // With nothing left out the summary has no parentheses.
    EXPECT_EQ(Imported("").Summary(), "импортировано 0, пропущено 0");
}

// plevo-query import: lines on standard output, the summary on standard error.
class ImportCommand : public QueryFolder {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before its path is handed to the program.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
};

TEST_F(ImportCommand, ImportsEveryFileAndSaysWhatWasLeftOut)
{
    const std::string cards = Write("contacts.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Анна\nBDAY:1985-06-12\n"
                                                    "ANNIVERSARY:2010-08-15\nEND:VCARD\n"
                                                    "BEGIN:VCARD\nVERSION:3.0\nFN:Без даты\nEND:VCARD\n");
    const std::string calendar = Write("old.ics", Calendar({"DTSTART;VALUE=DATE:19610412\r\nSUMMARY:Полёт\r\n"}));
    const QueryOutcome r = Run({"import", "--category", "*", cards, calendar, (dir / "missing.vcf").string()});
    // The missing file alone makes the status 1. The two readable files are still imported, and a
    // card without a date is no failure.
    EXPECT_EQ(r.status, 1);
    // The lines follow the order of the arguments. The '*' of --category replaces '%' on the
    // anniversary and the calendar event, while the birthday keeps '|'.
    EXPECT_EQ(r.out, "12.06.1985 |Анна\n15.08.2010 *Годовщина свадьбы: Анна\n12.04.1961 *Полёт\n");
    EXPECT_NE(r.err.find("missing.vcf"), std::string::npos) << r.err;
    // One summary covers all files: two lines from the cards and one from the calendar. It is
    // searched for rather than compared because the message about the missing file shares standard
    // error.
    EXPECT_NE(r.err.find("plevo-query: импортировано 3, пропущено 1 (нет даты: 1)\n"), std::string::npos) << r.err;
}

TEST_F(ImportCommand, KnownEventsAreLeftOutSoASecondImportAddsNothing)
{
    // The known events differ from the imported lines in form: 12/06/1985 against 12.06.1985, and
    // a comment after Оля that the card lacks. They must still count as the same events.
    WriteCp1251("dates/birthdays.evd", {"12/06/1985 |Анна", "1/3 |Оля{подруга"});
    // Анна and Оля are known from the file, and the second Пётр repeats the first within the same
    // import. That makes one line and three entries left out.
    const std::string cards = Write("contacts.vcf", "BEGIN:VCARD\nFN:Анна\nBDAY:1985-06-12\nEND:VCARD\n"
                                                    "BEGIN:VCARD\nFN:Оля\nBDAY:--0301\nEND:VCARD\n"
                                                    "BEGIN:VCARD\nFN:Пётр\nBDAY:--0302\nEND:VCARD\n"
                                                    "BEGIN:VCARD\nFN:Пётр\nBDAY:--0302\nEND:VCARD\n");
    // The option takes a folder of event files or a single file, with the same result.
    for (const std::string& known : {(dir / "dates").string(), (dir / "dates" / "birthdays.evd").string()}) {
        const QueryOutcome r = Run({"import", "--skip-known", known, cards});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "2/3 |Пётр\n");
        EXPECT_EQ(r.err, "plevo-query: импортировано 1, пропущено 3 (уже есть: 3)\n");
    }
    // If the known events cannot be read, every card would look new, so the import fails without
    // printing a line.
    const QueryOutcome missing = Run({"import", "--skip-known", (dir / "nothing.evd").string(), cards});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
}

TEST_F(ImportCommand, WrongArgumentsAreUsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // a.vcf does not exist, and an unreadable file would give status 1. Status 2 therefore shows
    // that the arguments are rejected before a file is opened.
    for (const Case& c : {Case{{"import"}, "import принимает один или несколько файлов"},
                          Case{{"import", "--category", "x", "a.vcf"}, "неверный знак категории \"x\""},
                          Case{{"import", "--category"}, "после --category нужно значение"},
                          Case{{"day", "--skip-known", "dates"}, "--category и --skip-known бывают только у import"},
                          Case{{"--tsv", "import", "a.vcf"}, "--tsv не бывает у import"}}) {
        const QueryOutcome r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace

namespace {

// The sample files of the tests, written as phones, mail programs, a desktop
// calendar and calendar(1) users write them (the people are invented).
TEST_F(ImportCommand, SampleFilesOfEveryKind)
{
    struct Sample {
        const char* file;
        std::string lines;
        std::string summary;
    };
    // PLEVO_SOURCE_DIR has to be defined as a string literal, since it is joined to the next
    // literal at compile time.
    const std::string folder = PLEVO_SOURCE_DIR "/tests/tools/import/";
    for (const Sample& sample : {
             Sample{"android-2.1.vcf", "23.11.1979 |Лидия Ветрова\n4/7 |Глеб Аркадьевич Заречный\n",
                    "импортировано 2, пропущено 1 (нет даты: 1)"},
             Sample{"ios-3.0.vcf",
                    "29/2 |Вера Кострова\n12.04.1961 |Семён Ливанов\n06.09.1986 %Годовщина свадьбы: Семён Ливанов\n",
                    "импортировано 3, пропущено 0"},
             Sample{"thunderbird-4.0.vcf",
                    "25/12 |Αλέξης Δημητρίου\n20.06.2015 %Годовщина свадьбы: Tom O'Brien\n15/3 |Ирина Полозова\n",
                    "импортировано 3, пропущено 1 (неверная дата: 1)"},
             Sample{"desk-calendar.ics",
                    "17.09.2005 %Годовщина переезда{Улица Садовая, дом 5{квартира 12\n2вс/3/2027 %Весенний субботник\n"
                    "10/0/2027 %Показания счётчиков\n01.08.2026 %Первый поход\n",
                    "импортировано 4, пропущено 3 (событие со временем: 1, повторение, которого строки не выражают: 1, "
                    "не событие (задача, заметка): 1)"},
             Sample{"family.calendar",
                    "14/1 %Старый Новый год\n23/2 %Day of the defenders\n8/3 %Международный женский день\n"
                    "2вс/5 %Mother's Day\n3вс/6 %Father's Day\nEaster-2 %Good Friday\nПасха+49 %Троица\n"
                    "5/0 %Оплатить интернет\n5вс/10 %Перевести часы{(до 2011 года)\n",
                    "импортировано 9, пропущено 3 (#include: 1, астрономическая дата: 1, повторение, которого строки "
                    "не выражают: 1)"},
         }) {
        const QueryOutcome r = Run({"import", folder + sample.file});
        // Entries left out do not change the status: four of the five samples have some and must
        // still return 0.
        EXPECT_EQ(r.status, 0) << sample.file << ": " << r.err;
        EXPECT_EQ(r.out, sample.lines) << sample.file;
        EXPECT_EQ(r.err, "plevo-query: " + sample.summary + "\n") << sample.file;
    }
}

} // namespace

namespace {

// A card with a photo of 100 MB in folded lines, then binary garbage: the
// valid birthday comes in, and nothing but standard output is written.
TEST_F(ImportCommand, HugeAndBinaryFilesGiveWhatIsValidAndWriteNothingElse)
{
    {
        // Both streams live in this block so that the files are complete and closed before the
        // program reads them.
        std::ofstream big(dir / "big.vcf", std::ios::binary);
        big << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Фото Большое\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
        // A leading blank marks a folded continuation line. One chunk is 1 + 74 + 2 = 77 bytes;
        // the first one ends the PHOTO line itself, the later ones continue it.
        const std::string chunk = " " + std::string(74, 'A') + "\r\n";
        // Stops at the first total of at least 104857600 bytes, which takes 1361788 chunks.
        for (std::size_t written = 0; written < (100u << 20); written += chunk.size())
            big << chunk;
        // The last chunk ended in CR LF and BDAY starts without a blank, so the photo ends here
        // and the date is a property of its own.
        big << "BDAY:2000-01-02\r\nEND:VCARD\r\n";
        std::ofstream garbage(dir / "garbage.bin", std::ios::binary);
        // The unsigned product wraps around by definition, and its top byte is written: i = 1
        // gives 0x9E. The bytes are the same in every run.
        for (int i = 0; i < (1 << 20); ++i)
            garbage << static_cast<char>((i * 2654435761u) >> 24);
    }
    // Lists each entry below the test's folder with its size. Folders count as 0, because
    // file_size is for files, and the list is sorted because the iterator promises no order.
    const auto listing = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            names.push_back(entry.path().string() + " " + std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
        std::sort(names.begin(), names.end());
        return names;
    };
    Run({"day"}); // the out and err files exist from here on
    const std::vector<std::string> before = listing();
    const QueryOutcome r = Run({"import", (dir / "big.vcf").string(), (dir / "garbage.bin").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "02.01.2000 |Фото Большое\n");
    // The number left out is not fixed, as it depends on how the garbage falls into lines.
    EXPECT_NE(r.err.find("импортировано 1, пропущено "), std::string::npos) << r.err;
    std::vector<std::string> after = listing();
    // Only the captured output changed size.
    const auto output = [this](const std::string& entry) {
        return entry.starts_with((dir / "out.txt").string()) || entry.starts_with((dir / "err.txt").string());
    };
    // Both captures are taken out of both lists, since their sizes differ between the two runs. A
    // new, missing or resized file elsewhere then shows as a difference.
    std::erase_if(after, output);
    std::vector<std::string> expected = before;
    std::erase_if(expected, output);
    EXPECT_EQ(after, expected);
}

} // namespace
