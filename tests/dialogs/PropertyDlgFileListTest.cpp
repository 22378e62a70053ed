#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "data/FileList.h"

namespace plevo {
namespace {

using Names = std::vector<std::string>;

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
    EXPECT_EQ(names, (Names{"A.evd", "a.evd", "B.evd", "c.evd", "\xC1.evd", "\xE2.evd"}));
    EXPECT_TRUE(EqualIgnoringCase("\xA8\xCB\xCA\xC0.EVD", "\xB8\xEB\xEA\xE0.evd"));
    EXPECT_FALSE(EqualIgnoringCase("a.evd", "a.evd "));
}

TEST(FileListTest, ListLinesTickTheFolderNames)
{
    struct Case {
        const char* name;
        Names folder;
        Names lines;
        Names chosen;
    };
    const Case cases[] = {
        {"case of the line ignored", {"a.evd", "holidays.evd"}, {"HOLIDAYS.EVD"}, {"holidays.evd"}},
        {"a line twice ticks once", {"a.evd"}, {"a.evd", "A.EVD"}, {"a.evd"}},
        {"lines naming no file ignored", {"a.evd"}, {"gone.evd", "", " a.evd", "a.evd\t"}, {}},
        {"folder order, not list order", {"a.evd", "b.evd", "c.evd"}, {"c.evd", "a.evd"}, {"a.evd", "c.evd"}},
        {"exact spelling first among names differing in case", {"A.evd", "a.evd"}, {"a.evd"}, {"a.evd"}},
        {"an empty list ticks nothing", {"a.evd"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FileChoice> files = MatchFileList(c.folder, c.lines);
        ASSERT_EQ(files.size(), c.folder.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(files[i].name, c.folder[i]);
        EXPECT_EQ(Chosen(files), c.chosen);
    }
}

TEST(FileListTest, ChosenNamesAreWrittenOnePerCrLfLine)
{
    EXPECT_EQ(FileListBytes({{"a.evd", true}, {"B.EVD", false}, {"c.evd", true}}), "a.evd\r\nc.evd\r\n");
    EXPECT_EQ(FileListBytes({{"a.evd", false}}), "");
    EXPECT_EQ(FileListBytes({}), "");
}

} // namespace
} // namespace plevo
