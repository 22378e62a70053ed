/*
 * Exercises WriteFileAtomic on real files: the bytes and permissions it leaves, how it treats
 * links and targets that are no regular file, and what remains after a failed or killed write.
 * Tests build their files in a DataTempDir, write, then compare content, mode or the folder's list
 * of names, where a forgotten temporary shows as an extra entry. Two switches steer the writer, a
 * fault hook and a ban on unnamed temporaries, and a test that sets one in its own process must
 * put it back. Child processes stand in for killed writers, concurrent writers and an ordinary
 * user.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/DataTempDir.h"
#include "data/files/AtomicFile.h"

namespace plevo {
namespace {

using test::DataTempDir;

// Uses stat, so a link gives the mode of the file it leads to. The mask 07777 keeps the
// permission, setuid, setgid and sticky bits and drops the file type. A failed stat is recorded
// without ending the test, and the zeroed struct then yields mode 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(WriteFileAtomic, ReplacesTheFileAndKeepsItsPermissions)
{
    DataTempDir dir;
    const std::string path = dir.Write("a.evd", "old");
    // 0640 here and 0604 below both differ from the 0644 a new file gets under umask 022, so a
    // replacement left with default permissions would show.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new\r\n"));
    EXPECT_EQ(DataTempDir::Read(path), "new\r\n");
    EXPECT_EQ(ModeOf(path), 0640u);

    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    // Empty content is a valid write: the file stays, with no bytes in it.
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(DataTempDir::Read(path), "");
    EXPECT_EQ(ModeOf(path), 0604u);
}

TEST(WriteFileAtomic, NewFileGetsTheUsualMode)
{
    DataTempDir dir;
    // The umask belongs to the whole process, so it is fixed for this one call and restored before
    // an assertion can leave the test. The expected mode follows from it: 0666 without the bits of
    // 022 is 0644.
    const mode_t mask = ::umask(022);
    const FileResult r = WriteFileAtomic(dir / "new.ini", "x");
    ::umask(mask);
    ASSERT_TRUE(r);
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0644u);
}

TEST(WriteFileAtomic, WritingThroughALinkChangesTheFileItNames)
{
    DataTempDir dir;
    const std::string target = dir.Write("real.evd", "old");
    std::filesystem::create_symlink(target, dir / "link.evd");
    // Renaming over the link itself would turn link.evd into a regular file and leave "old" in
    // real.evd; the two checks below catch one half each.
    ASSERT_TRUE(WriteFileAtomic(dir / "link.evd", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.evd"));
    EXPECT_EQ(DataTempDir::Read(target), "new");
}

TEST(WriteFileAtomic, FailureNamesPathAndReasonAndLeavesNothingBehind)
{
    DataTempDir dir;
    std::filesystem::create_directory(dir / "folder");
    FileResult r = WriteFileAtomic(dir / "folder", "x");
    ASSERT_FALSE(r.ok());
    // The whole error is compared: the action, the path as the caller gave it and the errno value.
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Write, dir / "folder", EISDIR}));

    r = WriteFileAtomic(dir / "missing/x.ini", "x");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Write, dir / "missing/x.ini", ENOENT}));

    const std::string path = dir.Write("keep.evd", "old bytes");
    // A hook that returns false makes the write fail, reported as ENOSPC. It is cleared right
    // after the call and before the ASSERT, which could leave the test with the hook still set for
    // later writes.
    SetWriteFaultHook([](std::size_t) { return false; });
    r = WriteFileAtomic(path, "new");
    SetWriteFaultHook(nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ENOSPC);
    EXPECT_EQ(DataTempDir::Read(path), "old bytes");
    // Counting all entries also shows that the failed write to missing/x.ini did not create its
    // parent folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Dir()))
        ++entries;
    EXPECT_EQ(entries, 2); // folder and keep.evd
}

// Gives the bare names directly inside the folder, hidden ones included, without descending. As a
// set, the result does not depend on the order in which the directory is read.
std::set<std::string> EntriesOf(const DataTempDir& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Dir()))
        names.insert(e.path().filename().string());
    return names;
}

// Targets that are not regular files: renaming over them would turn a device,
// a FIFO or a folder into a regular file, so they are left exactly as they are.
struct NotRegularCase {
    const char* name;
    // Runs in an empty folder before the write and may add helpers beside "target", such as the
    // FIFO a link leads to.
    std::function<void(const DataTempDir&)> make; // makes "target"
    std::filesystem::file_type kind;              // of "target" itself, before and after
    // Compared with the error's code, which carries either an errno value or kNotRegularFile.
    int code;
    // GoogleTest finds this through argument-dependent lookup and prints the case name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.name; }
};

class WriteFileAtomicRefuses : public ::testing::TestWithParam<NotRegularCase> {};

TEST_P(WriteFileAtomicRefuses, TargetsThatAreNoRegularFile)
{
    DataTempDir dir;
    GetParam().make(dir);
    const FileResult r = WriteFileAtomic(dir / "target", "new");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Write, dir / "target", GetParam().code}));
    // symlink_status looks at the entry itself. Plain status would follow a link and report the
    // FIFO or folder behind it, so a replaced link could not be told from a kept one.
    EXPECT_EQ(std::filesystem::symlink_status(dir / "target").type(), GetParam().kind);
    const std::set<std::string> after = EntriesOf(dir);
    EXPECT_EQ(after.count("target"), 1u);
    // Helpers such as "fifo" or "folder" may stay; only a name containing ".target" counts as a
    // leftover.
    for (const std::string& name : after)
        EXPECT_EQ(name.find(".target"), std::string::npos) << "left behind: " << name;
}

// A fatal assertion leaves only the function it stands in, so after a failed mkfifo the calling
// test still goes on, with the failure recorded.
void MakeFifo(const std::string& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

// The last argument turns each case name into part of the test name, so the names must be unique
// and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFileAtomicRefuses,
    ::testing::Values(
        NotRegularCase{"fifo", [](const DataTempDir& d) { MakeFifo(d / "target"); },
                       std::filesystem::file_type::fifo, kNotRegularFile},
        // As a settings file linked to /dev/null to discard it: the node stays a node.
        NotRegularCase{"link_to_fifo",
                       [](const DataTempDir& d) {
                           // The refusal depends on what the link leads to, while the type checked
                           // afterwards is that of the link.
                           MakeFifo(d / "fifo");
                           std::filesystem::create_symlink(d / "fifo", d / "target");
                       },
                       std::filesystem::file_type::symlink, kNotRegularFile},
        NotRegularCase{"link_to_folder",
                       [](const DataTempDir& d) {
                           std::filesystem::create_directory(d / "folder");
                           std::filesystem::create_symlink(d / "folder", d / "target");
                       },
                       std::filesystem::file_type::symlink, EISDIR},
        NotRegularCase{"folder", [](const DataTempDir& d) { std::filesystem::create_directory(d / "target"); },
                       std::filesystem::file_type::directory, EISDIR},
        // A link naming nothing is not followed to create a file wherever it points.
        NotRegularCase{"dangling_link",
                       [](const DataTempDir& d) { std::filesystem::create_symlink(d / "gone/x.ini", d / "target"); },
                       std::filesystem::file_type::symlink, ENOENT},
        NotRegularCase{"dangling_link_in_a_folder_that_exists",
                       [](const DataTempDir& d) { std::filesystem::create_symlink("x.ini", d / "target"); },
                       std::filesystem::file_type::symlink, ENOENT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomic, AChainOfLinksLeadsToTheFileAndStays)
{
    DataTempDir dir;
    const std::string real = dir.Write("data/real.ini", "old");
    // This link is relative, so it has to be resolved from the folder that holds it. Taken from
    // the working directory of the process, data/real.ini would not be found.
    std::filesystem::create_symlink("data/real.ini", dir / "middle");
    std::filesystem::create_symlink(dir / "middle", dir / "PlevoCalendar.ini");
    ASSERT_TRUE(WriteFileAtomic(dir / "PlevoCalendar.ini", "new"));
    EXPECT_EQ(DataTempDir::Read(real), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "PlevoCalendar.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "middle"));
}

// Runs `body` as a user whom file modes bind: this process when it is not
// root, otherwise a child that becomes "nobody". Nothing when that fails.
std::optional<bool> AsUserBoundByModes(const std::function<bool()>& body)
{
    if (::geteuid() != 0)
        return body();
    constexpr uid_t kNobody = 65534;
    const pid_t pid = ::fork();
    // The body must answer through its return value: a GoogleTest failure recorded in the child is
    // lost with it. _exit also skips the exit handlers and buffered output inherited from the
    // parent.
    if (pid == 0) {
        // The order matters: after setuid has given up root, setgroups and setgid would be
        // refused. Exit code 2 marks a failed change of user, apart from 0 and 1, which carry the
        // body's answer.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    // Testing pid first keeps waitpid from being called with -1, which would wait for any child. A
    // child ended by a signal has no answer either.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

TEST(WriteFileAtomic, AWriteProtectedFileInAWritableFolderIsNotReplaced)
{
    DataTempDir dir;
    // The child running as another user must be able to create files here, or the refusal could
    // come from the folder's mode instead of the file's.
    ASSERT_EQ(::chmod(dir.Dir().c_str(), 0777), 0);
    const std::string path = dir.Write("PlevoCalendar.ini", "old");
    // A rename needs write permission on the folder only, so EACCES for a 0444 file has to come
    // from respecting the mode of the file itself.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::optional<bool> refused = AsUserBoundByModes([&] {
        const FileResult r = WriteFileAtomic(path, "new");
        return !r.ok() && r.error() == FileError{FileError::Action::Write, path, EACCES};
    });
    if (!refused)
        GTEST_SKIP() << "running as root and unable to become an ordinary user, who alone is bound by file modes";
    EXPECT_TRUE(*refused);
    EXPECT_EQ(DataTempDir::Read(path), "old");
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"PlevoCalendar.ini"});
}

// Starts writing `size` bytes over `path` in a child process and kills it
// with SIGKILL after the first chunk.
void KillWriterHalfway(const std::string& path, std::size_t size)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The hook lets the write go on until it reports bytes written, then kills. SIGKILL cannot
        // be caught, so no destructor or cleanup runs in the writer. Only the child's copy of the
        // hook is set, so the parent has nothing to reset.
        SetWriteFaultHook([](std::size_t written) {
            if (written > 0)
                ::raise(SIGKILL);
            return true;
        });
        const FileResult unfinished = WriteFileAtomic(path, std::string(size, 'n'));
        ::_exit(unfinished ? 1 : 2); // never reached: the hook kills the writer first
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WTERMSIG has a meaning only when WIFSIGNALED holds, hence the order. A writer that got to
    // its end exits with 1 or 2 and fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed halfway";
}

// 1 << 20 is 1048576 bytes. The text has to take more than one chunk, or the kill would not fall
// in the middle of the write.
constexpr std::size_t kBigWrite = 1 << 20;

TEST(WriteFileAtomic, AKilledWriterLeavesTheOldFileWholeAndNothingElse)
{
    DataTempDir dir;
    const std::string path = dir.Write("PlevoCalendar.ini", "old");
    // Three rounds, so that anything a killed writer left behind would pile up and show in the
    // list of names.
    for (int kill = 0; kill < 3; ++kill)
        KillWriterHalfway(path, kBigWrite);
    EXPECT_EQ(DataTempDir::Read(path), "old");
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"PlevoCalendar.ini"});
}

// Forbids unnamed temporaries for a scope and allows them again at its end, also when an ASSERT
// returns early. Declare it before forking, so that the children inherit the setting. The
// destructor always allows them, so an inner scope would end the ban of an outer one.
struct NamedOnly {
    NamedOnly() { SetUnnamedTemporaryAllowed(false); }
    ~NamedOnly() { SetUnnamedTemporaryAllowed(true); }
};

// Where the file system has no unnamed files, a killed writer leaves its named
// temporary; the next write to the same target removes it however new it is,
// as no writer holds its lock, and touches nothing else.
TEST(WriteFileAtomic, NamedTemporariesOfKilledWritersAreRemovedByTheNextWrite)
{
    NamedOnly namedOnly;
    DataTempDir dir;
    const std::string path = dir.Write("PlevoCalendar.ini", "old");
    const std::string prefix = TemporaryNamePrefix("PlevoCalendar.ini");
    // Each killed writer removed the one killed before it, a moment old.
    for (int kill = 0; kill < 3; ++kill)
        KillWriterHalfway(path, kBigWrite);
    std::set<std::string> litter = EntriesOf(dir);
    litter.erase("PlevoCalendar.ini");
    ASSERT_EQ(litter.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with the prefix.
    ASSERT_EQ(litter.begin()->rfind(prefix, 0), 0u) << *litter.begin();

    // Four neighbours the next write must keep: a temporary about to be locked, one belonging to
    // another target, a hidden file of the user's, and a name that runs on after the eight
    // characters.
    const std::string busy = dir.Write(prefix + "busy0000", "a writer still at work");
    const std::string otherTarget = dir.Write(TemporaryNamePrefix("names.inf") + "abcdefgh", "x");
    const std::string usersOwn = dir.Write(".PlevoCalendar.ini.backup", "x");
    const std::string longerName = dir.Write(prefix + "abcdefgh.keep", "x");
    const int busyFd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    // flock accepts a read-only descriptor. The lock belongs to this open file, so it also
    // conflicts with a lock tried through a separate open in the same process.
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);

    ASSERT_TRUE(WriteFileAtomic(path, "second"));
    EXPECT_EQ(DataTempDir::Read(path), "second");
    const std::set<std::string> expected{"PlevoCalendar.ini", prefix + "busy0000", TemporaryNamePrefix("names.inf") + "abcdefgh",
                                         ".PlevoCalendar.ini.backup", prefix + "abcdefgh.keep"};
    EXPECT_EQ(EntriesOf(dir), expected) << "fresh temporaries of killed writers gone, the rest kept";

    ::close(busyFd);
    ASSERT_TRUE(WriteFileAtomic(path, "third"));
    EXPECT_EQ(EntriesOf(dir).count(prefix + "busy0000"), 0u) << "removed once its writer let go";
}

// Writers at work at once on named temporaries each clear the others' away
// as stale only when unlocked, so every write lands and nothing is left.
TEST(WriteFileAtomic, WritersAtOnceOnNamedTemporariesAllSucceed)
{
    NamedOnly namedOnly;
    DataTempDir dir;
    const std::string path = dir.Write("PlevoCalendar.ini", "old");
    constexpr int kWriters = 4;
    constexpr int kWrites = 300;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Failures are counted here and reduced to 0 or 1 at exit, because a status keeps only
            // eight bits: 256 failures out of 300 would read as 0.
            int failed = 0;
            for (int i = 0; i < kWrites; ++i)
                failed += WriteFileAtomic(path, "writer " + std::to_string(w)) ? 0 : 1;
            ::_exit(failed == 0 ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    // Which writer finishes last is open, so only the common start is checked; "old" or an empty
    // file would fail.
    EXPECT_EQ(DataTempDir::Read(path).rfind("writer ", 0), 0u);
    EXPECT_EQ(EntriesOf(dir), std::set<std::string>{"PlevoCalendar.ini"});
}

} // namespace
} // namespace plevo
