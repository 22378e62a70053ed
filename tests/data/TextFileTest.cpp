/*
 * Checks two readers of text files against one table of inputs. ReadTextLines hands the lines to a
 * callback and stops at Ctrl+Z, while LoadStrings returns the whole file as a vector and keeps
 * that byte. Both take CR LF, CR or LF as a break, and a final break adds no empty line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DataTempDir.h"
#include "data/TextFile.h"

namespace plevo {
namespace {

using test::DataTempDir;

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(path, [&](std::string_view l) { lines.emplace_back(l); }));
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
    // Text in front of Ctrl+Z still counts as a line: b\x1Ac gives b, but a file that starts with
    // \x1A gives none. The byte strings with a zero in them pass their length, or the constructor
    // would stop at the zero.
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
        const auto whole = LoadStrings(path);
        ASSERT_TRUE(whole.has_value()) << c.name;
        EXPECT_EQ(*whole, c.whole) << c.name;
    }
}

TEST(TextFile, UnopenableFiles)
{
    DataTempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // On POSIX systems a directory can often be opened for reading and fails only at the first
    // read, so the readers have to refuse it as well.
    for (const std::string& path : std::vector<std::string>{dir / "missing.txt", dir / "folder", dir / "folder/"}) {
        bool called = false;
        EXPECT_FALSE(ReadTextLines(path, [&](std::string_view) { called = true; })) << path;
        EXPECT_FALSE(called);
        std::string error;
        EXPECT_FALSE(LoadStrings(path, &error).has_value()) << path;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the reason after the colon open.
        EXPECT_EQ(error.rfind("Не удалось открыть файл " + path + ": ", 0), 0u) << error;
    }
}

TEST(TextFile, JoinWritesCrLfAfterEveryLine)
{
    EXPECT_EQ(JoinLinesCrLf({}), "");
    EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

} // namespace
} // namespace plevo
