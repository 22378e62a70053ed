/*
 * Checks that WriteFileAtomic replaces a file's whole content, keeps its permissions, writes
 * through symbolic links, and on failure reports the cause and leaves the old bytes alone. The
 * tests work in temporary folders of their own and read the outcome back from the file system.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "DataTempDir.h"
#include "data/AtomicFile.h"

namespace plevo {
namespace {

using test::DataTempDir;

// Strips the file type from st_mode and keeps the permission bits.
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
    // Differs from the 0644 of a new file, so lost permissions would show.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new\r\n"));
    EXPECT_EQ(DataTempDir::Read(path), "new\r\n");
    EXPECT_EQ(ModeOf(path), 0640u);

    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(DataTempDir::Read(path), "");
    EXPECT_EQ(ModeOf(path), 0604u);
}

TEST(WriteFileAtomic, NewFileGetsTheUsualMode)
{
    DataTempDir dir;
    // Fixed so that 0666 without 022 gives 0644. The mask belongs to the whole process and is put
    // back before an assertion can leave the test.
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
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Write, dir / "folder", EISDIR}));

    r = WriteFileAtomic(dir / "missing/x.ini", "x");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Write, dir / "missing/x.ini", ENOENT}));

    const std::string path = dir.Write("keep.evd", "old bytes");
    // Makes the write fail as on a full disk.
    SetWriteFaultHook([](std::size_t) { return false; });
    r = WriteFileAtomic(path, "new");
    // Removed before the assertions, since a failed ASSERT returns at once and would leave the
    // hook set.
    SetWriteFaultHook(nullptr);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, ENOSPC);
    EXPECT_EQ(DataTempDir::Read(path), "old bytes");
    // Counts what the three failures left, so a stray temporary file would show.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Dir()))
        ++entries;
    EXPECT_EQ(entries, 2); // folder and keep.evd
}

} // namespace
} // namespace plevo
