/*
 * Checks how the list of chosen event files is compared, read and written, without opening a
 * dialog. ParseFileList turns the list's bytes into entries, MatchFileList sets them against the
 * names in the folder, giving ticked or unticked files and the lines that match none, and
 * FileListBytes writes the ticked names and the unmatched lines back. A name may be spelled in
 * code page 1251 or in UTF-8, so names are compared by the text they spell. The writing test feeds
 * its output through the reading functions again to show that the two directions agree.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "data/text/Cp1251.h"
#include "data/files/FileList.h"

namespace plevo {
namespace {

using cp1251::Lit;
using Names = std::vector<std::string>;

// Keeps the order of its input, so comparing the result with a list of names checks order as well
// as choice.
std::vector<std::string> Chosen(const std::vector<FileChoice>& files)
{
    std::vector<std::string> names;
    for (const FileChoice& f : files) {
        if (f.chosen)
            names.push_back(f.name);
    }
    return names;
}

TEST(FileListTest, SortIgnoresCaseOfLatinAndCyrillicLetters)
{
    // Code page 1251: "б" 0xE1, "Б" 0xC1, "в" 0xE2, "Ё" 0xA8, "ё" 0xB8.
    Names names = {"c.evd", "B.evd", "a.evd", "\xE2.evd", "\xC1.evd", "A.evd"};
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    // A.evd and a.evd differ only in case, and the input has them the other way round. std::sort
    // doesn't keep the order of equal elements, so LessIgnoringCase itself must settle the tie,
    // with the capital first.
    EXPECT_EQ(names, (Names{"A.evd", "a.evd", "B.evd", "c.evd", "\xC1.evd", "\xE2.evd"}));
    EXPECT_TRUE(EqualIgnoringCase("\xA8\xCB\xCA\xC0.EVD", "\xB8\xEB\xEA\xE0.evd"));
    EXPECT_FALSE(EqualIgnoringCase("a.evd", "a.evd "));
}

// Names kept in UTF-8, as this system keeps them, sort as their code page
// spelling always has (ё before а), and a name in either encoding is the
// same name regardless of case.
TEST(FileListTest, NamesSortAndCompareByTheTextTheySpell)
{
    // Two encodings are mixed on purpose: Б and б are UTF-8 here while в is a single code page
    // byte, and still they sort as neighbours. Ё stands before а because its code page value is
    // lower, and the Greek name, which has no code page value, comes last.
    Names names = {"б.evd", "Ωμέγα.evd", "Ё.evd", "а.evd", "z.evd", "Б.evd", Lit("в.evd")};
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    EXPECT_EQ(names, (Names{"z.evd", "Ё.evd", "а.evd", "Б.evd", "б.evd", Lit("в.evd"), "Ωμέγα.evd"}));

    EXPECT_TRUE(EqualIgnoringCase("ЁЛКА.EVD", Lit("ёлка.evd")));
    EXPECT_TRUE(EqualIgnoringCase("ΩΜΈΓΑ.evd", "ωμέγα.EVD"));
    // Ignoring case doesn't make е and ё the same letter.
    EXPECT_FALSE(EqualIgnoringCase("елка.evd", "ёлка.evd"));
    // The result is UTF-8 whichever encoding the name came in.
    EXPECT_EQ(FileNameText(Lit("Личное.evd")), "Личное.evd");
    EXPECT_EQ(FileNameText("Личное.evd"), "Личное.evd");
}

TEST(FileListTest, ListLinesTickTheFolderNames)
{
    const std::string bom = std::string(kUtf8Bom);
    struct Case {
        const char* name;
        Names folder;
        std::string list; // the file list's bytes
        Names chosen;
        Names unmatched = {}; // the lines naming no file, as the list holds them
    };
    const Case cases[] = {
        {"case of the line ignored", {"a.evd", "holidays.evd"}, "HOLIDAYS.EVD\r\n", {"holidays.evd"}},
        {"a line twice ticks once", {"a.evd"}, "a.evd\r\nA.EVD\r\n", {"a.evd"}},
        {"lines naming no file tick nothing and are kept, empty ones not", {"a.evd"},
         "gone.evd\r\n\r\n a.evd\r\nsub/a.evd\r\na.evd\t\r\ngone.evd\r\n", {},
         {"gone.evd", " a.evd", "sub/a.evd", "a.evd\t", "gone.evd"}},
        {"a missing code page name kept in its bytes", {"a.evd"}, Lit("a.evd\r\nЛичное.evd\r\n"), {"a.evd"},
         {Lit("Личное.evd")}},
        {"folder order, not list order", {"a.evd", "b.evd", "c.evd"}, "c.evd\r\na.evd\r\n", {"a.evd", "c.evd"}},
        {"exact spelling first among names differing in case", {"A.evd", "a.evd"}, "a.evd\r\n", {"a.evd"}},
        {"an empty list ticks nothing", {"a.evd"}, "", {}},
        {"a code page line names the UTF-8 name", {"a.evd", "Личное.evd"}, Lit("Личное.evd\r\na.evd\r\n"),
         {"a.evd", "Личное.evd"}},
        {"a UTF-8 line names the UTF-8 name", {"a.evd", "Личное.evd"}, "Личное.evd\r\n", {"Личное.evd"}},
        {"a code page line in capitals", {"Личное.evd"}, Lit("ЛИЧНОЕ.EVD\r\n"), {"Личное.evd"}},
        {"a UTF-8 line names a code page name on disk", {Lit("празд.evd")}, "ПРАЗД.evd\r\n", {Lit("празд.evd")}},
        {"letters the code page lacks, regardless of case", {"Ωμέγα.evd"}, "ΩΜΈΓΑ.EVD\r\n", {"Ωμέγα.evd"}},
        {"a UTF-8 line in a code page list, as earlier versions wrote",
         {"Личное.evd", "праздники.evd"},
         Lit("праздники.evd\r\n") + "Личное.evd\r\n",
         {"Личное.evd", "праздники.evd"}},
        {"the byte-order mark is no part of the first name", {"a.evd", "дни.evd"}, bom + "a.evd\r\nдни.evd\r\n",
         {"a.evd", "дни.evd"}},
        {"the UTF-8 name first where the folder holds the name in both encodings",
         {Lit("Личное.evd"), "Личное.evd"},
         Lit("Личное.evd\r\n"),
         {"Личное.evd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MatchedFileList matched = MatchFileList(c.folder, ParseFileList(c.list).entries);
        const std::vector<FileChoice>& files = matched.files;
        // The result has one element per folder name, ticked or not, in folder order. The sizes
        // must agree before the loop below, which uses one index for both vectors.
        ASSERT_EQ(files.size(), c.folder.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(files[i].name, c.folder[i]);
        EXPECT_EQ(Chosen(files), c.chosen);
        // Compared as raw bytes, so a line that was converted to another encoding, trimmed or
        // merged with its duplicate would fail.
        Names unmatched;
        for (const FileListEntry& line : matched.unmatched)
            unmatched.push_back(line.bytes);
        EXPECT_EQ(unmatched, c.unmatched);
    }
}

TEST(FileListTest, ChosenNamesAreWrittenOnePerCrLfLineInOneEncoding)
{
    const DetectedEncoding codePage{TextEncoding::Cp1251, false};
    const DetectedEncoding utf8{TextEncoding::Utf8, false};
    const DetectedEncoding utf8Marked{TextEncoding::Utf8, true};
    const std::string bom = std::string(kUtf8Bom);
    struct Case {
        const char* name;
        std::vector<FileChoice> files; // names as the folder spells them
        // The encoding the list had when it was read. A code page list moves to UTF-8 when a
        // chosen name needs it, while a UTF-8 list doesn't go back, even where every name would
        // fit the code page.
        DetectedEncoding readIn;
        std::string written;
        std::string kept = {}; // lines naming no file in the list read, in its encoding
    };
    const Case cases[] = {
        {"only the chosen, in order", {{"a.evd", true}, {"B.EVD", false}, {"c.evd", true}}, codePage, "a.evd\r\nc.evd\r\n"},
        {"nothing chosen", {{"a.evd", false}}, codePage, ""},
        {"a code page or new list stays in the code page", {{"a.evd", true}, {"Личное.evd", true}}, codePage,
         Lit("a.evd\r\nЛичное.evd\r\n")},
        {"a code page name on disk keeps its bytes", {{Lit("празд.evd"), true}}, codePage, Lit("празд.evd\r\n")},
        {"a UTF-8 list stays UTF-8", {{"a.evd", true}, {"Личное.evd", true}, {Lit("празд.evd"), true}}, utf8,
         "a.evd\r\nЛичное.evd\r\nпразд.evd\r\n"},
        {"a UTF-8 list keeps its byte-order mark", {{"Личное.evd", true}}, utf8Marked, bom + "Личное.evd\r\n"},
        {"a marked list with nothing chosen keeps its mark", {}, utf8Marked, bom},
        {"a name the code page lacks takes the whole list to UTF-8",
         {{"Личное.evd", true}, {"Ωμέγα.evd", true}, {Lit("празд.evd"), true}},
         codePage,
         "Личное.evd\r\nΩμέγα.evd\r\nпразд.evd\r\n"},
        {"kept lines after the chosen, as they were", {{"b.evd", true}, {"c.evd", false}}, codePage,
         Lit("b.evd\r\nпапка\\старое.evd\r\nsub/a.evd\r\n"), Lit("папка\\старое.evd\r\nsub/a.evd\r\n")},
        {"kept lines in a UTF-8 list keep their bytes", {{"b.evd", true}}, utf8Marked,
         bom + "b.evd\r\nнет.evd\r\n", bom + "нет.evd\r\n"},
        {"a kept code page line goes over to UTF-8 with the list", {{"Ωμέγα.evd", true}}, codePage,
         "Ωμέγα.evd\r\nнет.evd\r\nда.evd\r\n", Lit("нет.evd\r\n") + "да.evd\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing takes the byte-order mark off the kept lines. The mark in the output comes from
        // readIn and is written once, in front of the chosen names.
        const std::vector<FileListEntry> kept = ParseFileList(c.kept).entries;
        const std::string written = FileListBytes(c.files, kept, c.readIn);
        EXPECT_EQ(written, c.written);
        // What is written names the same files, and keeps the same lines, when
        // it is read again.
        std::vector<std::string> folder;
        // The folder gets the unticked names too, so reading the output again must leave those
        // unticked as well as tick the chosen ones.
        for (const FileChoice& f : c.files)
            folder.push_back(f.name);
        const MatchedFileList again = MatchFileList(folder, ParseFileList(written).entries);
        EXPECT_EQ(again.files, c.files);
        // Only the count is compared, because a kept line may change its bytes: нет.evd from a
        // code page list is written in UTF-8 when Ωμέγα.evd takes the list there.
        EXPECT_EQ(again.unmatched.size(), kept.size());
    }
}

} // namespace
} // namespace plevo
