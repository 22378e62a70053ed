/*
 * Runs the built plevo-query as a separate process on a small set of data and checks what it
 * prints and returns. The PlevoQuery fixture gives each test a fresh folder; Run goes through a
 * shell and reads back the captured output, while RunOnTerminal uses a pseudo-terminal.
 * InstalledPlevoQuery moves the same files into an installed layout to test the user's data
 * folder. Some tests load the files in process and take the answer of the views as the expected
 * text. The statuses checked are 0 for an answer, 1 for data or a companion that cannot be used, 2
 * for wrong usage and 3 for output that cannot be written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/events/Settings.h"
#include "data/files/TextFile.h"
#include "data/text/TextEncoding.h"
#include "data/views/Views.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 unless the command ended by a normal exit.
    int status = -1;
    std::string out;
    std::string err;
};

// A copy of plevo-query in a temporary folder with its own data beside it:
// the program reads the folder of its executable, never the current one.
class PlevoQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X in place, so it needs a writable buffer and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "plevo-query-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::copy_file(PLEVO_QUERY_EXE, dir / "plevo-query");
        fs::copy_file(PLEVO_EXCHANGE_EXE, dir / "plevo-exchange");
        fs::create_directory(dir / "dates");
        // Three events, since the line starting with ';' is a comment; with the two of second.evd
        // they make the "из 5" of the captions. The tab and the backslash are there for the
        // escaping tests, and '{' starts the comment of an event.
        WriteCp1251("dates/first.evd", {
                                           "6/6 !Праздник",
                                           "; комментарий файла",
                                           "6/6/1941 %Событие\tс табом{путь C:\\data",
                                           "12.04.1961 %Полёт в космос{Восток-1",
                                       });
        WriteCp1251("dates/second.evd", {"6/6/2050 %Будущее", "9/5 !День Победы"});
        // Only files named in this list are loaded. Tests that rewrite it change the total in the
        // captions.
        WriteCp1251("evdfile.ini", {"first.evd", "second.evd"});
        WriteCp1251("names.inf", {"6/6 Иван,Мария", "7/6 Пётр"});
    }

    void TearDown() override
    {
        // The error code form keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Writes the lines in code page 1251 with CR LF ends, replacing a file of that name. The name
    // itself is not converted, so a Cyrillic one is UTF-8 on disk.
    void WriteCp1251(const std::string& name, std::initializer_list<const char*> lines)
    {
        std::ofstream file(dir / name, std::ios::binary);
        for (const char* line : lines)
            file << plevo::cp1251::Lit(line) << "\r\n";
    }

    // A file that cannot be opened reads as empty text, which RunProgram relies on when the output
    // was redirected elsewhere.
    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Makes one shell word of any text. A single quote closes the word, is added escaped and opens
    // it again: a'b becomes 'a'\''b'. Control characters pass through unchanged, as the tests for
    // them need.
    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    // Runs from another folder, so that only the executable's folder can supply
    // the data; the user's home lies in the test's folder and XDG_DATA_HOME is
    // unset unless `environment` ("NAME=value") sets it.
    Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
    {
        return RunProgram(dir / "plevo-query", args, environment);
    }

    // `stdoutTo` is a shell redirection of the standard output in place of the file read back.
    Outcome RunProgram(const fs::path& exe, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {}, const std::string& stdoutTo = {})
    {
        // HOME points into the test's folder, so a run cannot read or fill the real home of
        // whoever runs the tests.
        std::string command = "cd / && env -u XDG_DATA_HOME " + Quoted("HOME=" + (dir / "home").string());
        // env applies its assignments after -u, so an XDG_DATA_HOME given by the caller wins over
        // the unsetting.
        for (const std::string& setting : environment)
            command += " " + Quoted(setting);
        command += " " + Quoted(exe.string());
        for (const std::string& arg : args)
            command += " " + Quoted(arg);
        // The redirection of the caller stays unquoted because the shell has to act on it, for
        // example on >&- to close the output.
        command += (stdoutTo.empty() ? " >'" + (dir / "out.txt").string() + "'" : " " + stdoutTo) + " 2>'" +
                   (dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        // The shell hands on the status of the program, its last command.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // When `stdoutTo` is given, this file was not written by the run and may be absent or left
        // from an earlier one, so `out` says nothing about that run.
        outcome.out = ReadFile(dir / "out.txt");
        outcome.err = ReadFile(dir / "err.txt");
        return outcome;
    }

    // Must be absolute: the command changes to / before it uses the paths built from it.
    fs::path dir;
};

TEST_F(PlevoQuery, DayAsTsvHasEveryCellEscapedAndTheNameDays)
{
    const Outcome r = Run({"--tsv", "day", "2003-06-06"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The heading row is left out and the cells are date, years passed, description, category
    // sign, comment and a key. 2003 - 1941 gives 62, and an event without a year shows ***. The
    // star before the description marks an event with a comment. The key ends in the date as eight
    // digits, with year 0000 where there is none. The event of 2050 lies ahead and is not shown.
    EXPECT_EQ(r.out, "Дата: 6 июн 2003 - 2 из 5\n"
                     "6 июн\t***\tПраздник\t!\t\ta00000606\n"
                     "6 июн 1941\t62 года\t* Событие\\tс табом\t%\t\\r\\nпуть C:\\\\data\tc19410606\n"
                     "--\n"
                     "Иван\n"
                     "Мария\n");
}

TEST_F(PlevoQuery, SettingsBesideTheExecutableApply)
{
    // The first setting lets in the event of 2050, which shows 2003 - 2050 = -47 years; the second
    // drops the holiday. The count therefore stays at 2, and only the rows tell that both settings
    // were read.
    WriteCp1251("PlevoCalendar.ini", {"[ShowDates]", "ShowFutureEvent=1", "ShowHolyday=0"});
    const Outcome r = Run({"--tsv", "day", "2003-06-06"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Дата: 6 июн 2003 - 2 из 5\n"
                     "6 июн 1941\t62 года\t* Событие\\tс табом\t%\t\\r\\nпуть C:\\\\data\tc19410606\n"
                     "6 июн 2050\t-47 лет\tБудущее\t%\t\tc20500606\n"
                     "--\n"
                     "Иван\n"
                     "Мария\n");
}

TEST_F(PlevoQuery, DayWithoutEventsPrintsTheNoDataRowAndNoNames)
{
    const Outcome r = Run({"--tsv", "day", "2004-02-29"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The row without data keeps the six cells of the day table, so a script can split it like the
    // others. The "--" line appears even when no names follow.
    EXPECT_EQ(r.out, "Дата: 29 фев 2004 - 0 из 5\n"
                     "\t\t Данных нет\t\t\t\n"
                     "--\n");
}

TEST_F(PlevoQuery, YearAndSearchAsTsv)
{
    // Events without a year do not belong to any year's answer. These rows have five cells,
    // without the years passed.
    Outcome r = Run({"--tsv", "year", "1961"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1961 год - 1 из 5\n"
                     "12 апр 1961\t* Полёт в космос\t%\t\\r\\nВосток-1\tc19610412\n");

    // Options are accepted after the command as well, in any order.
    r = Run({"search", "--nocase", "--tsv", "ДЕНЬ ПОБ"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ДЕНЬ ПОБ: 1 из 5\n"
                     "9 мая\tДень Победы\t!\t\ta00000509\n");

    r = Run({"--tsv", "search", "день поб"});
    EXPECT_EQ(r.out, "день поб: 0 из 5\n"
                     "\t Данных нет\t\t\t\n")
        << "letter case counts unless --nocase";

    r = Run({"--tsv", "search", "--", "--nocase"});
    EXPECT_EQ(r.out, "--nocase: 0 из 5\n"
                     "\t Данных нет\t\t\t\n")
        << "after -- a text is a text";

    // The argument starts with a dash but must be read as a year before our era and not as an
    // unknown option.
    r = Run({"--tsv", "year", "-44"});
    EXPECT_EQ(r.out, "-44 год - 0 из 5\n"
                     "\t Данных нет\t\t\t\n");
}

// An event file named in UTF-8 on disk, as Linux keeps names, is loaded
// whichever encoding the file list names it in.
TEST_F(PlevoQuery, AFileNamedInUtf8OnDiskLoadsFromAListInEitherEncoding)
{
    WriteCp1251("dates/Личное.evd", {"6/6 *Именины соседа"});
    const std::string bom(plevo::kUtf8Bom);
    // The names differ from the one on disk in letter case too, and the last list has the ending
    // .EVD, so the file must be found whatever the case and the encoding.
    for (const std::string& list : {plevo::cp1251::Lit("ЛИЧНОЕ.evd\r\nfirst.evd\r\n"),
                                    std::string("Личное.evd\r\nfirst.evd\r\n"),
                                    bom + "личное.EVD\r\nfirst.evd\r\n"}) {
        SCOPED_TRACE(list);
        std::ofstream(dir / "evdfile.ini", std::ios::binary | std::ios::trunc) << list;
        const Outcome r = Run({"--tsv", "day", "2003-06-06"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Four events are loaded, one from the new file and three from first.evd, as second.evd is
        // not listed. The holiday stands first although its file comes second in the list.
        EXPECT_EQ(r.out, "Дата: 6 июн 2003 - 3 из 4\n"
                         "6 июн\t***\tПраздник\t!\t\ta00000606\n"
                         "6 июн\t***\tИменины соседа\t*\t\ta00000606\n"
                         "6 июн 1941\t62 года\t* Событие\\tс табом\t%\t\\r\\nпуть C:\\\\data\tc19410606\n"
                         "--\n"
                         "Иван\n"
                         "Мария\n");
    }
}

TEST_F(PlevoQuery, TableForPeopleWithoutColoursWhenNotATerminal)
{
    const Outcome r = Run({"day", "2003-06-06"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    // In this form the tab of the description shows as a blank, the comment gets a line of its
    // own, and the category sign and the key are not printed.
    EXPECT_EQ(r.out, "Дата: 6 июн 2003 - 2 из 5\n"
                     "\n"
                     "Дата        Прошло   Описание\n"
                     "6 июн       ***      Праздник\n"
                     "6 июн 1941  62 года  * Событие с табом\n"
                     "                       путь C:\\data\n"
                     "\n"
                     "Именинники:\n"
                     "  Иван\n"
                     "  Мария\n");
}

// Runs plevo-query with its standard output on a terminal.
std::string RunOnTerminal(const fs::path& exe, const std::vector<std::string>& args, bool noColour)
{
    int master = -1;
    // The child has the terminal as its input, output and error, so messages are mixed into the
    // returned text. The terminal also turns LF into CR LF, which is why the callers search the
    // text instead of comparing it whole.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // Set in the child only. The other branch matters as well: a NO_COLOR of the user's own
        // shell would otherwise switch off the colours a test expects.
        if (noColour)
            ::setenv("NO_COLOR", "1", 1);
        else
            ::unsetenv("NO_COLOR");
        std::vector<char*> argv{const_cast<char*>("plevo-query")};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // execv needs the closing null pointer. It returns only on failure, and the child then
        // leaves by _exit, without running the exit handlers it shares with the test program.
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    std::string out;
    if (pid < 0)
        return out;
    char chunk[4096];
    // Reading has to come before waitpid, because a child facing a full terminal buffer would wait
    // for a reader. On Linux the end shows as an error once the child's side is closed, so a
    // negative count ends the loop just like 0.
    for (;;) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n <= 0)
            break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(master);
    // The status is collected so that no zombie process stays behind; the callers judge the output
    // alone.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

TEST_F(PlevoQuery, RowsTakeTheirCategoryColourOnATerminal)
{
    // Colours are stored as 0x00BBGGRR: 0x0000FF is red, 0xFF0000 blue.
    WriteCp1251("PlevoCalendar.ini", {"[ColorDates]", "Holyday=0x0000FF", "Event=16711680", "Memory=0"});
    // Three categories fall on one day, so that a single answer shows two colours and the case
    // without one.
    WriteCp1251("dates/second.evd", {"6/6/2050 %Будущее", "9/5 !День Победы", "9/5/1945 %Капитуляция",
                                     "9/5/1944 :Траур"});
    const std::string out = RunOnTerminal(dir / "plevo-query", {"day", "2003-05-09"}, false);
    EXPECT_NE(out.find("\x1b[38;2;255;0;0m9 мая "), std::string::npos) << out;
    // The setting is in decimal: 16711680 is 0xFF0000, whose high byte is blue. In the escape
    // sequence, which names red first, that becomes 0;0;255.
    EXPECT_NE(out.find("\x1b[38;2;0;0;255m9 мая 1945"), std::string::npos) << out;
    // Black, the grid's own text colour, stays the terminal's own colour.
    EXPECT_NE(out.find("\n9 мая 1944"), std::string::npos) << out;

    const std::string plain = RunOnTerminal(dir / "plevo-query", {"day", "2003-05-09"}, true);
    EXPECT_NE(plain.find("9 мая 1945"), std::string::npos) << plain;
    EXPECT_EQ(plain.find('\x1b'), std::string::npos) << "NO_COLOR switches colours off";
}

TEST_F(PlevoQuery, ControlCharactersOfTheDataNeverReachTheTerminal)
{
    // The event carries a sequence that sets a window title in its description and one that clears
    // the screen in its comment, since both parts are printed.
    WriteCp1251("dates/second.evd", {"9/5 !Победа\x1b]0;title\x07{строка\x1b[2J"});
    // Colours are off here, so an escape character in the output could come only from the data.
    const std::string out = RunOnTerminal(dir / "plevo-query", {"day", "2003-05-09"}, true);
    // Each control character becomes one question mark and the text after it stays as it was.
    EXPECT_NE(out.find("Победа?]0;title"), std::string::npos) << out;
    EXPECT_NE(out.find("строка?[2J"), std::string::npos) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
}

// An installed layout in the test's folder: the program in prefix/bin, its
// companion in prefix/libexec/plevo-calendar, the sample (the fixture's data)
// in prefix/share/plevo-calendar.
class InstalledPlevoQuery : public PlevoQuery {
protected:
    void SetUp() override
    {
        // The base class makes the files first. They are then moved and not copied, so no file
        // list stays beside the program and it has to look in the user's folder.
        PlevoQuery::SetUp();
        bin = dir / "prefix/bin";
        shared = dir / "prefix/share/plevo-calendar";
        fs::create_directories(bin);
        fs::create_directories(shared);
        fs::rename(dir / "plevo-query", bin / "plevo-query");
        fs::create_directories(dir / "prefix/libexec/plevo-calendar");
        fs::rename(dir / "plevo-exchange", dir / "prefix/libexec/plevo-calendar/plevo-exchange");
        for (const char* name : {"dates", "evdfile.ini", "names.inf"})
            fs::rename(dir / name, shared / name);
    }

    Outcome RunInstalled(const std::vector<std::string>& args, const std::vector<std::string>& environment)
    {
        return RunProgram(bin / "plevo-query", args, environment);
    }

    fs::path bin;
    // The sample data of the installation. The program must answer from it without changing it.
    fs::path shared;
};

TEST_F(InstalledPlevoQuery, FillsTheUsersFolderFromTheSampleAndKeepsTheUsersChanges)
{
    const std::string dayAnswer = "Дата: 6 июн 2003 - 2 из 5\n"
                                  "6 июн\t***\tПраздник\t!\t\ta00000606\n"
                                  "6 июн 1941\t62 года\t* Событие\\tс табом\t%\t\\r\\nпуть C:\\\\data\tc19410606\n"
                                  "--\n"
                                  "Иван\n"
                                  "Мария\n";
    // The variable names the parent folder; the program makes plevo-calendar inside it.
    const std::vector<std::string> xdg{"XDG_DATA_HOME=" + (dir / "xdg").string()};
    Outcome r = RunInstalled({"--tsv", "day", "2003-06-06"}, xdg);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dayAnswer);
    const fs::path user = dir / "xdg/plevo-calendar";
    // The first start copies the file list only. The dates folder is made but stays empty, and the
    // name days are not copied.
    EXPECT_EQ(ReadFile(user / "evdfile.ini"), ReadFile(shared / "evdfile.ini"));
    // The shared dates and name days are read where they lie.
    EXPECT_TRUE(fs::is_directory(user / "dates"));
    EXPECT_TRUE(fs::is_empty(user / "dates"));
    EXPECT_FALSE(fs::exists(user / "names.inf"));

    // A shared file saved as the user's own copy stands in for it.
    const std::string sample = ReadFile(shared / "dates/second.evd");
    // The copy has the name of the shared file, and that name makes it the one that is loaded.
    fs::copy_file(shared / "dates/second.evd", user / "dates/second.evd");
    {
        std::ofstream edit(user / "dates/second.evd", std::ios::binary | std::ios::app);
        edit << plevo::cp1251::Lit("6/6 *Моё событие") << "\r\n";
    }
    r = RunInstalled({"--tsv", "day", "2003-06-06"}, xdg);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Моё событие"), std::string::npos) << r.out;
    // The user's change must not reach the installed sample.
    EXPECT_EQ(ReadFile(shared / "dates/second.evd"), sample);

    // Without XDG_DATA_HOME the folder lies in the home's .local/share.
    r = RunInstalled({"--tsv", "day", "2003-06-06"}, {});
    // The home has a user's folder of its own, filled afresh by this run. The event added under
    // XDG_DATA_HOME is therefore absent and the first answer returns.
    EXPECT_EQ(r.out, dayAnswer) << r.err;
    EXPECT_TRUE(fs::exists(dir / "home/.local/share/plevo-calendar/evdfile.ini"));
}

// The companion, installed apart, reads the same user's folder as plevo-query.
TEST_F(InstalledPlevoQuery, TheInstalledCompanionExportsTheUsersData)
{
    const std::vector<std::string> xdg{"XDG_DATA_HOME=" + (dir / "xdg").string()};
    // The command goes through plevo-query, which has to find the companion in libexec, and the
    // companion must then pick the same user's folder.
    Outcome r = RunInstalled({"ics", "--from", "2027"}, xdg);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SUMMARY:Праздник"), std::string::npos) << r.out;
    const fs::path user = dir / "xdg/plevo-calendar";
    EXPECT_TRUE(fs::exists(user / "evdfile.ini")) << "a first start fills the user's folder";
    fs::copy_file(shared / "dates/second.evd", user / "dates/second.evd");
    {
        std::ofstream edit(user / "dates/second.evd", std::ios::binary | std::ios::app);
        edit << plevo::cp1251::Lit("6/6 *Моё событие") << "\r\n";
    }
    // The copied file now holds one event more than the sample, so finding it proves that the
    // companion reads the user's copy.
    r = RunInstalled({"ics", "--from", "2027"}, xdg);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("SUMMARY:Моё событие"), std::string::npos) << r.out;
}

TEST_F(InstalledPlevoQuery, UncreatableUsersFolderIsNamedAndTheSampleAnswers)
{
    // A plain file where the folder should go makes the creation fail for root too, which missing
    // permissions would not do.
    WriteCp1251("not-a-folder", {"file"});
    const Outcome r = RunInstalled({"--tsv", "year", "1961"}, {"XDG_DATA_HOME=" + (dir / "not-a-folder").string()});
    // The status reports the failure although the answer below is complete.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((dir / "not-a-folder/plevo-calendar/").string()), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Полёт в космос"), std::string::npos) << r.out;
}

// Without a file list beside the program its data lie in the user's folder:
// a file list missing there is reported, and the rest is still answered.
TEST_F(PlevoQuery, MissingFileListIsReportedAndTheAnswerStillGiven)
{
    const fs::path user = dir / "xdg/plevo-calendar";
    fs::create_directories(user);
    fs::remove(dir / "evdfile.ini");
    // The name days move along because the user's folder is now the place where the program looks
    // for its data.
    fs::rename(dir / "names.inf", user / "names.inf");
    const Outcome r = Run({"--tsv", "day", "2003-06-06"}, {"XDG_DATA_HOME=" + (dir / "xdg").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((user / "evdfile.ini").string()), std::string::npos) << r.err;
    // No event file is loaded without the list, hence 0 из 0, and the dates folder beside the
    // program is not used in its place. The name days do not depend on the list and are still
    // printed.
    EXPECT_EQ(r.out, "Дата: 6 июн 2003 - 0 из 0\n"
                     "\t\t Данных нет\t\t\t\n"
                     "--\n"
                     "Иван\n"
                     "Мария\n");
}

TEST_F(PlevoQuery, MissingNameDayFileFailsOnlyTheDayView)
{
    fs::remove(dir / "names.inf");
    Outcome r = Run({"--tsv", "day", "2003-05-09"});
    EXPECT_EQ(r.status, 1);
    // The whole of standard error is compared, so the message must come once, with the full path
    // and the reason in Russian.
    EXPECT_EQ(r.err, "plevo-query: Не удалось открыть файл " + (dir / "names.inf").string() +
                         ": нет такого файла или папки\n");
    // The events and the "--" line are still printed; only the names are absent.
    EXPECT_EQ(r.out, "Дата: 9 мая 2003 - 1 из 5\n"
                     "9 мая\t***\tДень Победы\t!\t\ta00000509\n"
                     "--\n");

    r = Run({"--tsv", "year", "1961"});
    EXPECT_EQ(r.status, 0) << "the year view needs no names";
}

TEST_F(PlevoQuery, HelpPrintsUsage)
{
    const Outcome r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Help that was asked for goes to standard output with status 0. After a usage error the same
    // text goes to standard error.
    EXPECT_NE(r.out.find("plevo-query [--tsv] day"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

// An answer that cannot be written is a failure of its own, never a silent 0.
TEST_F(PlevoQuery, AnAnswerThatCannotBeWrittenIsReportedWithItsOwnStatus)
{
    struct Case {
        const char* name;
        std::string redirection;
        std::vector<std::string> args;
        std::string reason;
    };
    // Writing to /dev/full fails for lack of space, and >&- leaves the program without an open
    // output. The two must be told apart in the message.
    const std::string full = "на диске нет места";
    const std::string closed = "вывод закрыт";
    // The cases cover each way of producing output: rows for scripts, tables for people, the help,
    // the calendar file made by the companion and the days ahead.
    const std::vector<Case> cases{
        {"full device", ">/dev/full", {"--tsv", "day", "2003-06-06"}, full},
        {"full device, table for people", ">/dev/full", {"year", "1961"}, full},
        {"closed output", ">&-", {"search", "Полёт"}, closed},
        {"closed output, help", ">&-", {"--help"}, closed},
        {"full device, calendar file", ">/dev/full", {"ics"}, full},
        {"closed output, calendar file", ">&-", {"ics", "--names"}, closed},
        {"full device, days ahead", ">/dev/full", {"upcoming", "3"}, full},
        {"full device, days ahead for scripts", ">/dev/full", {"--tsv", "upcoming", "366"}, full},
        {"closed output, days ahead", ">&-", {"upcoming", "0", "--from", "2027-06-06"}, closed},
    };
    for (const Case& c : cases) {
        const Outcome r = RunProgram(dir / "plevo-query", c.args, {}, c.redirection);
        EXPECT_EQ(r.status, 3) << c.name;
        EXPECT_EQ(r.err, "plevo-query: не удалось вывести ответ: " + c.reason + "\n") << c.name;
    }
    // The counter-check: a device as such must not be taken for a failure.
    EXPECT_EQ(RunProgram(dir / "plevo-query", {"day", "2003-06-06"}, {}, ">/dev/null").status, 0)
        << "a device that takes everything is fine";
}

// ics is carried out by the companion beside the program, with the same
// arguments, bytes and statuses; without it the command is a clear failure.
TEST_F(PlevoQuery, TheCalendarFileComesFromTheCompanion)
{
    const Outcome query = Run({"ics", "--from", "2027", "--names"});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_NE(query.out.find("SUMMARY:Праздник"), std::string::npos) << query.out;
    const Outcome companion = RunProgram(dir / "plevo-exchange", {"ics", "--from", "2027", "--names"});
    EXPECT_EQ(companion.status, 0);
    // Two separate runs must give the same bytes, so the calendar file may not depend on the
    // moment it is made.
    EXPECT_EQ(companion.out, query.out);

    fs::remove(dir / "names.inf");
    Outcome r = Run({"ics", "--names"});
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 tests for a beginning: it gives 0 only if the text starts with the
    // message.
    EXPECT_EQ(r.err.rfind("plevo-query: Не удалось открыть файл " + (dir / "names.inf").string(), 0), 0u)
        << "the companion speaks as plevo-query: " << r.err;

    // The companion does not carry out the commands of plevo-query; it names the program to use
    // and returns the status of a usage error.
    r = RunProgram(dir / "plevo-exchange", {"day"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("plevo-exchange: команду day выполняет plevo-query\n", 0), 0u) << r.err;

    fs::remove(dir / "plevo-exchange");
    r = Run({"ics"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Both places searched are named, the folder of the program and libexec beside it, so that a
    // user can see where the companion belongs.
    EXPECT_EQ(r.err, "plevo-query: не найдена программа plevo-exchange, которая выполняет команду ics: её нет ни в " +
                         dir.string() + "/, ни в " + dir.string() + "/../libexec/plevo-calendar/\n");
    // With the companion gone a valid ics command gives 1, so the 2 here can come only from the
    // check of the arguments.
    EXPECT_EQ(Run({"ics", "--to", "0"}).status, 2) << "the arguments are read before the companion is looked for";
}

// A typed argument is echoed in a usage error; the terminal must not take any
// of it as a command (a new window title, a cleared screen).
TEST_F(PlevoQuery, UsageErrorsShowControlCharactersOfTheArgumentsAsQuestionMarks)
{
    // Besides the control characters below 0x20 the cases hold 0x9B, a control character of the C1
    // range, once as a lone byte and once in UTF-8. The last literal is split because the hex
    // escape would otherwise take in the digits 31.
    const std::vector<std::vector<std::string>> cases{
        {"\x1b]0;TITLE\x07"},
        {"--\x1b[2J"},
        {"year", "19\x1b[2J"},
        {"day", "2003-06-0\x9b"},
        {"day", "2003-\xc2\x9b" "31m-01"},
    };
    for (const auto& args : cases) {
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 2);
        for (const char c : r.err) {
            // Where char is signed, the bytes of Cyrillic letters are negative and would fail the
            // comparison with 0x20.
            const auto b = static_cast<unsigned char>(c);
            ASSERT_TRUE(b >= 0x20 || c == '\n') << "control byte " << int(b) << " in: " << r.err;
        }
        // The byte 0x9B alone proves nothing, since it also ends ordinary letters such as Л (D0
        // 9B). Only the pair C2 9B is the control character.
        EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << "a C1 control in UTF-8: " << r.err;
    }
    // One question mark stands for each control character, at its place, and the rest of the
    // argument can still be read.
    EXPECT_NE(Run({"\x1b]0;TITLE\x07"}).err.find("команда ?]0;TITLE?\n"), std::string::npos);
    EXPECT_NE(Run({"year", "19\x1b[2J"}).err.find("\"19?[2J\""), std::string::npos);
    EXPECT_NE(Run({"day", "2003-06-0\x9b"}).err.find("\"2003-06-0?\""), std::string::npos);
    EXPECT_NE(Run({"--Ёлка"}).err.find("параметр --Ёлка"), std::string::npos) << "letters stay as typed";
}

// Spells out the escaping of the --tsv form apart from the program's own writer, so that the two
// check each other. A backslash is doubled; otherwise a backslash followed by t in the data would
// look like an escaped tab.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

// Builds the text that --tsv must print from a table filled by one of the views. A null `nameDays`
// leaves out the "--" part, as for the year and the search; an empty list still gives the "--"
// line.
std::string Tsv(const plevo::GridTable& grid, const std::string& caption, const std::vector<std::string>* nameDays)
{
    std::string out = Escaped(caption) + "\n";
    // Row 0 holds the headings, which the form for scripts leaves out.
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col)
            out += (col ? "\t" : "") + Escaped(grid.Cell(col, row));
        out += "\n";
    }
    if (nameDays) {
        out += "--\n";
        // Names are trimmed before they are escaped; the cells above are not.
        for (const std::string& name : *nameDays)
            out += Escaped(std::string(plevo::TrimControls(name))) + "\n";
    }
    return out;
}

// plevo-query reads the files in chunks and keeps only the lines a view may
// list; its answers must be those of the views over the whole loaded store.
TEST_F(PlevoQuery, AnswersAsTheViewsOverTheWholeStore)
{
    using plevo::cp1251::Lit;
    // Mixes the forms a line can have: dates with slashes, dots, leading zeros and a negative
    // year, weekday rules, a comment line, a leading blank, empty lines, and line ends of CR LF,
    // LF and CR alone.
    std::string mixed = Lit("6/6 !один\r\n6/0 %каждый месяц\n1вс/6 +воскресенье\r5пн/6 *последний\r\n"
                            "6/6/2050 %будущее\r\n;6/6 %комментарий\r\n 6/6 %пробел\r\n6/6 !a\r\n6/6 !ab\r\n"
                            "6.6.1941 :война{22 июня\r\n06/06 =поэт\r\n\r\n\n6/6/-44 %древность\r\n");
    // Signs the answer escapes at every place against the writer's steps of sixteen bytes.
    for (std::size_t at = 0; at < 40; ++at)
        mixed += "6/6 %" + std::string(at, 'y') + (at % 2 ? "\\" : "\t") + std::string(40 - at, 'q') + "\\\t\r\n";
    // A CR LF split by the reader's chunk boundary (kReadChunk), long lines, and a Ctrl+Z.
    const std::size_t chunk = plevo::kReadChunk;
    std::string body;
    for (int i = 0; i < 12000; ++i) {
        std::string line = std::to_string(1 + i % 28) + "/" + std::to_string(1 + i % 12) + Lit(" %строка ");
        // In code page 1251 the line has 12 to 14 bytes so far, so the unsigned difference cannot
        // wrap. All lines are padded to 30 bytes.
        line += std::string(30 - line.size(), 'z');
        body += line + (i % 97 == 0 ? "\n" : "\r\n");
    }
    // Where the body would begin if the long line had no filler: 5 bytes for "6/6 !" and 2 for CR
    // LF.
    const std::size_t bodyStart = mixed.size() + 5 + 2; // after a long line "6/6 !xxx...", CR LF
    // Looks for a CR about 2000 bytes short of the chunk's end, which leaves a positive length for
    // the filler. The chunk must therefore be larger than bodyStart + 2000.
    const std::size_t cr = body.find('\r', chunk - bodyStart - 2000);
    // The filler shifts the body so that bodyStart + filler + cr = chunk - 1, which puts the CR on
    // the last byte of the first chunk and its LF on the first byte of the second.
    mixed += "6/6 !" + std::string(chunk - 1 - bodyStart - cr, 'x') + "\r\n" + body;
    // The program must treat the text after the 0x1A byte just as the loader of the store does.
    mixed += Lit("6/6 !до конца") + "\x1A" + Lit("6/6 !после конца\r\n");
    // If an edit above moves the bytes, the test stops here instead of passing without the split
    // it is meant to check.
    ASSERT_EQ(mixed[chunk - 1], '\r');
    ASSERT_EQ(mixed[chunk], '\n');
    {
        std::ofstream file(dir / "dates" / "mixed.evd", std::ios::binary);
        file << mixed;
    }
    {
        // A file of a Linux editor: UTF-8 with a byte-order mark, letters the
        // code page cannot hold, LF line ends.
        std::ofstream file(dir / "dates" / "utf8.evd", std::ios::binary);
        // The literal is split after the byte-order mark because the hex escape would otherwise
        // take in the digit 6.
        file << "\xEF\xBB\xBF" "6/6 !Әже ✓\n2вс/6 %Ωμέγα ПОБЕДА{комментарий\n6/6/1941 :ЁЛКА\n1/1 !Н\n6/6 !Ёл\n";
    }
    // The missing file and the empty entry must not keep the files after them from loading.
    WriteCp1251("evdfile.ini", {"first.evd", "mixed.evd", "missing.evd", "", "utf8.evd", "second.evd"});

    const plevo::AppPaths paths = plevo::AppPaths::FromAppDir(dir.string());
    plevo::EventStore store;
    plevo::NameDayList names;
    ASSERT_TRUE(plevo::LoadEventStore(paths, store).ok());
    ASSERT_TRUE(plevo::LoadNameDays(paths, names).ok());
    // The test's folder has no settings file, so the program works with the same defaults.
    const plevo::DisplaySettings settings;
    plevo::GridTable grid;

    // Both encodings show as written, by character counts (7 characters in 9 bytes load).
    const std::string june6 = Run({"--tsv", "day", "2003-06-06"}).out;
    EXPECT_NE(june6.find("\tӘже ✓\t!"), std::string::npos) << june6;
    EXPECT_NE(june6.find("\tЁл\t!"), std::string::npos) << june6;
    EXPECT_NE(june6.find("\tЁЛКА\t:"), std::string::npos) << june6;
    EXPECT_NE(Run({"--tsv", "day", "2003-06-08"}).out.find("* Ωμέγα ПОБЕДА\t%\t\\r\\nкомментарий"), std::string::npos);
    // In June 2003 the 1st is the first Sunday, the 8th the second and the 30th the last Monday,
    // so the weekday rules are met. 29 February has no event, and 12 December is found only among
    // the many short lines.
    for (const char* date : {"2003-06-06", "2003-06-01", "2003-06-08", "2003-06-30", "2004-02-29", "2003-12-12"}) {
        int y = 0, m = 0, d = 0;
        ASSERT_EQ(std::sscanf(date, "%d-%d-%d", &y, &m, &d), 3);
        const plevo::DayViewText text = plevo::ShowDayEvents(grid, store, names, settings, plevo::CivilDate{y, m, d});
        EXPECT_EQ(Run({"--tsv", "day", date}).out, Tsv(grid, text.caption, &text.nameDays)) << date;
    }
    for (const int year : {1941, 2050, -44, 0, 2003}) {
        const plevo::ViewText text = plevo::SearchYear(grid, store, settings, year);
        EXPECT_EQ(Run({"--tsv", "year", std::to_string(year)}).out, Tsv(grid, text.caption, nullptr)) << year;
    }
    // The texts cover hits and misses, with and without regard to case, in letters of the code
    // page and in Kazakh and Greek ones outside it.
    for (const auto& [typed, caseSensitive] : std::vector<std::pair<std::string, bool>>{
             {"ВОСКР", false}, {"!один", true}, {"строка", true}, {"СТРОКА", true}, {"зима", false},
             {"победа", false}, {"ёлка", false}, {"ӘЖЕ", false}, {"ωΜΈΓα", false}, {"же ✓", true}, {"ЁЛК", false}}) {
        const plevo::ViewText text = plevo::SearchKeyword(grid, store, settings, typed, caseSensitive);
        std::vector<std::string> args{"--tsv", "search", typed};
        // The view asks whether case counts, the program whether it does not, so the flag is
        // turned round.
        if (!caseSensitive)
            args.push_back("--nocase");
        EXPECT_EQ(Run(args).out, Tsv(grid, text.caption, nullptr)) << typed;
    }
}

// Lines longer than the reader's chunk (kReadChunk) are carried over from read to
// read; their line break may sit at the very end of a chunk, a CR LF split
// there or a lone CR whose next byte only the next read shows.
TEST_F(PlevoQuery, LinesOfManyChunksAreReadWhole)
{
    using plevo::cp1251::Lit;
    const std::size_t chunk = plevo::kReadChunk;
    std::string data = "6/6 !";
    // The line fills three chunks but for one byte, which its CR takes; the LF is the first byte
    // of the fourth chunk.
    data += std::string(3 * chunk - 1 - data.size(), 'y') + "\r\n";
    data += Lit("6/6 %между\r\n");
    // The 5 taken off is the length of "6/6 *", so the lone CR is the last byte of the fifth
    // chunk. Only the next read shows that no LF follows.
    data += "6/6 *" + std::string(5 * chunk - 1 - data.size() - 5, 'z') + "\r";
    data += Lit("6/6 +после CR\r\n7/6 !другой день");
    ASSERT_EQ(data.substr(3 * chunk - 1, 2), "\r\n");
    ASSERT_EQ(data.substr(5 * chunk - 1, 2), "\r6");
    {
        std::ofstream file(dir / "dates" / "long.evd", std::ios::binary);
        file << data;
    }
    WriteCp1251("evdfile.ini", {"long.evd"});

    const plevo::AppPaths paths = plevo::AppPaths::FromAppDir(dir.string());
    plevo::EventStore store;
    plevo::NameDayList names;
    ASSERT_TRUE(plevo::LoadEventStore(paths, store).ok());
    ASSERT_TRUE(plevo::LoadNameDays(paths, names).ok());
    // Five lines, five events: a CR LF taken for two breaks or a lone CR missed would spoil the
    // rows, and the last line counts although it has no line break.
    ASSERT_EQ(store.size(), 5u);
    plevo::GridTable grid;
    const plevo::DayViewText text = plevo::ShowDayEvents(grid, store, names, plevo::DisplaySettings(), plevo::CivilDate{2003, 6, 6});
    ASSERT_EQ(text.count, 4);
    EXPECT_EQ(Run({"--tsv", "day", "2003-06-06"}).out, Tsv(grid, text.caption, &text.nameDays));
}

// An answer is written as it is made, a long text in pieces that end between
// characters: a line of megabytes whose description and comment repeat a
// piece of text (tab, control characters of C0 and C1, a backslash, letters of
// two, three and four bytes) reads in every answer exactly as the same line
// with the piece once, the converted piece repeated.
TEST_F(PlevoQuery, ALineOfMegabytesIsAnsweredAsItsShortForm)
{
    // The length is odd, so cuts spaced by a power of two fall on each byte of the piece in turn,
    // inside its longer characters too.
    const std::string description = "Ab\tв\x01Ё\\✓😀\xC2\x85z"; // 19 bytes
    const std::string comment = "ю\x02{";                       // a line of the comment each
    // Replaces the file with one whose long line stands between two short ones. The words in
    // capitals frame the repeated parts so that they can be found again in the answer.
    const auto writeLine = [&](std::size_t times) {
        std::string line = "6/6/2000 %НАЧАЛО";
        for (std::size_t i = 0; i < times; ++i)
            line += description;
        line += "КОНЕЦ{ПЕРВАЯ";
        for (std::size_t i = 0; i < times; ++i)
            line += comment;
        line += "ПОСЛЕДНЯЯ\r\n";
        std::ofstream file(dir / "dates" / "huge.evd", std::ios::binary);
        file << "6/6 !Рядом\r\n" << line << "7/6/2000 %После\r\n";
    };
    WriteCp1251("evdfile.ini", {"first.evd", "huge.evd"});
    // The answer for the line of `times` pieces, from that of the line of one.
    const auto repeated = [](std::string answer, std::size_t times) {
        for (const auto& [open, close] : {std::pair<std::string, std::string>{"НАЧАЛО", "КОНЕЦ"},
                                          std::pair<std::string, std::string>{"ПЕРВАЯ", "ПОСЛЕДНЯЯ"}}) {
            const std::size_t from = answer.find(open);
            const std::size_t to = answer.find(close, from);
            // The message takes the place of the expected text, so a missing mark shows up in the
            // comparison of that command.
            if (from == std::string::npos || to == std::string::npos)
                return std::string("no ") + open + " ... " + close + " in the short answer";
            const std::size_t start = from + open.size();
            // The piece is taken from the answer, already escaped or with its control characters
            // replaced, so the test need not know the rules of each form.
            const std::string piece = answer.substr(start, to - start);
            std::string pieces;
            pieces.reserve(piece.size() * times);
            for (std::size_t i = 0; i < times; ++i)
                pieces += piece;
            answer.replace(start, piece.size(), pieces);
        }
        return answer;
    };
    // 60000 * 19 = 1140000 bytes of description and 60000 * 4 = 240000 bytes of comment.
    const std::size_t times = 60000; // over a megabyte of text, many pieces
    const std::vector<std::vector<std::string>> commands = {
        {"--tsv", "day", "2003-06-06"},
        {"day", "2003-06-06"},
        {"--tsv", "upcoming", "1", "--from", "2003-06-06"},
        {"upcoming", "2", "--from", "2003-06-05"},
        {"--tsv", "year", "2000"},
        {"year", "2000"},
        {"--tsv", "search", "--nocase", "последняя"},
        {"search", "--nocase", "ПоследнЯЯ"},
    };
    std::vector<std::string> expected;
    // Both versions use the same file, so all short answers must be collected before the long line
    // is written.
    writeLine(1);
    for (const auto& command : commands) {
        const Outcome r = Run(command);
        ASSERT_EQ(r.status, 0) << command[1] << r.err;
        expected.push_back(repeated(r.out, times));
    }
    writeLine(times);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Outcome r = Run(commands[i]);
        EXPECT_EQ(r.status, 0) << r.err;
        // The form of mismatch with four iterators stops at the end of the shorter text, so
        // `differs` is a valid start for both substr calls even when one answer is cut short.
        const std::size_t differs =
            std::mismatch(r.out.begin(), r.out.end(), expected[i].begin(), expected[i].end()).first - r.out.begin();
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts of over a megabyte
        // on a failure.
        EXPECT_TRUE(r.out == expected[i])
            << commands[i][0] << " " << commands[i][1] << ": " << r.out.size() << " bytes, expected "
            << expected[i].size() << "; from byte " << differs << " \"" << r.out.substr(differs, 40) << "\" instead of \""
            << expected[i].substr(differs, 40) << "\"";
    }
}

// The window searches nothing for a text under three characters; a script is
// told so. Characters count, not bytes, after the blanks around are trimmed.
TEST_F(PlevoQuery, ASearchTextShorterThanThreeCharactersIsAUsageError)
{
    // The pair of Adlam letters takes 8 bytes and is still too short, while three of them are
    // enough. The blanks and the tab around "ан" do not count.
    const struct {
        const char* text;
        bool searches;
    } cases[] = {
        {"ab", false}, {"ан", false}, {" \tан  ", false}, {"", false}, {"𞤀𞤁", false},
        {"абв", true}, {"  Ёлк ", true}, {"𞤀𞤁𞤂", true},
    };
    for (const auto& c : cases) {
        for (const bool nocase : {false, true}) {
            std::vector<std::string> args{"search", c.text};
            if (nocase)
                args.push_back("--nocase");
            const Outcome r = Run(args);
            SCOPED_TRACE(testing::Message() << '"' << c.text << '"' << (nocase ? " --nocase" : ""));
            if (c.searches) {
                // A search that finds nothing is a success too: no event of the test's data
                // contains "абв".
                EXPECT_EQ(r.status, 0) << r.err;
                continue;
            }
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind("plevo-query: текст поиска короче трёх символов\n", 0), 0u) << r.err;
        }
    }
}

// PlevoQuery already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PlevoQueryUsage : public PlevoQuery, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(PlevoQueryUsage, IsAUsageErrorWithAMessage)
{
    const Outcome r = Run(GetParam());
    EXPECT_EQ(r.status, 2);
    // Standard output stays empty on wrong usage, so a script cannot take the message or the usage
    // text for an answer.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("plevo-query: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("plevo-query [--tsv] year"), std::string::npos) << "the usage follows the message";
}

// 2003 is no leap year, so its 29 February is rejected, as are month 13, year 0 in a date and
// years beyond four digits on either side. The last text is not valid UTF-8: the byte D0 needs a
// continuation byte after it, and EE is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlevoQueryUsage,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"week"},
                      std::vector<std::string>{"--tsv"}, std::vector<std::string>{"--bogus", "day"},
                      std::vector<std::string>{"day", "2003-02-29"}, std::vector<std::string>{"day", "2003-13-01"},
                      std::vector<std::string>{"day", "0-01-01"}, std::vector<std::string>{"day", "06.06.2003"},
                      std::vector<std::string>{"day", "2003-06-06", "2003-06-07"},
                      std::vector<std::string>{"year"}, std::vector<std::string>{"year", "10000"},
                      std::vector<std::string>{"year", "-10000"}, std::vector<std::string>{"year", "19x"},
                      std::vector<std::string>{"year", "--nocase", "2003"}, std::vector<std::string>{"search"},
                      std::vector<std::string>{"search", "один", "два"},
                      std::vector<std::string>{"search", "\xD0\xEE\xF1\xF1\xE8\xFF"}));

} // namespace
