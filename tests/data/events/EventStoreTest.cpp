#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/DataTempDir.h"
#include "data/text/CaseProbes.h"
#include "data/text/Cp1251.h"
#include "data/events/EventStore.h"

namespace plevo {
namespace {

using cp1251::Lit;
using test::DataTempDir;

std::vector<std::string> Lines(const LineList& list)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.emplace_back(list[i]);
    return out;
}

class EventStoreTest : public ::testing::Test {
protected:
    DataTempDir dir;
    AppPaths paths = AppPaths::FromAppDir(dir.Dir());
};

TEST_F(EventStoreTest, FilterKeepsLinesOfSevenOrMoreNotStartingWithSemicolonOrSpace)
{
    const std::string tab = "\t1/1 !x";
    dir.Write("dates/a.evd", Lit("; comment line\r\n"
                                 "1/1 !xy\r\n"   // 7 characters
                                 "1/1 !x\r\n"    // 6 characters
                                 " 1/1 !Отступ\r\n"
                                 "\r\n") +
                                 tab + "\r\n" + Lit("9/5 !День Победы\r\n"));
    dir.Write("evdfile.ini", "a.evd\r\n");
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_EQ(Lines(store), (std::vector<std::string>{"1/1 !xy", tab, "9/5 !День Победы"}));
    EXPECT_EQ(TotalEventCount(store), 3);
}

TEST_F(EventStoreTest, FilesLoadInListOrderAndDuplicatesCountTwice)
{
    dir.Write("dates/one.evd", "1/1 !first\r\n");
    dir.Write("dates/two.evd", std::string("2/2 !second\r\n2/2 !third\x1A\r\n3/3 !after eof\r\n"));
    dir.Write("evdfile.ini", "two.evd\r\none.evd\r\n\r\nmissing.evd\r\none.evd");
    EventStore store;
    store.push_back("stale line from an earlier load");
    ASSERT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_EQ(Lines(store), (std::vector<std::string>{"2/2 !second", "2/2 !third", "1/1 !first", "1/1 !first"}));
    EXPECT_EQ(TotalEventCount(store), 4);
}

// A reader that needs only some lines (plevo-query's views) keeps just those,
// in the same order, and still counts every event line for the captions.
TEST_F(EventStoreTest, AFilterKeepsSomeLinesAndTheTotalCountsThemAll)
{
    dir.Write("dates/a.evd", "1/1 !keep one\r\n;1/1 !comment\r\n2/2 !drop\r\n1/1 !x\r\n1/1 !keep two\n");
    dir.Write("dates/b.evd", "3/3 !drop\r1/1 !keep three\r\n");
    dir.Write("evdfile.ini", "a.evd\r\nmissing.evd\r\nb.evd\r\na.evd\r\n");
    EventStore store;
    store.push_back("stale");
    std::int32_t total = -1;
    ASSERT_TRUE(LoadEventStore(paths, store, total, [](std::string_view line, TextEncoding) { return line.find("keep") != line.npos; })
                    .ok());
    EXPECT_EQ(Lines(store), (std::vector<std::string>{"1/1 !keep one", "1/1 !keep two", "1/1 !keep three",
                                                      "1/1 !keep one", "1/1 !keep two"}));
    EXPECT_EQ(total, 8);

    EventStore all;
    ASSERT_TRUE(LoadEventStore(paths, all).ok());
    EXPECT_EQ(TotalEventCount(all), total);

    std::filesystem::remove(paths.FileListPath);
    EXPECT_FALSE(LoadEventStore(paths, store, total, [](std::string_view, TextEncoding) { return true; }).ok());
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(total, 0);
}

// A filter with a quick first test keeps exactly what the filter alone keeps,
// in the same order: lines the quick test passes wait in batches, many of
// them full, and a file read again as code page 1251 gives each line once.
TEST_F(EventStoreTest, AFilterWithAQuickTestKeepsWhatTheFilterAloneKeeps)
{
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += std::to_string(i % 31 + 1) + "/" + std::to_string(i % 12 + 1) + " !line " + std::to_string(i) + "\r\n";
    dir.Write("dates/big.evd", big);
    // Runs of ASCII longer than a read, then a letter of code page 1251: read again.
    const std::string late = big + big + big + big + Lit("5/5 !Пятое\r\n");
    dir.Write("dates/late.evd", late);
    dir.Write("evdfile.ini", "big.evd\r\nlate.evd\r\n");

    const auto keep = [](std::string_view line, TextEncoding) { return line.find('7') != line.npos; };
    struct WithQuickTest {
        decltype(keep)& full;
        int* quickCalls;
        bool Quick(std::string_view line) const
        {
            ++*quickCalls;
            return line.front() != '2'; // lets through many lines keep() turns away
        }
        bool operator()(std::string_view line, TextEncoding encoding) const
        {
            return line.front() != '2' && full(line, encoding);
        }
    };
    const auto notTwo = [&keep](std::string_view line, TextEncoding encoding) {
        return line.front() != '2' && keep(line, encoding);
    };
    EventStore expected;
    std::int32_t expectedTotal = 0;
    ASSERT_TRUE(LoadEventStore(paths, expected, expectedTotal, notTwo).ok());
    EventStore got;
    std::int32_t total = 0;
    int quickCalls = 0;
    ASSERT_TRUE(LoadEventStore(paths, got, total, WithQuickTest{keep, &quickCalls}).ok());
    EXPECT_GT(quickCalls, 10000);
    EXPECT_GT(expected.size(), 1000u);
    EXPECT_EQ(Lines(got), Lines(expected));
    EXPECT_EQ(total, expectedTotal);
    EXPECT_EQ(total, 25001);
}

TEST(LineListTest, TruncateDropsTheLastLinesOnly)
{
    LineList list;
    for (const char* line : {"one", "", "three", "four"})
        list.push_back(line);
    list.truncate(5);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", "", "three", "four"}));
    list.truncate(2);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", ""}));
    list.push_back("again");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", "", "again"}));
    list.truncate(0);
    EXPECT_TRUE(list.empty());
}

// A line that runs out of memory half way in must not leave its bytes
// behind: the next line would begin with them.
TEST(LineListTest, ALineThatDoesNotFitLeavesTheListAsItWas)
{
    LineList list;
    list.push_back("first line");
    EXPECT_THROW(list.push_back_with([](std::string& bytes) {
        bytes.append("half a line");
        throw std::bad_alloc();
    }),
                 std::bad_alloc);
    list.push_back("second");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"first line", "second"}));
}

