/*
 * Checks where the autostart entry belongs, what its text says, how it is written and removed, and
 * which icon the program names. Paths and icons are worked out from a DataEnvironment filled in by
 * each test, and files are touched only inside a DataTempDir. The generated texts also go through
 * desktop-file-validate, so that tool must be installed for the text test to pass.
 */
#include "data/files/Autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/DataTempDir.h"
#include "data/files/AppPaths.h"

namespace plevo {
namespace {

// Only an absolute config home is used: "/cfg" and "/cfg/" give the same path with a single slash,
// while "" and "cfg" fall back to .config under the home folder. With neither to build on, the
// path is empty.
TEST(AutostartEntryPath, ConfigHomeOrTheDefaultUnderHome)
{
    const struct {
        const char* name;
        const char* configHome;
        const char* home;
        const char* path;
    } rows[] = {
        {"XDG_CONFIG_HOME set", "/cfg", "/home/u", "/cfg/autostart/plevo-calendar-remind.desktop"},
        {"with a trailing slash", "/cfg/", "/home/u", "/cfg/autostart/plevo-calendar-remind.desktop"},
        {"unset or empty", "", "/home/u", "/home/u/.config/autostart/plevo-calendar-remind.desktop"},
        {"relative, which the base-directory rules ignore", "cfg", "/home/u",
         "/home/u/.config/autostart/plevo-calendar-remind.desktop"},
        {"no home to fall back on", "", "", ""},
    };
    for (const auto& row : rows) {
        DataEnvironment env;
        env.XdgConfigHome = row.configHome;
        env.Home = row.home;
        EXPECT_EQ(AutostartEntryPath(env), row.path) << row.name;
    }
}

// Each entry is checked by the desktop's own validator.
void ExpectValid(const std::string& path)
{
    // The validator's output goes to a log beside the entry so that a failure can show it. The
    // path stands between single quotes in a shell command and so must not contain one. A missing
    // validator gives a nonzero status and fails too.
    const std::string command = "desktop-file-validate '" + path + "' >'" + path + ".log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << test::DataTempDir::Read(path + ".log");
}

TEST(AutostartEntryText, RunsTheProgramByItsFullPathWhateverItHolds)
{
    const struct {
        const char* name;
        const char* program;
        // Two layers of escaping meet here. Quoting puts a backslash before a double quote,
        // backtick, dollar sign or backslash, and the desktop file's string rules then double each
        // backslash. So in the file a dollar sign has two backslashes before it, and one backslash
        // becomes four.
        const char* exec;
    } rows[] = {
        {"a plain path", "/usr/bin/PlevoCalendar", "Exec=\"/usr/bin/PlevoCalendar\" --remind"},
        {"spaces and Cyrillic", "/home/u/Мои программы/Plevo Calendar/PlevoCalendar",
         "Exec=\"/home/u/Мои программы/Plevo Calendar/PlevoCalendar\" --remind"},
        {"characters that quoting escapes", "/opt/a$b\"c`d\\e/PlevoCalendar",
         "Exec=\"/opt/a\\\\$b\\\\\"c\\\\`d\\\\\\\\e/PlevoCalendar\" --remind"},
        {"a percent sign, which starts a field code", "/opt/100%/PlevoCalendar",
         "Exec=\"/opt/100%%/PlevoCalendar\" --remind"},
    };
    test::DataTempDir dir;
    int n = 0;
    for (const auto& row : rows) {
        const std::string text = AutostartEntryText(row.program, "/opt/icons/plevo calendar.png");
        // The line breaks on both sides demand the whole line, so a further argument or a longer
        // key would not match.
        EXPECT_NE(text.find(std::string("\n") + row.exec + "\n"), std::string::npos) << row.name << "\n" << text;
        ExpectValid(dir.Write("entry" + std::to_string(n++) + ".desktop", text));
    }
    // The icon may be a theme name as well as the full path used above, and both forms have to
    // validate.
    ExpectValid(dir.Write("themed.desktop", AutostartEntryText("/usr/bin/PlevoCalendar", "plevo-calendar")));
}

TEST(AutostartEntry, WrittenWithItsFolderAndRemovedAlone)
{
    test::DataTempDir dir;
    const std::string entry = dir / "config/autostart/plevo-calendar-remind.desktop";
    const std::string other = dir.Write("config/autostart/other.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(WriteAutostartEntry(entry, "first"));
    // Writing over an existing entry replaces its text instead of failing or appending.
    ASSERT_TRUE(WriteAutostartEntry(entry, "second"));
    EXPECT_EQ(test::DataTempDir::Read(entry), "second");

    ASSERT_TRUE(RemoveAutostartEntry(entry));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(RemoveAutostartEntry(entry)) << "an entry that is not there is no failure";

    // A regular file cannot contain a folder, so creating "autostart" below it fails and the write
    // has to report that.
    dir.Write("blocked", "a file where the folder should be");
    EXPECT_FALSE(WriteAutostartEntry(dir / "blocked/autostart/plevo-calendar-remind.desktop", "x"));
}

// A link at the entry's name (to a user's file, or to nothing) is replaced by
// the entry and the file it named stays byte for byte; removing takes only a
// regular file, so a link put there again stays, and so does its file.
TEST(AutostartEntry, ALinkAtItsNameIsReplacedAndNeverRemoved)
{
    namespace fs = std::filesystem;
    test::DataTempDir dir;
    const std::string notes = dir.Write("notes.txt", "my notes\n");
    const std::string entry = dir / "config/autostart/plevo-calendar-remind.desktop";
    // The first round links to an existing file, whose bytes could be overwritten; the second to a
    // missing one, which following the link would create.
    for (const std::string& named : {notes, dir / "nowhere.txt"}) {
        SCOPED_TRACE(named);
        fs::create_directories(fs::path(entry).parent_path());
        fs::create_symlink(named, entry);
        ASSERT_TRUE(WriteAutostartEntry(entry, "[Desktop Entry]\n"));
        // symlink_status does not follow links. Plain status would call a link to notes.txt a
        // regular file and hide that it had not been replaced.
        EXPECT_EQ(fs::symlink_status(entry).type(), fs::file_type::regular);
        EXPECT_EQ(test::DataTempDir::Read(entry), "[Desktop Entry]\n");
        EXPECT_EQ(test::DataTempDir::Read(notes), "my notes\n");
        EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
        ASSERT_TRUE(RemoveAutostartEntry(entry));
        // Asking about the entry itself also notices a dangling link, which exists(entry) would
        // report as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));

        fs::create_symlink(named, entry);
        EXPECT_TRUE(RemoveAutostartEntry(entry));
        EXPECT_TRUE(fs::is_symlink(entry)) << "a link the program did not write stays";
        EXPECT_EQ(test::DataTempDir::Read(notes), "my notes\n");
        // Removes the link and not the file it names. Left in place, it would make create_symlink
        // throw in the next round.
        fs::remove(entry);
    }
}

TEST(ProgramIcon, TheInstalledFileOrTheThemeName)
{
    test::DataTempDir dir;
    DataEnvironment env;
    // The program sits in bin, so its icon is looked for under share beside it. None is there yet,
    // and the theme name is the answer.
    env.ExeDir = std::filesystem::path(dir.Write("bin/PlevoCalendar", "")).parent_path().string() + "/";
    EXPECT_EQ(ProgramIcon(env), "plevo-calendar");
    const std::string icon = dir.Write("share/icons/hicolor/256x256/apps/plevo-calendar.png", "png");
    // The expected path is canonical, with links and ".." resolved, so a result spelled
    // bin/../share would not match.
    EXPECT_EQ(ProgramIcon(env), std::filesystem::canonical(icon).string());
}

} // namespace
} // namespace plevo
