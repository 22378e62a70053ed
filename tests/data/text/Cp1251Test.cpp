/*
 * Checks the conversion between code page 1251 and UTF-8, and lower-casing within the code page.
 * ToUtf8 accepts every byte, while FromUtf8 returns nothing for a malformed sequence or a
 * character the code page lacks. Lit writes the expected code page strings from UTF-8 literals and
 * puts "?" where FromUtf8 would refuse.
 */
#include <gtest/gtest.h>

#include "data/text/Cp1251.h"

namespace plevo {
namespace {

using cp1251::Lit;

TEST(Cp1251, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = cp1251::ToUtf8(all);
    const std::optional<std::string> back = cp1251::FromUtf8(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
    // A text decoded in pieces: every byte at every offset of a piece.
    std::string many;
    std::string expected;
    for (int k = 0; k < 7; ++k) {
        for (int b = 0; b < 256; ++b) {
            // 37 is odd, so for each k the 256 steps give every byte once, in scattered order: 0,
            // 37, 74 and so on, with b = 7 giving 259 % 256 = 3. Each k shifts the values against
            // their offsets.
            const char c = static_cast<char>((b * 37 + k) % 256);
            many.push_back(c);
            expected += cp1251::ToUtf8(std::string_view(&c, 1));
        }
    }
    EXPECT_EQ(cp1251::ToUtf8(many), expected);
}

TEST(Cp1251, DecodesCyrillicAndPunctuation)
{
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    // 0x98 has no character in the code page and becomes the control character U+0098, which lets
    // it survive the round trip.
    const Case cases[] = {
        {0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"}, {0xB8, "ё"}, {0xB9, "№"}, {0x80, "Ђ"},
        {0xA5, "Ґ"}, {0xB4, "ґ"}, {0x88, "€"}, {0x96, "–"}, {0x97, "—"}, {0xAB, "«"},
        {0x98, "\xC2\x98"}, {0x41, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp1251::ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
}

TEST(Cp1251, LitWritesTheCodePageBytes)
{
    EXPECT_EQ(Lit("вс"), "\xE2\xF1");
    EXPECT_EQ(Lit("сб"), "\xF1\xE1");
    EXPECT_EQ(Lit("9/5 !День"), "9/5 !\xC4\xE5\xED\xFC");
}

TEST(Cp1251, RefusesCharactersOutsideTheCodePage)
{
    // The position counts characters, not bytes: the two Cyrillic letters take four bytes, yet the
    // refused sign is at 2. The preset 99 shows whether it was written at all.
    std::size_t bad = 99;
    EXPECT_FALSE(cp1251::FromUtf8("Ап日x", &bad).has_value());
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(cp1251::FromUtf8("ab\xD0", &bad).has_value()); // cut sequence
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(cp1251::FromUtf8("\xC0\x80").has_value());     // overlong NUL
    EXPECT_FALSE(cp1251::FromUtf8("\xED\xA0\x80").has_value()); // surrogate
    EXPECT_EQ(Lit("a日b"), "a?b");
}

TEST(Cp1251, ToLowerCoversEveryCapitalOfTheCodePage)
{
    EXPECT_EQ(cp1251::ToLower(Lit("ABCXYZ АБВЭЮЯ Ё ЂЃЉЊЌЋЏ ЎЈҐЄЇІЅ")),
              Lit("abcxyz абвэюя ё ђѓљњќћџ ўјґєїіѕ"));
    // Lower-case letters, digits and symbols stay as they are.
    const std::string same = Lit("abc абв ёђ 09 !{}№€");
    EXPECT_EQ(cp1251::ToLower(same), same);
    // 26 Latin, 33 Russian and 14 other Cyrillic capitals; lower-casing twice
    // changes nothing more.
    int changed = 0;
    // The exact total also catches a sign or digit that is changed by mistake.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        changed += cp1251::ToLower(c) != c;
        EXPECT_EQ(cp1251::ToLower(cp1251::ToLower(c)), cp1251::ToLower(c)) << b;
    }
    EXPECT_EQ(changed, 73);
}

} // namespace
} // namespace plevo
