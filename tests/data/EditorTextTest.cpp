/*
 * Checks the conversion between the bytes of a text file and the UTF-8 text of an editor, in both
 * directions. DecodeForEditor reduces CR LF, a lone CR and a lone LF to one \n; EncodeForFile
 * writes \n as CR LF and returns no value when a character has no byte in the code page. Encoding
 * therefore restores the bytes of files that use CR LF throughout, and the last test builds its
 * input that way.
 */
#include <gtest/gtest.h>

#include "data/Cp1251.h"
#include "data/EditorText.h"

#include <string>

namespace plevo::text {
namespace {

TEST(EditorText, DecodingTurnsEveryLineBreakIntoOne)
{
    // The Ctrl+Z literals are cut in two because a hex escape takes in the hex digits behind it,
    // and b is one.
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    } const cases[] = {
        {"CR LF", "a\r\nb", "a\nb"},
        {"lone CR", "a\rb", "a\nb"},
        {"lone LF", "a\nb", "a\nb"},
        {"LF CR is two breaks", "a\n\rb", "a\n\nb"},
        {"empty lines stay", "a\r\n\r\n\r\nb", "a\n\n\nb"},
        {"a break at the end stays", "a\r\n", "a\n"},
        {"a lone CR at the end stays", "a\r", "a\n"},
        {"no break at the end", "a\r\nb", "a\nb"},
        {"only a break", "\r\n", "\n"},
        {"empty file", "", ""},
        {"Ctrl+Z is a character like any other", "a\x1A" "b\r\n", "a\x1A" "b\n"},
        {"code page 1251 letters", cp1251::Lit("Привет, Ёлка!\r\n"), "Привет, Ёлка!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeForEditor(c.bytes, FileEncoding::Cp1251), c.text);
    }
}

TEST(EditorText, EncodingWritesEachLineBreakAsCrLf)
{
    struct Case {
        const char* name;
        const char* text;
        std::string bytes;
    } const cases[] = {
        {"between lines", "a\nb", "a\r\nb"},
        {"at the end", "a\n", "a\r\n"},
        {"empty lines", "\n\n", "\r\n\r\n"},
        {"empty text", "", ""},
        {"Cyrillic", "9/5 !День Победы\n", cp1251::Lit("9/5 !День Победы\r\n")},
        {"punctuation of the code page", "«№ 1» — €", cp1251::Lit("«№ 1» — €")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeForFile(c.text, FileEncoding::Cp1251), c.bytes);
    }
}

TEST(EditorText, ACharacterTheCodePageCannotHoldIsNamedWithItsLine)
{
    struct Case {
        const char* name;
        const char* text;
        std::size_t line;
        char32_t character;
    } const cases[] = {
        {"first line", "Ә", 1, U'Ә'},
        {"third line, behind Cyrillic", "а\nб\nвгдΩ", 3, U'Ω'},
        {"the first of two", "ok\n✓ и ✗", 2, U'✓'},
        {"outside the basic plane", "a\n\nb😀", 3, U'😀'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unencodable bad;
        EXPECT_FALSE(EncodeForFile(c.text, FileEncoding::Cp1251, &bad));
        EXPECT_EQ(bad.line, c.line);
        EXPECT_EQ(bad.character, c.character);
    }
}

TEST(EditorText, EveryByteOfAFileComesBackAsItWas)
{
    std::string line;
    for (int b = 0; b < 256; ++b) {
        // CR and LF stay out of the line, since a lone one decodes to \n and comes back as two
        // bytes.
        if (b != '\r' && b != '\n')
            line += char(b);
    }
    const std::string file = line + "\r\n" + line + "\r\n\r\n";
    const std::optional<std::string> back = EncodeForFile(DecodeForEditor(file, FileEncoding::Cp1251), FileEncoding::Cp1251);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, file);
}

} // namespace
} // namespace plevo::text
