/*
 * Checks that display settings and the window placement survive the way from profile text into
 * their structs and back. The file-based tests put a profile into a temporary folder, read it with
 * ReadSettings or ReadWindowPlacement, save through WriteSettings and then look at the bytes on
 * disk, because a save merges into the existing file and must leave foreign lines alone. Two tests
 * use an IniFile in memory instead, to pin the parsing rules and the range of the hint time. The
 * last two make a save fail, through the file system or a write hook, and check both the reported
 * FileError and what is left on disk.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "data/DataTempDir.h"
#include "data/files/IniFile.h"
#include "data/events/Settings.h"

namespace plevo {
namespace {

using test::DataTempDir;

// The exact bytes a save produces when no file exists yet. Section order, key order, CR LF and the
// final line end all count, since the test compares the whole string. Colours are stored in
// decimal: 0x4080FF appears as 4227327.
const char* const kDefaultFile =
    "[Options]\r\n"
    "TimeShowHint=5\r\n"
    "[ShowDates]\r\n"
    "ShowFutureEvent=0\r\n"
    "ShowHolyday=1\r\n"
    "ShowMemory=1\r\n"
    "ShowEvent=1\r\n"
    "ShowBirthday=1\r\n"
    "ShowBorn=1\r\n"
    "ShowChrist=1\r\n"
    "ShowUsers=1\r\n"
    "[ColorDates]\r\n"
    "Holyday=16711935\r\n"
    "Memory=0\r\n"
    "Event=32768\r\n"
    "Birthday=255\r\n"
    "Born=16711680\r\n"
    "Christ=4227327\r\n"
    "Users=4210816\r\n";

TEST(Settings, MissingFileGivesDefaultsAndExitWritesThemAll)
{
    DataTempDir dir;
    const std::string path = dir / "PlevoCalendar.ini";
    const DisplaySettings s = ReadSettings(path);
    // Equality with a default-constructed struct would still hold if a default were changed by
    // mistake, so a few defaults are also pinned as literal numbers below.
    EXPECT_EQ(s, DisplaySettings{});
    EXPECT_EQ(s.TimeShowHint, 5);
    EXPECT_FALSE(s.ShowFutureEvent);
    EXPECT_EQ(s.Color(EventCategory::Holyday), 0xFF00FFu);
    EXPECT_EQ(s.Color(EventCategory::Christ), 0x4080FFu);
    EXPECT_EQ(s.Color(EventCategory::Users), 0x404080u);
    ASSERT_TRUE(WriteSettings(path, s));
    EXPECT_EQ(DataTempDir::Read(path), kDefaultFile);
}

TEST(Settings, ValuesAreReadAndWrittenBackInDecimal)
{
    DataTempDir dir;
    // [Options] comes last here, so reading must not depend on section order. Keys that are
    // absent, such as ShowMemory, keep their defaults.
    const std::string path = dir.Write("PlevoCalendar.ini",
                                       "[ShowDates]\r\nShowChrist=0\r\nShowEvent=yes\r\nShowBorn=-3\r\n"
                                       "[ColorDates]\r\nHolyday=0xFF\r\nMemory=$10\r\nEvent=0x\r\nBirthday=-1\r\n"
                                       "[Options]\r\nTimeShowHint=20\r\n");
    DisplaySettings s = ReadSettings(path);
    EXPECT_FALSE(s.Show(EventCategory::Christ));
    EXPECT_TRUE(s.Show(EventCategory::Event)); // "yes" is no integer: the default
    EXPECT_TRUE(s.Show(EventCategory::Born));  // any integer but 0 is true
    // Both hexadecimal prefixes are accepted: 0xFF is 255, and $10 is 16, not ten.
    EXPECT_EQ(s.Color(EventCategory::Holyday), 255u);
    EXPECT_EQ(s.Color(EventCategory::Memory), 16u);
    EXPECT_EQ(s.Color(EventCategory::Event), 0x008000u); // "0x" alone is no number
    // A colour is held unsigned but parsed and written as a signed integer: -1 becomes 0xFFFFFFFF
    // here and goes back to the file as -1 below.
    EXPECT_EQ(s.Color(EventCategory::Birthday), 0xFFFFFFFFu);
    EXPECT_EQ(s.TimeShowHint, 20);

    ASSERT_TRUE(WriteSettings(path, s));
    const std::string written = DataTempDir::Read(path);
    // The line ends on both sides make each search match a whole line; a bare "Holyday=255" would
    // also be found inside "Holyday=2550".
    EXPECT_NE(written.find("\r\nShowChrist=0\r\n"), std::string::npos);
    // The unreadable "yes" is not preserved: a save writes the value in effect, which is the
    // default 1.
    EXPECT_NE(written.find("\r\nShowEvent=1\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nHolyday=255\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nBirthday=-1\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nTimeShowHint=20\r\n"), std::string::npos);
    EXPECT_EQ(ReadSettings(path), s);
}

// The hint time becomes milliseconds (seconds x 1000, an int): a stored value
// whose product does not exist is taken at the nearer end of the range.
TEST(Settings, HintTimeIsReadWithinTheRangeItsMillisecondsFit)
{
    struct Case {
        const char* stored;
        std::int32_t read;
    };
    // 2147483 x 1000 = 2147483000 still fits a 32-bit int, whose maximum is 2147483647, while
    // 2147484 x 1000 does not. 2147483 is therefore the upper limit, and negative values end at 0.
    for (const Case c : {Case{"20", 20}, Case{"0", 0}, Case{"2147483", 2147483}, Case{"2147484", 2147483},
                         Case{"2147483647", 2147483}, Case{"0x7FFFFFFF", 2147483}, Case{"-1", 0},
                         Case{"-2147483648", 0}}) {
        SCOPED_TRACE(c.stored);
        IniFile ini;
        ini.WriteString("Options", "TimeShowHint", c.stored);
        const DisplaySettings s = SettingsFromIni(ini);
        EXPECT_EQ(s.TimeShowHint, c.read);
        // The product is formed in 64 bits, so a value outside the range fails the comparison
        // instead of overflowing in the test itself.
        EXPECT_LE(std::int64_t{s.TimeShowHint} * 1000, std::int64_t{std::numeric_limits<int>::max()});
    }
}

TEST(Settings, OtherSectionsKeysAndCommentsAreKeptInOrder)
{
    DataTempDir dir;
    // The text mixes what a save has to cope with: a lone LF after Left=10, a section name and a
    // key in another case, spaces around '=', a repeated key and a repeated section.
    const std::string original = "; settings of the calendar\r\n"
                                 "[Window]\r\n"
                                 "Left=10\n"
                                 "\r\n"
                                 "[showdates]\r\n"
                                 "; hide the church holidays\r\n"
                                 "SHOWCHRIST = 0\r\n"
                                 "Extra=keep me\r\n"
                                 "ShowChrist=1\r\n"
                                 "\r\n"
                                 "[ShowDates]\r\n"
                                 "ShowMemory=0\r\n"
                                 "[Trailer]\r\n"
                                 "x=y\r\n";
    const std::string path = dir.Write("PlevoCalendar.ini", original);
    const DisplaySettings s = ReadSettings(path);
    // Names match in any case; the first section and the first key win.
    EXPECT_FALSE(s.Show(EventCategory::Christ));
    // ShowMemory=0 stands in the second [ShowDates], which is not consulted; the first section
    // lacks the key, so the default applies.
    EXPECT_TRUE(s.Show(EventCategory::Memory));

    ASSERT_TRUE(WriteSettings(path, s));
    const IniFile written(DataTempDir::Read(path));
    // The matched key is rewritten in place with its standard spelling, and its later duplicate
    // stays. Keys missing from the first matching section go after its last non-blank line, before
    // the empty line that closes it. Missing sections are appended at the end.
    const std::vector<std::string> expected = {
        "; settings of the calendar",
        "[Window]",
        "Left=10",
        "",
        "[showdates]",
        "; hide the church holidays",
        "ShowChrist=0",
        "Extra=keep me",
        "ShowChrist=1",
        "ShowFutureEvent=0",
        "ShowHolyday=1",
        "ShowMemory=1",
        "ShowEvent=1",
        "ShowBirthday=1",
        "ShowBorn=1",
        "ShowUsers=1",
        "",
        "[ShowDates]",
        "ShowMemory=0",
        "[Trailer]",
        "x=y",
        "[Options]",
        "TimeShowHint=5",
        "[ColorDates]",
        "Holyday=16711935",
        "Memory=0",
        "Event=32768",
        "Birthday=255",
        "Born=16711680",
        "Christ=4227327",
        "Users=4210816",
    };
    EXPECT_EQ(written.Lines(), expected);
    // Every line, the kept ones included, ends in CR LF.
    const std::string bytes = DataTempDir::Read(path);
    // size() is unsigned: with fewer than two bytes the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            EXPECT_EQ(bytes[i + 1], '\n') << i;
        }
        if (bytes[i] == '\n') {
            EXPECT_EQ(bytes[i - 1], '\r') << i;
        }
    }
}

TEST(Settings, WindowPlacementIsKeptInItsOwnSectionBesideTheOthers)
{
    DataTempDir dir;
    const std::string path = dir.Write("PlevoCalendar.ini", "[Reminder]\r\nAtLogin=1\r\n");
    // The file exists but has no [MainWindow] section, which reads as no known placement.
    EXPECT_FALSE(ReadWindowPlacement(path).Known());

    DisplaySettings settings;
    settings.TimeShowHint = 7;
    const WindowPlacement placement{-1200, 40, 900, 640, true}; // on a screen left of the primary
    ASSERT_TRUE(WriteSettings(path, settings, placement));
    EXPECT_EQ(ReadWindowPlacement(path), placement);
    EXPECT_EQ(ReadSettings(path), settings);
    const std::string written = DataTempDir::Read(path);
    // Position 0 means the foreign section still opens the file, ahead of everything the save
    // added.
    EXPECT_EQ(written.find("[Reminder]\r\nAtLogin=1\r\n"), 0u) << written;
    EXPECT_NE(written.find("[MainWindow]\r\nLeft=-1200\r\nTop=40\r\nWidth=900\r\nHeight=640\r\nMaximized=1\r\n"),
              std::string::npos)
        << written;

    // No placement known (a window never shown) keeps the one in the file.
    ASSERT_TRUE(WriteSettings(path, settings, WindowPlacement{}));
    EXPECT_EQ(ReadWindowPlacement(path), placement);

    // A size that is missing or no size at all means none kept.
    for (const char* section : {"[MainWindow]\r\nLeft=5\r\nTop=5\r\nWidth=700\r\n",
                                "[MainWindow]\r\nWidth=0\r\nHeight=500\r\nMaximized=1\r\n",
                                "[MainWindow]\r\nWidth=-700\r\nHeight=500\r\n"}) {
        // The first text lacks Height, the others have a width of zero and below zero. The result
        // must equal an empty placement, so the valid Left=5 and Maximized=1 are dropped too, not
        // kept in part.
        EXPECT_EQ(ReadWindowPlacement(dir.Write("partial.ini", section)), WindowPlacement{}) << section;
    }
}

TEST(IniFile, ReadsValuesByTheProfileRules)
{
    // One text with LF, CR LF and a lone CR as line ends, a key ahead of any section, and the key
    // k in two sections to show that a lookup stays within its section.
    const IniFile ini("top=1\n[A]\r\n k = v \r\nq=\"quoted\"\rn=0X1f\r\n[b]\r\nK=second section\r\n;c=1\r\nnoequals\r\n");
    EXPECT_EQ(ini.ReadString("a", "K"), "v");
    EXPECT_EQ(ini.ReadString("A", "q"), "quoted");
    EXPECT_EQ(ini.ReadInteger("A", "n", 0), 31);
    EXPECT_EQ(ini.ReadString("B", "k"), "second section");
    EXPECT_EQ(ini.ReadString("b", ";c"), std::nullopt);
    EXPECT_EQ(ini.ReadString("b", "noequals"), std::nullopt);
    // A key above the first section header cannot be reached through an empty section name.
    EXPECT_EQ(ini.ReadString("", "top"), std::nullopt);
    // "v" is no integer, so the caller's fallback comes back, just as for a missing section.
    EXPECT_EQ(ini.ReadInteger("A", "k", 7), 7);
    EXPECT_EQ(ini.ReadInteger("none", "k", -2), -2);
    EXPECT_TRUE(ini.ReadBool("A", "n", false));
}

// A settings file saved by an editor that puts a byte-order mark in front
// keeps its first section and its mark.
TEST(Settings, AByteOrderMarkIsNoPartOfTheFirstSection)
{
    DataTempDir dir;
    const std::string path = dir.Write("PlevoCalendar.ini", "\xEF\xBB\xBF[Options]\r\nTimeShowHint=9\r\n");
    EXPECT_EQ(ReadSettings(path).TimeShowHint, 9);
    DisplaySettings s;
    s.TimeShowHint = 4;
    ASSERT_TRUE(WriteSettings(path, s));
    const std::string written = DataTempDir::Read(path);
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test that includes the mark.
    EXPECT_EQ(written.rfind("\xEF\xBB\xBF[Options]\r\nTimeShowHint=4\r\n", 0), 0u) << written;
    // The mark takes bytes 0 to 2 and the section's bracket is byte 3, so a search from 4 skips
    // the first header and would find only a second one.
    EXPECT_EQ(written.find("[Options]", 4), std::string::npos) << "no second [Options]";
}

TEST(Settings, UnwritableFileIsReportedAndTheOldOneKept)
{
    DataTempDir dir;
    // A folder where the file should be.
    std::filesystem::create_directory(dir / "PlevoCalendar.ini");
    FileResult r = WriteSettings(dir / "PlevoCalendar.ini", DisplaySettings{});
    ASSERT_FALSE(r.ok());
    // The folder cannot be read as the profile whose other keys must be kept.
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Read, dir / "PlevoCalendar.ini", EISDIR}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "PlevoCalendar.ini"));
    // Reading is more lenient than saving: a path that cannot be read as a file yields the
    // defaults.
    EXPECT_EQ(ReadSettings(dir / "PlevoCalendar.ini"), DisplaySettings{});

    // A path that runs through a regular file.
    dir.Write("file", "x");
    r = WriteSettings(dir / "file/PlevoCalendar.ini", DisplaySettings{});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().path, dir / "file/PlevoCalendar.ini");
    EXPECT_EQ(r.error().code, ENOTDIR);
    EXPECT_EQ(DataTempDir::Read(dir / "file"), "x");
}

TEST(Settings, WriteFailingHalfWayLeavesTheOldFileByteForByte)
{
    DataTempDir dir;
    // Large enough to be written in several chunks.
    std::string original = "[Options]\r\nTimeShowHint=7\r\n[Big]\r\n";
    // The size at that moment goes into the key name and grows with each line, so no key repeats.
    while (original.size() < 300 * 1024)
        original += "Key" + std::to_string(original.size()) + "=some value that is kept\r\n";
    const std::string path = dir.Write("PlevoCalendar.ini", original);

    int calls = 0;
    // The hook returns true while the save may go on. Once 128 KiB of the roughly 300 are written
    // it returns false, which the save reports as ENOSPC.
    SetWriteFaultHook([&](std::size_t written) {
        ++calls;
        return written < 128 * 1024;
    });
    DisplaySettings s;
    s.TimeShowHint = 3;
    const FileResult r = WriteSettings(path, s);
    // Cleared before the first assertion, because a failing ASSERT leaves the function while the
    // hook still refers to the local counter.
    SetWriteFaultHook(nullptr);

    ASSERT_FALSE(r.ok());
    // More than two calls prove that the save was stopped between chunks and not before the first
    // one.
    EXPECT_GT(calls, 2);
    EXPECT_EQ(r.error(), (FileError{FileError::Action::Write, path, ENOSPC}));
    EXPECT_EQ(DataTempDir::Read(path), original);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Dir()))
        ++files;
    EXPECT_EQ(files, 1);

    // The same save without the hook goes through, so the failed one left nothing behind that
    // blocks it.
    ASSERT_TRUE(WriteSettings(path, s));
    EXPECT_EQ(ReadSettings(path).TimeShowHint, 3);
}

} // namespace
} // namespace plevo
