#include <gtest/gtest.h>

#include "data/text/CaseProbes.h"
#include "data/text/Letters.h"
#include "data/text/Utf8.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plevo::text {
namespace {

constexpr char32_t kCodePoints = 0x110000;

// The simple case folding as Unicode's CaseFolding.txt states it, read here
// on its own terms: "code; status; mapping; # name", status C and S kept,
// every code point not listed mapping to itself.
std::vector<char32_t> FoldingOfTheFile(const char* path)
{
    std::vector<char32_t> folds(kCodePoints);
    for (char32_t c = 0; c < kCodePoints; ++c)
        folds[c] = c;
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::string line;
    int listed = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string code, status, mapping;
        std::getline(fields, code, ';');
        std::getline(fields, status, ';');
        std::getline(fields, mapping, ';');
        if (status != " C" && status != " S")
            continue;
        folds.at(std::stoul(code, nullptr, 16)) = static_cast<char32_t>(std::stoul(mapping, nullptr, 16));
        ++listed;
    }
    EXPECT_GT(listed, 1400) << "Unicode 15 folds 1454 characters";
    return folds;
}

TEST(CaseFolding, EveryCodePointFoldsAsUnicodesCaseFoldingFileSays)
{
    const std::vector<char32_t> expected = FoldingOfTheFile(PLEVO_CASE_FOLDING_TXT);
    int wrong = 0;
    for (char32_t c = 0; c < kCodePoints; ++c) {
        if (FoldCase(c) != expected[c] && ++wrong <= 10)
            ADD_FAILURE() << std::hex << "U+" << unsigned(c) << " folds to U+" << unsigned(FoldCase(c))
                          << ", the file says U+" << unsigned(expected[c]);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(FoldCase(kCodePoints), kCodePoints) << "no character: itself";
    EXPECT_EQ(FoldCase(0xFFFFFFFF), char32_t(0xFFFFFFFF));
}

// What the searches built on the folding rely on: a fold is final, and it
// keeps a character's UTF-16 length (the editor's positions) and at most
// one and a half times its UTF-8 length (the room a folded copy takes).
TEST(CaseFolding, AFoldIsFinalAndKeepsTheSizeOfItsCharacter)
{
    const auto utf8Length = [](char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; };
    for (char32_t c = 0; c < kCodePoints; ++c) {
        const char32_t folded = FoldCase(c);
        if (folded == c)
            continue;
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << unsigned(c));
        EXPECT_EQ(FoldCase(folded), folded);
        EXPECT_EQ(c >= 0x10000, folded >= 0x10000);
        EXPECT_LE(2 * utf8Length(folded), 3 * utf8Length(c));
    }
}

TEST(CaseFolding, WordsOfEveryScriptAreOneWordRegardlessOfCase)
{
    for (const test::CaseProbe& probe : test::kCaseProbes) {
        SCOPED_TRACE(probe.script);
        EXPECT_EQ(utf8::Folded(probe.capitals), utf8::Folded(probe.smalls));
    }
    EXPECT_EQ(utf8::Folded("273 \u212A"), "273 k") << "the Kelvin sign is a K";
    EXPECT_EQ(utf8::Folded("ẞ"), "ß") << "one character for one: the capital sharp s is no ss";
}

} // namespace
} // namespace plevo::text