TEST_F(EventStoreTest, NamesResolvedLikeOnACaseBlindFileSystem)
{
    dir.Write("dates/Holidays.EVD", "1/1 !holiday\r\n");
    dir.Write("dates/sub/Church.evd", "7/1 +church\r\n");
    dir.Write("dates/twin.evd", "1/1 !twin lower\r\n");
    dir.Write("dates/TWIN.evd", "1/1 !twin upper\r\n");
    std::filesystem::create_directories(dir / "dates/folder.evd");
    dir.Write("dates/" + Lit("Праздники.evd"), Lit("1/1 !праздник\r\n"));
    dir.Write("evdfile.ini", "holidays.evd\r\n"
                             "sub\\CHURCH.evd\r\n"
                             "folder.evd\r\n"
                             "Twin.evd\r\n"      // two files match: none is taken
                             "twin.evd\r\n"      // the exact name is
                             "holidays.evd \r\n" // names are not trimmed
                             + Lit("ПРАЗДНИКИ.evd\r\n"));
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_EQ(Lines(store), (std::vector<std::string>{"1/1 !holiday", "7/1 +church", "1/1 !twin lower",
                                                      "1/1 !праздник"}));
    EXPECT_EQ(ResolveDatesEntry(paths, "sub\\church.evd"), paths.DatesDir + "sub/Church.evd");
    EXPECT_EQ(ResolveDatesEntry(paths, "SUB\\church.evd"), "") << "a folder's name is taken as it is";
    EXPECT_EQ(ResolveDatesEntry(paths, ""), paths.DatesDir);
}

