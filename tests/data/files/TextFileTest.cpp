/*
 * Checks how text files are cut into lines, read and joined again. Two readings are kept apart:
 * ReadTextLines and ForEachTextLine stop at a Ctrl+Z, while LoadStrings and ForEachWholeFileLine
 * take it as a plain character. Tables fix the rule for line ends, then the chunked reader is
 * compared with the in-memory one and the whole-file splitter with a plain loop. The rest covers
 * line breaks for a text control, paths that cannot be read, and joining.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <random>

#include "data/DataTempDir.h"
#include "data/files/TextFile.h"

namespace plevo {
namespace {

using test::DataTempDir;

// Copies each line into its own string, so the result does not depend on the buffer after the
// read. A failed read is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value, and the lines gathered so far are returned.
std::vector<std::string> ReadLines(const std::string& path, std::size_t chunk = kReadChunk)
{
    std::vector<std::string> lines;
    std::string buffer;
    EXPECT_TRUE(ReadTextLines(path, buffer, [&](std::string_view l) { lines.emplace_back(l); }, chunk).ok());
    return lines;
}

// No file and no chunks are involved here, which makes it the expected value for every chunk size.
std::vector<std::string> SplitInMemory(std::string_view bytes)
{
    std::vector<std::string> lines;
    ForEachTextLine(bytes, [&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

// The line rule written out byte by byte, the plainest way: the oracle of the
// sixteen-bytes-at-a-time splitter.
std::vector<std::string> SplitByteByByte(std::string_view data)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n') {
            line += data[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        // CR LF is one break, so its LF is skipped: "a\r\nb" pushes "a" at index 1 and goes on at
        // index 3. LF CR is not a pair, and "a\n\rb" gives "a", "" and "b".
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
    }
    // A final break opens no further line: "a\r\n" is one line, and an empty text has none.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

TEST(TextFile, LineEndsOfTheTwoReaders)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> byLine;  // ReadTextLines
        std::vector<std::string> whole;   // LoadStrings
    };
    // A Ctrl+Z cuts the line it stands in, so "b\x1A" "c" reads as "b" line by line, but one at
    // the very start gives no line at all, not an empty one. The strings with a zero byte carry
    // their length, or they would end at that byte.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        {"no final break", "a\r\nb", {"a", "b"}, {"a", "b"}},
        {"lone CR and LF", "a\rb\nc", {"a", "b", "c"}, {"a", "b", "c"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}, {"a", "", "b"}},
        {"empty lines stay", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}, {"", "", "x", ""}},
        {"empty file", "", {}, {}},
        {"Ctrl+Z ends the data line by line only", std::string("a\r\nb\x1A" "c\r\nd\r\n"), {"a", "b"},
         {"a", std::string("b\x1A" "c"), "d"}},
        {"Ctrl+Z at the start", std::string("\x1A" "a\r\n"), {}, {std::string("\x1A" "a")}},
        {"bytes kept", std::string("\t\xFF\x00z\r\n", 6), {std::string("\t\xFF\x00z", 4)},
         {std::string("\t\xFF\x00z", 4)}},
    };
    DataTempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write("f.txt", c.bytes);
        EXPECT_EQ(ReadLines(path), c.byLine) << c.name;
        // The old entry must vanish: LoadStrings replaces the contents of the vector and does not
        // append.
        std::vector<std::string> whole{"stale"};
        ASSERT_TRUE(LoadStrings(path, whole).ok()) << c.name;
        EXPECT_EQ(whole, c.whole) << c.name;
    }
}

// The chunked reader hands out the lines of the whole file however the reads
// cut it: a CR LF split between two reads, a lone CR as the last byte of a
// read, lines longer than many reads, a Ctrl+Z anywhere.
TEST(TextFile, ChunkedReadingGivesTheLinesOfTheWholeFile)
{
    const std::string texts[] = {
        "6/6 !one\r\n6/6 !two\r\n",
        "a\rb\r\nc\n\rd\r\r\n\n\ne",
        "a long line without any break at all, longer than every chunk tried",
        "x\r\n" + std::string(70, 'y') + "\r" + std::string(33, 'z') + "\r\n\r\n",
        std::string("before\r\nend\x1A" "after\r\nmore\r\n"),
        "\r\n\r\n\r\n",
        "\r",
    };
    DataTempDir dir;
    for (const std::string& text : texts) {
        const std::string path = dir.Write("f.evd", text);
        const std::vector<std::string> expected = SplitInMemory(text);
        // A chunk of 1 parts every CR from its LF, and the larger ones move the cuts along the
        // text; the runs of 70 and 33 letters stay longer than even the largest chunk of 24.
        for (std::size_t chunk = 1; chunk <= 24; ++chunk)
            EXPECT_EQ(ReadLines(path, chunk), expected) << "chunk " << chunk << ": " << text;
        EXPECT_EQ(ReadLines(path), expected) << text;
    }
}

TEST(TextFile, SplitterAgreesWithTheRuleByteByByteOnRandomText)
{
    std::mt19937 random(20030606);
    // Two of the five characters are breaks, so empty lines, CR LF pairs and lone breaks turn up
    // often and at changing offsets.
    const char alphabet[] = {'a', 'b', '\r', '\n', ' '};
    for (int round = 0; round < 2000; ++round) {
        // Long enough to cross several blocks of the splitter's step.
        std::string data(std::uniform_int_distribution<std::size_t>(0, 300)(random), ' ');
        for (char& c : data)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(random)];
        std::vector<std::string> lines;
        ForEachWholeFileLine(data, [&](std::string_view l) { lines.emplace_back(l); });
        // The fixed seed makes the round number enough to find the failing text again.
        ASSERT_EQ(lines, SplitByteByByte(data)) << round;
    }
}

// The way back does not restore the file's own breaks: "a\rb" becomes "a\nb" for the control, and
// WithCrLfBreaks makes CR LF of every LF.
TEST(TextFile, LineBreaksForATextControlAndBack)
{
    struct Case {
        const char* name;
        std::string file;
        std::string lf;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\nb\n"},
        {"no final break", "a\r\nb", "a\nb"},
        {"lone CR and lone LF", "a\rb\nc\r", "a\nb\nc\n"},
        {"LF CR is two breaks", "a\n\rb", "a\n\nb"},
        {"empty lines", "\r\n\r\n", "\n\n"},
        {"empty", "", ""},
        {"Ctrl+Z is a plain character", "a\x1A\r\n", "a\x1A\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithLfBreaks(c.file), c.lf) << c.name;
    EXPECT_EQ(WithCrLfBreaks("a\n\nb"), "a\r\n\r\nb");
    EXPECT_EQ(WithCrLfBreaks("a\nb\n"), "a\r\nb\r\n");
}

TEST(TextFile, UnopenableFiles)
{
    DataTempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // Only regular files are read: a FIFO no one writes would block the open
    // for ever, and /dev/zero would fill the memory.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
    std::filesystem::create_symlink("/dev/zero", dir / "link-to-zero");
    // Links are judged by what they lead to, and a folder has its own code, EISDIR, apart from
    // kNotRegularFile. The error must carry the path just as it was passed, the trailing slash of
    // "folder/" included.
    const std::pair<std::string, int> cases[] = {
        {dir / "missing.txt", ENOENT}, {dir / "folder", EISDIR}, {dir / "folder/", EISDIR},
        {dir / "fifo", kNotRegularFile}, {dir / "link-to-fifo", kNotRegularFile},
        {dir / "link-to-zero", kNotRegularFile}, {"/dev/null", kNotRegularFile}};
    constexpr unsigned kBlockedSeconds = 20; // a read that blocks ends the test program
    ::alarm(kBlockedSeconds);
    for (const auto& [path, code] : cases) {
        // A failed read must leave nothing that could pass for data: the callback is not called,
        // and the two readers that fill a container empty it of its stale contents.
        bool called = false;
        std::string buffer;
        const FileResult byLine = ReadTextLines(path, buffer, [&](std::string_view) { called = true; });
        ASSERT_FALSE(byLine.ok()) << path;
        EXPECT_EQ(byLine.error(), (FileError{FileError::Action::Read, path, code}));
        EXPECT_FALSE(called);
        std::vector<std::string> lines{"stale"};
        const FileResult whole = LoadStrings(path, lines);
        ASSERT_FALSE(whole.ok()) << path;
        EXPECT_EQ(whole.error(), (FileError{FileError::Action::Read, path, code}));
        EXPECT_TRUE(lines.empty());
        std::string bytes = "stale";
        const FileResult all = ReadFileBytes(path, bytes);
        ASSERT_FALSE(all.ok()) << path;
        EXPECT_EQ(all.error(), (FileError{FileError::Action::Read, path, code}));
        EXPECT_TRUE(bytes.empty());
    }
    ::alarm(0);
}

// The last line gets its break too, so a list that ends in an empty line keeps it when read back.
// An empty list gives an empty text, not a lone break.
TEST(TextFile, JoinWritesCrLfAfterEveryLine)
{
    EXPECT_EQ(JoinLinesCrLf({}), "");
    EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

} // namespace
} // namespace plevo
