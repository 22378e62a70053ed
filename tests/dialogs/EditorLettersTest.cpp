#include "data/text/Letters.h"

#include <QChar>
#include <gtest/gtest.h>

namespace plevo::test {
namespace {

// The editor's search folds letter case and finds word edges with the data
// core's own tables; Qt's Unicode tables are the oracle for the scripts those
// tables cover.
struct Block {
    const char* name;
    char32_t first;
    char32_t last;
};

constexpr Block kCovered[] = {
    {"Basic Latin and Latin-1", 0x0000, 0x00FF},
    {"Latin Extended-A", 0x0100, 0x017F},
    {"Greek and Coptic", 0x0370, 0x03FF},
    {"Cyrillic and Cyrillic Supplement", 0x0400, 0x052F},
    {"Armenian", 0x0530, 0x058F},
    {"Latin Extended Additional", 0x1E00, 0x1EFF},
    {"General Punctuation", 0x2000, 0x206F},
    {"Currency Symbols", 0x20A0, 0x20CF},
    {"Arrows to Dingbats", 0x2190, 0x27BF},
    {"Halfwidth and Fullwidth Forms", 0xFF00, 0xFFEF},
};

TEST(EditorLetters, FoldCaseAgreesWithUnicode)
{
    for (const Block& block : kCovered) {
        SCOPED_TRACE(block.name);
        for (char32_t c = block.first; c <= block.last; ++c)
            EXPECT_EQ(text::FoldCase(c), QChar::toCaseFolded(c)) << std::hex << "U+" << unsigned(c);
    }
}

TEST(EditorLetters, WordCharactersAreTheLettersAndDigitsOfUnicode)
{
    for (const Block& block : kCovered) {
        SCOPED_TRACE(block.name);
        for (char32_t c = block.first; c <= block.last; ++c) {
            if (QChar::category(c) == QChar::Other_NotAssigned)
                continue;
            EXPECT_EQ(text::IsWordChar(c), QChar::isLetterOrNumber(c) || c == U'_') << std::hex << "U+" << unsigned(c);
        }
    }
}

} // namespace
} // namespace plevo::test