// File names on disk are UTF-8, as Linux keeps them; the file list may be in
// code page 1251 or in UTF-8, and a line names the file that spells its text.
TEST_F(EventStoreTest, AListLineInEitherEncodingNamesTheFileOfItsText)
{
    dir.Write("dates/Личное.evd", "1/1 *личное\r\n");
    dir.Write("dates/дни рождения.evd", "2/2 |бабушки\r\n");
    dir.Write("dates/" + Lit("празд.evd"), Lit("3/3 !праздник\r\n")); // a name copied over in the code page
    dir.Write("dates/Дом.evd", "4/4 *дом\r\n");
    dir.Write("dates/ДОМ.evd", "4/4 *ДОМ\r\n");
    const std::string bom(kUtf8Bom);
    struct Case {
        const char* name;
        std::string list;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"code page line", Lit("Личное.evd\r\n"), {"1/1 *личное"}},
        {"UTF-8 line", "Личное.evd\r\n", {"1/1 *личное"}},
        {"UTF-8 with a byte-order mark", bom + "Личное.evd\r\n", {"1/1 *личное"}},
        {"code page capitals", Lit("ЛИЧНОЕ.EVD\r\n"), {"1/1 *личное"}},
        {"UTF-8 capitals", "ЛИЧНОЕ.EVD\r\n", {"1/1 *личное"}},
        {"a name with a space", Lit("дни рождения.evd\r\n\r\nДНИ РОЖДЕНИЯ.evd\r\n"),
         {"2/2 |бабушки", "2/2 |бабушки"}},
        {"a UTF-8 list naming a code page name on disk", "празд.evd\r\nПРАЗД.evd\r\n",
         {"3/3 !праздник", "3/3 !праздник"}},
        {"a UTF-8 line among code page lines, as earlier versions wrote", Lit("празд.evd\r\n") + "Личное.evd\r\n",
         {"3/3 !праздник", "1/1 *личное"}},
        {"names differing only in case leave the line naming none", "дом.evd\r\nДом.evd\r\n", {"4/4 *дом"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("evdfile.ini", c.list);
        EventStore store;
        ASSERT_TRUE(LoadEventStore(paths, store).ok());
        EXPECT_EQ(Lines(store), c.loaded);
    }
}

TEST_F(EventStoreTest, ANameOfAnyScriptNamesItsFileInTheOtherLetterCase)
{
    for (const test::CaseProbe& probe : test::kCaseProbes) {
        SCOPED_TRACE(probe.script);
        dir.Write(std::string("dates/") + probe.capitals + ".evd", "1/1 *заглавные\r\n");
        dir.Write(std::string("dates/") + probe.smalls + "-2.EVD", "1/1 *строчные\r\n");
        dir.Write("evdfile.ini", std::string(probe.smalls) + ".evd\r\n" + probe.capitals + "-2.evd\r\n");
        EventStore store;
        ASSERT_TRUE(LoadEventStore(paths, store).ok());
        EXPECT_EQ(Lines(store), (std::vector<std::string>{"1/1 *заглавные", "1/1 *строчные"}));
    }
}

TEST_F(EventStoreTest, TheFolderIsListedOnceHoweverManyNamesMissTheirExactSpelling)
{
    dir.Write("dates/Holidays.evd", "1/1 !holiday\r\n");
    dir.Write("dates/sub/Church.evd", "7/1 +church\r\n");
    DatesEntryResolver resolver(paths);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(resolver.Resolve("missing" + std::to_string(i) + ".evd"), "") << "a missing name names nothing";
    EXPECT_EQ(resolver.Resolve("HOLIDAYS.evd"), paths.DatesDir + "Holidays.evd");
    EXPECT_EQ(resolver.Resolve("Holidays.evd"), paths.DatesDir + "Holidays.evd");
    EXPECT_EQ(resolver.Resolve(""), paths.DatesDir);
    EXPECT_EQ(resolver.FolderListings(), 1u);
    EXPECT_EQ(resolver.Resolve("sub/church.EVD"), paths.DatesDir + "sub/Church.evd");
    EXPECT_EQ(resolver.Resolve("sub/other.evd"), "");
    EXPECT_EQ(resolver.Resolve("gone/other.evd"), "");
    EXPECT_EQ(resolver.FolderListings(), 3u);

    // Names are looked up in the listing, never on disk: a file made after
    // its folder was listed is not seen by the same resolver.
    dir.Write("dates/late.evd", "1/1 !late\r\n");
    EXPECT_EQ(resolver.Resolve("late.evd"), "");
    EXPECT_EQ(DatesEntryResolver(paths).Resolve("late.evd"), paths.DatesDir + "late.evd");
}

// An installed program: the user's folder, and the shared one of the package
// whose dates are read where the user has no file of that name.
class SharedDatesTest : public ::testing::Test {
protected:
    SharedDatesTest()
    {
        paths.SharedDir = dir / "shared/";
        paths.SharedDatesDir = dir / "shared/dates/";
        paths.SharedNamesPath = dir / "shared/names.inf";
    }
    DataTempDir dir;
    AppPaths paths = AppPaths::FromAppDir(dir / "user/");
};

TEST_F(SharedDatesTest, TheUsersOwnFileStandsInForTheSharedOneOfItsName)
{
    dir.Write("shared/dates/holidays.evd", "1/1 !shared holiday\r\n");
    dir.Write("shared/dates/peoples.evd", "2/2 %shared person\r\n");
    dir.Write("shared/dates/sub/church.evd", "7/1 +shared church\r\n");
    dir.Write("user/dates/Holidays.evd", "1/1 !my holiday\r\n");
    dir.Write("user/dates/mine.evd", "3/3 *my own\r\n");
    struct Case {
        const char* entry;
        std::string file;
    };
    const Case cases[] = {
        {"holidays.evd", paths.DatesDir + "Holidays.evd"}, // the user's, even in another letter case
        {"PEOPLES.evd", paths.SharedDatesDir + "peoples.evd"},
        {"mine.evd", paths.DatesDir + "mine.evd"},
        {"sub/Church.evd", paths.SharedDatesDir + "sub/church.evd"}, // no sub-folder of the user's
        {"missing.evd", ""},
        {"", paths.DatesDir},
    };
    DatesEntryResolver resolver(paths);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(resolver.Resolve(c.entry), c.file);
    }
    // A million missing names cost one listing of each folder.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(resolver.Resolve("gone" + std::to_string(i) + ".evd"), "");
    EXPECT_EQ(resolver.FolderListings(), 4u) << "dates/ and dates/sub/ of both folders";

    dir.Write("user/evdfile.ini", "peoples.evd\r\nholidays.evd\r\nmine.evd\r\nsub\\church.evd\r\n");
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_EQ(Lines(store),
              (std::vector<std::string>{"2/2 %shared person", "1/1 !my holiday", "3/3 *my own", "7/1 +shared church"}));
}

