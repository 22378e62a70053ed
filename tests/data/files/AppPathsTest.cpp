/*
 * Checks where the program finds its data and how a user's data folder is set up on first start.
 * ChooseDataLocation picks a portable folder or a user folder from an environment, and
 * PrepareDataFolder then creates the folder, seeds the file list, clears old copies and returns
 * the paths to use, with messages when something cannot be written. The fixture DataFolderTest
 * builds an installed layout in a temporary root, and its helpers name the folders derived from
 * it. Shared dates are read where they lie, and a user's file of the same name takes precedence.
 * Several tests fork, to kill a start midway, to run starts in parallel or to give up root; the
 * children leave through _exit and report by exit status.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/DataTempDir.h"
#include "data/events/EventStore.h"
#include "data/files/AppPaths.h"
#include "data/files/AtomicFile.h"
#include "data/files/Sha256.h"

namespace plevo {
namespace {

namespace fs = std::filesystem;
using test::DataTempDir;

TEST(AppPathsTest, EveryPathLiesInTheOneFolder)
{
    // The folder is given without a trailing slash and gets one, since the other paths are formed
    // by appending to it; "/x/" below shows that an existing slash is not doubled.
    const AppPaths p = AppPaths::FromAppDir("/opt/plevo");
    EXPECT_EQ(p.AppDir, "/opt/plevo/");
    EXPECT_EQ(p.DatesDir, "/opt/plevo/dates/");
    EXPECT_EQ(p.FileListPath, "/opt/plevo/evdfile.ini");
    EXPECT_EQ(p.SettingsPath, "/opt/plevo/PlevoCalendar.ini");
    EXPECT_EQ(p.NamesPath, "/opt/plevo/names.inf");
    EXPECT_EQ(p.HelpPath, "/opt/plevo/PlevoCalendar.hlp");
    EXPECT_EQ(AppPaths::FromAppDir("/x/").AppDir, "/x/");
}

TEST(AppPathsTest, ThisProcessIsFoundInTheRealFolderOfItsExecutable)
{
    const DataEnvironment env = DataEnvironment::OfThisProcess();
    ASSERT_FALSE(env.ExeDir.empty());
    EXPECT_EQ(env.ExeDir.back(), '/');
    // parent_path of a path ending in '/' just drops the slash, so "/a/b/" gives "/a/b", the same
    // as the parent of "/a/b/program". canonical resolves the link in /proc to the real
    // executable.
    EXPECT_EQ(fs::path(env.ExeDir).parent_path(), fs::canonical("/proc/self/exe").parent_path());
}

// Executables in a folder without a file list; none of these folders exists.
TEST(ChooseDataLocationTest, UserFolderFromTheEnvironment)
{
    struct Case {
        const char* intent;
        const char* exeDir;
        const char* xdgDataHome;
        const char* home;
        const char* dataDir;
        const char* sharedDir;
    };
    // The shared folder is found from the executable's folder: its last component is replaced by
    // share/plevo-calendar, so /nowhere-plevo/usr/bin/ gives
    // /nowhere-plevo/usr/share/plevo-calendar/. The environment variables affect only the user
    // folder.
    const Case cases[] = {
        {"XDG_DATA_HOME names the folder", "/nowhere-plevo/usr/bin/", "/nowhere-plevo/data", "/nowhere-plevo/home",
         "/nowhere-plevo/data/plevo-calendar/", "/nowhere-plevo/usr/share/plevo-calendar/"},
        {"a trailing slash changes nothing", "/nowhere-plevo/usr/bin", "/nowhere-plevo/data/", "/nowhere-plevo/home",
         "/nowhere-plevo/data/plevo-calendar/", "/nowhere-plevo/usr/share/plevo-calendar/"},
        {"unset XDG_DATA_HOME means ~/.local/share", "/nowhere-plevo/root/usr/bin/", "", "/nowhere-plevo/home/",
         "/nowhere-plevo/home/.local/share/plevo-calendar/", "/nowhere-plevo/root/usr/share/plevo-calendar/"},
        {"a relative XDG_DATA_HOME is ignored", "/nowhere-plevo/bin/", "data", "/nowhere-plevo/home",
         "/nowhere-plevo/home/.local/share/plevo-calendar/", "/nowhere-plevo/share/plevo-calendar/"},
        {"no home and no XDG_DATA_HOME: no user folder", "/nowhere-plevo/bin/", "", "", "",
         "/nowhere-plevo/share/plevo-calendar/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        const DataLocation where = ChooseDataLocation({c.exeDir, c.xdgDataHome, c.home});
        // The mode is User even when no user folder can be named; callers have to look at DataDir
        // for the empty string.
        EXPECT_EQ(where.Mode, DataMode::User);
        EXPECT_EQ(where.DataDir, c.dataDir);
        EXPECT_EQ(where.SharedDir, c.sharedDir);
    }
}

TEST(ChooseDataLocationTest, FileListBesideTheExecutableKeepsEverythingThere)
{
    DataTempDir exe;
    // An empty list is enough: its existence selects portable mode, not its content.
    exe.Write("evdfile.ini", "");
    const DataLocation where = ChooseDataLocation({exe.Dir(), "/nowhere-plevo/data", "/nowhere-plevo/home"});
    EXPECT_EQ(where.Mode, DataMode::Portable);
    EXPECT_EQ(where.DataDir, exe.Dir());
    EXPECT_EQ(where.SharedDir, exe.Dir());
}

// An installed layout in a temporary root: <root>/usr/bin holds the
// executable, <root>/usr/share/plevo-calendar the sample, <root>/data is
// XDG_DATA_HOME.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing is written into usr/bin here, so the folder has to be made explicitly; the other
        // folders come into being with their files.
        fs::create_directories(root / "usr/bin");
        root.Write("usr/share/plevo-calendar/evdfile.ini", "a.evd\r\nsub/b.evd\r\n");
        root.Write("usr/share/plevo-calendar/names.inf", "6/6 Name\r\n");
        root.Write("usr/share/plevo-calendar/dates/a.evd", "6/6 !sample a\r\n");
        root.Write("usr/share/plevo-calendar/dates/sub/b.evd", "6/6 !sample b\r\n");
        root.Write("usr/share/plevo-calendar/PlevoCalendar.hlp", "<html></html>");
    }

    // The home folder is passed as well, but the absolute XDG_DATA_HOME wins, so the user folder
    // lies under data and not under home.
    DataEnvironment Env() const { return {root / "usr/bin/", root / "data", root / "home"}; }
    std::string UserDir() const { return root / "data/plevo-calendar/"; }
    std::string SharedDir() const { return root / "usr/share/plevo-calendar/"; }

    DataTempDir root;
};

TEST_F(DataFolderTest, FirstStartGivesTheUserTheFileListAndReadsTheSharedDatesWhereTheyLie)
{
    const DataFolder folder = PrepareDataFolder(Env());
    EXPECT_EQ(folder.Error, "");
    EXPECT_EQ(folder.ReadOnly, "");
    EXPECT_EQ(folder.Mode, DataMode::User);
    EXPECT_EQ(folder.Paths.AppDir, UserDir());
    EXPECT_EQ(folder.Paths.DatesDir, UserDir() + "dates/");
    EXPECT_EQ(folder.Paths.SettingsPath, UserDir() + "PlevoCalendar.ini");
    EXPECT_EQ(folder.Paths.HelpPath, SharedDir() + "PlevoCalendar.hlp");
    EXPECT_EQ(folder.Paths.SharedDir, SharedDir());
    EXPECT_EQ(folder.Paths.SharedDatesDir, SharedDir() + "dates/");
    EXPECT_EQ(folder.Paths.SharedNamesPath, SharedDir() + "names.inf");
    EXPECT_EQ(folder.Paths.WritesRefused, "");
    // The user has no names.inf of their own, so the lookup falls back to the shared one.
    EXPECT_EQ(NameDaysPath(folder.Paths), SharedDir() + "names.inf");

    EXPECT_EQ(DataTempDir::Read(UserDir() + "evdfile.ini"), DataTempDir::Read(SharedDir() + "evdfile.ini"));
    EXPECT_TRUE(fs::is_directory(UserDir() + "dates"));
    EXPECT_TRUE(fs::is_empty(UserDir() + "dates")) << "no copies of the shared dates";
    for (const char* name : {"names.inf", "PlevoCalendar.hlp", "PlevoCalendar.ini"})
        EXPECT_FALSE(fs::exists(UserDir() + name)) << name;
    struct stat st {};
    ASSERT_EQ(::stat(UserDir().c_str(), &st), 0);
    // The mask strips the file type bits from st_mode and leaves the permissions, which must be
    // exactly read, write and search for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the user's data are private";

    // The user's own list and folder are never filled again: an entry
    // removed from the list stays removed.
    root.Write("data/plevo-calendar/evdfile.ini", "a.evd\r\n");
    // Identical to the shared file, so the clean-up of old copies would remove it; it has to
    // survive because the folder was already seeded by the first call.
    root.Write("data/plevo-calendar/dates/a.evd", "6/6 !sample a\r\n"); // the user's copy, now
    EXPECT_EQ(PrepareDataFolder(Env()).Error, "");
    EXPECT_EQ(DataTempDir::Read(UserDir() + "evdfile.ini"), "a.evd\r\n");
    EXPECT_EQ(DataTempDir::Read(UserDir() + "dates/a.evd"), "6/6 !sample a\r\n");

    // A file list the user deleted comes back from the sample, and the
    // folder stays the user's to write.
    fs::remove(UserDir() + "evdfile.ini");
    const DataFolder again = PrepareDataFolder(Env());
    EXPECT_EQ(again.Error, "");
    EXPECT_EQ(again.Paths.AppDir, UserDir());
    EXPECT_EQ(again.Paths.WritesRefused, "");
    EXPECT_EQ(DataTempDir::Read(UserDir() + "evdfile.ini"), DataTempDir::Read(SharedDir() + "evdfile.ini"));
    EXPECT_EQ(DataTempDir::Read(UserDir() + "dates/a.evd"), "6/6 !sample a\r\n");
}

// What an earlier version left: the whole sample copied into the user's
// folder, where the user may have changed a copy, and a copy that a kill cut
// short (its first bytes, never repaired by that version).
TEST_F(DataFolderTest, CopiesOfAnEarlierVersionGoUnlessTheUserChangedThem)
{
    root.Write("usr/share/plevo-calendar/dates/c.evd", "6/6 !sample c, a longer file\r\n7/7 !more\r\n");
    root.Write("usr/share/plevo-calendar/dates/d.evd", "6/6 !sample d\r\n");
    // e.evd and gone.evd are left out of this list on purpose: they are judged by the clean-up
    // alone and do not show up among the listed files checked further down.
    root.Write("data/plevo-calendar/evdfile.ini", "a.evd\r\nsub/b.evd\r\nc.evd\r\nd.evd\r\nown.evd\r\n");
    root.Write("data/plevo-calendar/names.inf", "6/6 Name\r\n");                 // as shipped
    root.Write("data/plevo-calendar/dates/a.evd", "6/6 !sample a\r\n");          // as shipped
    root.Write("data/plevo-calendar/dates/sub/b.evd", "6/6 !sample b\r\n");      // as shipped
    // This text is a beginning of the shared c.evd, which marks it as a cut copy. d.evd is the
    // reverse case: it begins with the shared text but goes on, so it counts as the user's work.
    root.Write("data/plevo-calendar/dates/c.evd", "6/6 !sample c, a lo");         // cut short
    root.Write("data/plevo-calendar/dates/d.evd", "6/6 !sample d\r\n6/6 !mine\r\n"); // changed
    root.Write("data/plevo-calendar/dates/own.evd", "6/6 !my own file\r\n");
    fs::create_directories(UserDir() + "dates/empty-of-mine");
    // A file whose shipped version has changed since, and one no longer shipped.
    root.Write("usr/share/plevo-calendar/dates/e.evd", "6/6 !sample e, corrected\r\n");
    // A line of the list is a digest, two spaces and a path relative to the sample. CR LF, LF and
    // a malformed line are mixed to show that none of them upsets the reading.
    root.Write("usr/share/plevo-calendar/" + std::string(kShippedListName),
               Sha256Hex("6/6 !sample e\r\n") + "  dates/e.evd\r\n" + Sha256Hex("6/6 !gone\r\n") + "  dates/gone.evd\n"
                   + "a line that is no digest\n");
    root.Write("data/plevo-calendar/dates/e.evd", "6/6 !sample e\r\n");   // an earlier version's copy
    root.Write("data/plevo-calendar/dates/gone.evd", "6/6 !gone\r\n");    // nothing shared would show through

    const DataFolder folder = PrepareDataFolder(Env());
    EXPECT_EQ(folder.Error, "");
    // The old e.evd differs from the shared file of today and is recognised by its listed digest.
    // The folder sub goes because removing b.evd left it empty.
    for (const char* gone : {"names.inf", "dates/a.evd", "dates/sub/b.evd", "dates/sub", "dates/c.evd",
                             "dates/empty-of-mine", "dates/e.evd"})
        EXPECT_FALSE(fs::exists(UserDir() + gone)) << gone;
    EXPECT_EQ(DataTempDir::Read(UserDir() + "dates/d.evd"), "6/6 !sample d\r\n6/6 !mine\r\n");
    EXPECT_EQ(DataTempDir::Read(UserDir() + "dates/own.evd"), "6/6 !my own file\r\n");
    // Its digest is listed too, but there is no shared file to take its place, so removing it
    // would lose the data.
    EXPECT_EQ(DataTempDir::Read(UserDir() + "dates/gone.evd"), "6/6 !gone\r\n");
    EXPECT_EQ(DataTempDir::Read(UserDir() + "evdfile.ini"), "a.evd\r\nsub/b.evd\r\nc.evd\r\nd.evd\r\nown.evd\r\n");

    std::vector<std::string> files;
    ASSERT_TRUE(ListedEventFiles(folder.Paths, files).ok());
    // The result follows the order of the file list. Each entry resolves to the user's file if
    // there is one, otherwise to the shared file: d.evd exists in both places and comes from the
    // user's folder.
    EXPECT_EQ(files, (std::vector<std::string>{SharedDir() + "dates/a.evd", SharedDir() + "dates/sub/b.evd",
                                               SharedDir() + "dates/c.evd", UserDir() + "dates/d.evd",
                                               UserDir() + "dates/own.evd"}));

    // Only once: a file the user has since cut to its first lines is theirs.
    root.Write("data/plevo-calendar/dates/c.evd", "6/6 !sample c, a longer file\r\n");
    // The same two kinds of copy that the first call removed, one cut short and one identical, now
    // both stay.
    root.Write("data/plevo-calendar/dates/a.evd", "6/6 !sample a\r\n");
    EXPECT_EQ(PrepareDataFolder(Env()).Error, "");
    EXPECT_TRUE(fs::exists(UserDir() + "dates/c.evd"));
    EXPECT_TRUE(fs::exists(UserDir() + "dates/a.evd"));
}

TEST(Sha256Test, DigestsAreThoseOfTheStandardsExamples)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits into the first block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 bytes are exactly 15625 blocks of 64, so the padding needs a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Every shared file as shipped now must be in the list of shipped versions,
// so that a copy of it is known once the next version has changed it.
TEST(ShippedListTest, TheSamplesListHoldsEveryFileAsItIsNow)
{
    const std::string sample = std::string(PLEVO_SOURCE_DIR) + "/sample/";
    const std::string list = DataTempDir::Read(sample + kShippedListName);
    // names.inf lies outside the dates folder, so the walk below would miss it.
    std::vector<std::string> files{"names.inf"};
    for (const auto& entry : fs::recursive_directory_iterator(sample + "dates")) {
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(sample).string());
    }
    // Guards against a dates folder without files, for which the loop would check names.inf alone
    // and pass.
    ASSERT_GT(files.size(), 1u);
    for (const std::string& file : files) {
        // The path is relative to the sample, such as dates/a.evd, and the line must end in LF. An
        // earlier digest of the same file may stand in the list beside it; the search needs only
        // the current one.
        const std::string line = Sha256Hex(DataTempDir::Read(sample + file)) + "  " + file + "\n";
        EXPECT_NE(list.find(line), std::string::npos) << file << " is missing: run scripts/shipped-sums.sh";
    }
}

// A first start killed at any step, then started again: the folder is
// whole, and the second start answers as if nothing had happened.
TEST_F(DataFolderTest, AFirstStartKilledAtAnyStepIsFinishedByTheNext)
{
    // A file list large enough to be written in several pieces.
    std::string list;
    // About 369000 bytes in all. The named files do not exist and add no events, so the two real
    // entries at the end decide the count, and a list cut short would lose them.
    for (int i = 0; i < 20000; ++i)
        list += "missing-" + std::to_string(i) + ".evd\r\n";
    list += "a.evd\r\nsub/b.evd\r\n";
    root.Write("usr/share/plevo-calendar/evdfile.ini", list);
    root.Write("data/plevo-calendar/dates/a.evd", "6/6 !samp"); // a half copy of an earlier version

    // The first three are names the seeding reports to its step hook. The last is a label of this
    // test and is served by the write hook instead.
    const char* steps[] = {"locked", "cleaned", "listed", "in the middle of the file list"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        // Static, so that the hook's lambda can read it without a capture.
        static std::string killAt;
        killAt = step;
        // The hooks are set in the child alone, so the start that follows in this process runs
        // undisturbed.
        const pid_t child = ::fork();
        if (child == 0) {
            SetSeedStepHook([](const char* now) {
                if (killAt == now)
                    ::_exit(9);
            });
            if (killAt == "in the middle of the file list") {
                SetWriteFaultHook([](std::size_t written) {
                    // The call with nothing written yet is let through; the process dies at the
                    // first call after some bytes went out, which leaves a partly written file
                    // behind.
                    if (written > 0)
                        ::_exit(9);
                    return true;
                });
            }
            (void)PrepareDataFolder(Env());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // A child that gets through without being killed exits with 0, so 9 proves that the chosen
        // step was really reached.
        EXPECT_EQ(WEXITSTATUS(status), 9) << "the kill came";
        EXPECT_FALSE(fs::exists(UserDir() + kSeededMarkName)) << "a killed start is not taken for a finished one";
        // Whether the list exists depends on the step, so both are accepted; if it is there, it
        // has to be complete.
        if (fs::exists(UserDir() + "evdfile.ini")) {
            EXPECT_EQ(DataTempDir::Read(UserDir() + "evdfile.ini"), list) << "no half file list";
        }

        const DataFolder folder = PrepareDataFolder(Env());
        EXPECT_EQ(folder.Error, "");
        EXPECT_EQ(DataTempDir::Read(UserDir() + "evdfile.ini"), list);
        EXPECT_TRUE(fs::exists(UserDir() + kSeededMarkName));
        EventStore store;
        ASSERT_TRUE(LoadEventStore(folder.Paths, store).ok());
        // One event each from a.evd and sub/b.evd. The half copy of a.evd has to be gone by now,
        // because a user's file would hide the shared one.
        EXPECT_EQ(TotalEventCount(store), 2);
        // Puts the folder back to its state before the first start, half copy included, so that
        // the next step begins from the same point.
        fs::remove_all(UserDir());
        root.Write("data/plevo-calendar/dates/a.evd", "6/6 !samp");
    }
}

// Programs started at once on a new user's folder: each waits for the
// seeding of the first, and every one reads the finished folder.
TEST_F(DataFolderTest, ProgramsStartingAtOnceAllReadTheFinishedFolder)
{
    std::string list;
    for (int i = 0; i < 5000; ++i)
        list += "missing-" + std::to_string(i) + ".evd\r\n";
    list += "a.evd\r\nsub/b.evd\r\n";
    root.Write("usr/share/plevo-calendar/evdfile.ini", list);
    constexpr int kRounds = 30;
    constexpr int kPrograms = 4;
    for (int round = 0; round < kRounds; ++round) {
        // Removes the result of the round before, so that the programs meet a folder that does not
        // exist yet and have to compete for the seeding.
        fs::remove_all(root / "data");
        std::vector<pid_t> children;
        for (int i = 0; i < kPrograms; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                const DataFolder folder = PrepareDataFolder(Env());
                EventStore store;
                const bool read = LoadEventStore(folder.Paths, store).ok();
                ::_exit(folder.Error.empty() && read && TotalEventCount(store) == 2 ? 0 : 1);
            }
            children.push_back(child);
        }
        // Waiting starts after all children of the round were forked; waiting inside the fork loop
        // would run them one after another and test nothing.
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
    }
}

TEST_F(DataFolderTest, UncreatableFolderIsNamedAndTheSampleReadWhereItLies)
{
    // A regular file now has the name of a parent folder, so creating the user folder fails
    // whatever the rights of the process.
    root.Write("data", "a file where the data folder should begin");
    const DataFolder folder = PrepareDataFolder(Env());
    EXPECT_NE(folder.Error.find(UserDir()), std::string::npos) << folder.Error;
    EXPECT_NE(folder.Error.find(SharedDir()), std::string::npos) << "says which data are shown: " << folder.Error;
    EXPECT_EQ(folder.Paths.FileListPath, SharedDir() + "evdfile.ini");
    EXPECT_EQ(folder.Paths.HelpPath, SharedDir() + "PlevoCalendar.hlp");
    // Nothing may be written there, and the refusal says why.
    EXPECT_NE(folder.Paths.WritesRefused.find(UserDir()), std::string::npos) << folder.Paths.WritesRefused;
    EXPECT_NE(folder.Paths.WritesRefused.find(SharedDir()), std::string::npos) << folder.Paths.WritesRefused;
    // The sample itself serves as the data folder here, so there is no second, shared folder to
    // fall back on.
    EXPECT_EQ(folder.Paths.SharedDatesDir, "");
}

// Runs `check` as an ordinary user: root may write into any folder, so under
// root (as the suite runs in CI) it runs in a child process that has given up
// root for the unprivileged "nobody". Returns what `check` returns.
int RunUnprivileged(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first: once the user id is no longer root, the process may not change its
        // group. If either call fails, the check must not run with root's rights, and 100 reports
        // that.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    // A failed fork is tested before waitpid, because waitpid with -1 would wait for any child. A
    // child ended by a signal has no exit status and also yields 101.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 101;
    // An exit status carries eight bits, and 100 and 101 are taken, so a check has to return
    // values below 100.
    return WEXITSTATUS(status);
}

TEST_F(DataFolderTest, FolderWithoutWriteAccessIsNamedAndStillRead)
{
    // Seeds the folder while it can still be written; the test is about a later start that finds
    // it complete but read-only.
    ASSERT_EQ(PrepareDataFolder(Env()).Error, "");
    // Readable and searchable by everyone on the way, writable by no one but root.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const std::string folders[] = {root / "data", UserDir()};
    for (const std::string& folder : folders)
        fs::permissions(folder, readOnly);
    const std::string userDir = UserDir();
    const DataEnvironment env = Env();
    // Separate bits, so that one exit status carries three results: 5 means an error was given and
    // another folder was shown. Expectations that fail inside a forked child would not reach this
    // process.
    enum : int { kErrorGiven = 1, kFolderNotNamed = 2, kOtherFolderShown = 4 };
    const int failures = RunUnprivileged([&] {
        const DataFolder folder = PrepareDataFolder(env);
        return (folder.Error.empty() ? 0 : kErrorGiven)
            | (folder.ReadOnly.find(userDir) != std::string::npos ? 0 : kFolderNotNamed)
            | (folder.Paths.AppDir == userDir ? 0 : kOtherFolderShown);
    });
    // Write access is given back before any expectation is evaluated, so that the temporary folder
    // can be emptied again.
    for (const std::string& folder : folders)
        fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(failures & kErrorGiven, 0) << "the folder is ready to be read";
    EXPECT_EQ(failures & kFolderNotNamed, 0) << "the message names the folder that cannot be written";
    EXPECT_EQ(failures & kOtherFolderShown, 0) << "the user's own data are still shown";
    // 100 and 101 also have some of the bits tested above set, so when this line fails, the
    // messages before it say nothing about the folder.
    EXPECT_LT(failures, 100) << "the check could not run as an ordinary user";
}

TEST_F(DataFolderTest, FileListBesideTheExecutableLeavesTheUsersFolderAlone)
{
    // The sample and XDG_DATA_HOME are both available, and the list beside the executable still
    // takes precedence.
    root.Write("usr/bin/evdfile.ini", "mine.evd\r\n");
    const DataFolder folder = PrepareDataFolder(Env());
    EXPECT_EQ(folder.Error, "");
    EXPECT_EQ(folder.Mode, DataMode::Portable);
    EXPECT_EQ(folder.Paths.AppDir, root / "usr/bin/");
    EXPECT_EQ(folder.Paths.HelpPath, root / "usr/bin/PlevoCalendar.hlp");
    // Portable mode must leave no trace elsewhere: not even the parent of the user folder is
    // created.
    EXPECT_FALSE(fs::exists(root / "data"));
}

TEST_F(DataFolderTest, WithoutASampleTheEmptyUsersFolderIsStillTheDataFolder)
{
    fs::remove_all(SharedDir());
    const DataFolder folder = PrepareDataFolder(Env());
    // A missing sample is not an error of the preparation: the folder is created and returned
    // without a file list.
    EXPECT_EQ(folder.Error, "");
    EXPECT_EQ(folder.Paths.AppDir, UserDir()) << "a missing file list is then reported there by the loader";
    EXPECT_TRUE(fs::is_directory(UserDir()));
}

} // namespace
} // namespace plevo