TEST_F(SharedDatesTest, NameDaysAreTheUsersWhereTheUserHasThem)
{
    dir.Write("shared/names.inf", "1/1 Shared\r\n");
    NameDayList names;
    ASSERT_TRUE(LoadNameDays(paths, names).ok());
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"1/1 Shared"}));
    EXPECT_EQ(NameDaysPath(paths), paths.SharedNamesPath);

    dir.Write("user/names.inf", "1/1 Mine\r\n");
    ASSERT_TRUE(LoadNameDays(paths, names).ok());
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"1/1 Mine"}));
    EXPECT_EQ(NameDaysPath(paths), paths.NamesPath);

    // Without any, the shared file is the one reported missing.
    std::filesystem::remove(paths.NamesPath);
    std::filesystem::remove(paths.SharedNamesPath);
    const FileResult read = LoadNameDays(paths, names);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (FileError{FileError::Action::Read, paths.SharedNamesPath, ENOENT}));
}

// A folder that may be searched but not read is looked into by name.
TEST_F(EventStoreTest, AFolderThatCannotBeListedIsLookedIntoByName)
{
    dir.Write("dates/sub/Church.evd", "7/1 +church\r\n");
    ASSERT_EQ(::chmod((dir / "dates/sub").c_str(), 0111), 0);
    DatesEntryResolver resolver(paths);
    const bool listable = ::access((dir / "dates/sub").c_str(), R_OK) == 0;
    EXPECT_EQ(resolver.Resolve("sub/Church.evd"), paths.DatesDir + "sub/Church.evd");
    EXPECT_EQ(resolver.Resolve("sub/church.evd"), listable ? paths.DatesDir + "sub/Church.evd" : "");
    EXPECT_EQ(resolver.Resolve("sub/other.evd"), "");
    ASSERT_EQ(::chmod((dir / "dates/sub").c_str(), 0755), 0);
}

TEST_F(EventStoreTest, EmptyListAndMissingDatesFolderGiveAnEmptyStore)
{
    dir.Write("evdfile.ini", "");
    EventStore store;
    EXPECT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_TRUE(store.empty());
    dir.Write("evdfile.ini", "a.evd\r\n");
    EXPECT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_EQ(TotalEventCount(store), 0);
}

TEST_F(EventStoreTest, MissingFileListOrNameDaysIsReportedWithEmptyLists)
{
    dir.Write("dates/a.evd", "1/1 !something\r\n");
    EventStore store;
    store.push_back("old line");
    FileResult r = LoadEventStore(paths, store);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Read, paths.FileListPath, ENOENT}));
    EXPECT_TRUE(store.empty());

    NameDayList names;
    names.push_back("old");
    std::filesystem::create_directory(paths.NamesPath);
    r = LoadNameDays(paths, names);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Read, paths.NamesPath, EISDIR}));
    EXPECT_TRUE(names.empty());
}

// A listed event file or the name-day file that is a FIFO or a link to
// /dev/zero neither blocks the load nor reads without end.
TEST_F(EventStoreTest, FifosAndDevicesAreSkippedOrReportedWithoutBlocking)
{
    dir.Write("dates/a.evd", "1/1 !Новый год\r\n");
    ASSERT_EQ(::mkfifo((dir / "dates/fifo.evd").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "dates/zero.evd");
    dir.Write("evdfile.ini", "fifo.evd\r\nzero.evd\r\na.evd\r\n");
    std::filesystem::create_symlink("/dev/zero", dir / "names.inf");
    constexpr unsigned kBlockedSeconds = 20; // a read that blocks ends the test program
    ::alarm(kBlockedSeconds);
    EventStore store;
    ASSERT_TRUE(LoadEventStore(paths, store).ok());
    EXPECT_EQ(Lines(store), std::vector<std::string>{"1/1 !Новый год"});
    NameDayList names;
    const FileResult read = LoadNameDays(paths, names);
    ::alarm(0);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), (FileError{FileError::Action::Read, paths.NamesPath, kNotRegularFile}));
    EXPECT_TRUE(names.empty());
}

// Another program rewriting an event file while it loads (a shell's
// "cat new > m.evd", an editor's save, a sync tool) truncates it under the
// reader: the load gives whatever it read, and never a signal.
TEST_F(EventStoreTest, AFileRewrittenWhileItLoadsGivesWhatWasReadAndNeverASignal)
{
    std::string content;
    for (int i = 0; content.size() < (2u << 20); ++i)
        content += "1/1 !event number " + std::to_string(i) + "\r\n";
    const std::string path = dir.Write("dates/a.evd", content);
    dir.Write("evdfile.ini", "a.evd\r\n");
    const pid_t loader = ::fork();
    if (loader == 0) {
        constexpr int kLoads = 150;
        for (int load = 0; load < kLoads; ++load) {
            EventStore store;
            if (!LoadEventStore(paths, store).ok())
                ::_exit(1);
        }
        ::_exit(0);
    }
    ASSERT_GT(loader, 0);
    int status = 0;
    while (::waitpid(loader, &status, WNOHANG) == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (std::size_t done = 0; done < content.size();) {
            const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the loader died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(EventStoreTest, NameDaysAreLoadedUnfiltered)
{
    dir.Write("names.inf", Lit("; имена\r\nx\r\n 1/1 Иван\r1/1 Пётр,Павел\n\r\n"));
    NameDayList names;
    ASSERT_TRUE(LoadNameDays(paths, names).ok());
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"; имена", "x", " 1/1 Иван", "1/1 Пётр,Павел", ""}));
}

} // namespace
} // namespace plevo
