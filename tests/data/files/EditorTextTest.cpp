/*
 * Checks the way of a file's bytes into the editor and back. DecodeForEditor gives UTF-8 text with
 * a plain LF for each line break, along with a FileFormat that remembers the encoding, the
 * byte-order mark and the kind of break; EncodeForFile needs that format to rebuild the bytes.
 * Code page 1251 cannot hold every character, so encoding may be refused, and AsUtf8 then gives a
 * format that fits.
 */
#include <gtest/gtest.h>

#include "data/text/Cp1251.h"
#include "data/files/EditorText.h"

#include <string>

namespace plevo::text {
namespace {

// The default format is code page 1251 with CR LF and no mark. An empty file reads as this one
// too.
constexpr FileFormat kCp1251CrLf{};
constexpr FileFormat kCp1251Lf{{TextEncoding::Cp1251, false}, LineBreak::Lf};
constexpr FileFormat kUtf8CrLf{{TextEncoding::Utf8, false}, LineBreak::CrLf};
constexpr FileFormat kUtf8Lf{{TextEncoding::Utf8, false}, LineBreak::Lf};
constexpr FileFormat kUtf8BomCrLf{{TextEncoding::Utf8, true}, LineBreak::CrLf};
constexpr FileFormat kUtf8BomLf{{TextEncoding::Utf8, true}, LineBreak::Lf};

std::string Bom(const std::string& bytes)
{
    return std::string(kUtf8Bom) + bytes;
}

// CR directly followed by LF is one break, and any other CR or LF is a break by itself. So
// "a\n\rb" has two, while "a\r\n\r\n\r\nb" has three.
TEST(EditorText, DecodingTurnsEveryLineBreakIntoOne)
{
    struct Case {
        const char* name;
        // A literal such as "a\x1A" "b" is split because a hex escape takes every hex digit that
        // follows, and the b would become part of it.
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
        {"UTF-8 letters", "Привет, Ёлка!\r\n", "Привет, Ёлка!\n"},
        {"UTF-8 behind a byte-order mark", Bom("Ωμέγα\r\n✓\r\n"), "Ωμέγα\n✓\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeForEditor(c.bytes).text, c.text);
    }
}

TEST(EditorText, AFileIsWrittenBackInTheFormatItWasReadIn)
{
    // Holds 254 bytes, 256 less CR and LF, starting with a NUL, so its length must travel with it
    // as a std::string. Bytes such as 0x80 right after 0x7F are not valid UTF-8, which makes the
    // text read as the code page. 0x98 stands for no character there but must still come back
    // unchanged.
    std::string everyByte; // of the code page, line breaks aside, 0x98 included
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte += char(b);
    }
    struct Case {
        const char* name;
        std::string bytes;
        // Where the bytes leave the choice open, the code page and CR LF win: plain ASCII is valid
        // in both encodings, and a single line has no break to judge by.
        FileFormat format;
    } const cases[] = {
        {"code page 1251, every byte, CR LF", everyByte + "\r\n" + everyByte + "\r\n\r\n", kCp1251CrLf},
        {"code page 1251, 0x98 and no-break space", std::string("a\x98\xA0") + cp1251::Lit("б\r\n"), kCp1251CrLf},
        {"code page 1251, LF", cp1251::Lit("9/5 !День Победы\n12/6 !День России\n"), kCp1251Lf},
        {"plain ASCII reads as the code page", "1/1 !New Year\r\n", kCp1251CrLf},
        {"UTF-8, LF", "9/5 !День Победы\n1/9 %Қазақ тілі күні ә\n", kUtf8Lf},
        {"UTF-8, CR LF, no final break", "22/3 !Наурыз\r\n1/1 %Ωμέγα ✓", kUtf8CrLf},
        {"UTF-8 with a byte-order mark, CR LF", Bom("22/3 !Наурыз\r\n"), kUtf8BomCrLf},
        {"UTF-8 with a byte-order mark, LF", Bom("22/3 !Наурыз\n\n"), kUtf8BomLf},
        {"UTF-8, a character outside the basic plane", "1/1 *😀\n", kUtf8Lf},
        {"nothing but a byte-order mark", Bom(""), kUtf8BomCrLf},
        {"empty file", "", kCp1251CrLf},
        {"one line without a break", cp1251::Lit("строка"), kCp1251CrLf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorFile file = DecodeForEditor(c.bytes);
        // Checked apart from the bytes, because a wrong format can still give the right bytes:
        // ASCII text comes out the same in either encoding.
        EXPECT_EQ(file.format, c.format);
        EXPECT_EQ(EncodeForFile(file.text, file.format), c.bytes);
    }
}

// A format holds one kind of break for the whole file, so a mixture cannot be restored and becomes
// CR LF throughout. "a\nb\r\n" has one of each and is written with two CR LF. Lone CRs have no
// format of their own and end the same way.
TEST(EditorText, MixedOrLoneCrLineBreaksAreWrittenAsCrLf)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"a\nb\r\n", "a\r\nb\r\n"},
        {"a\rb\rc", "a\r\nb\r\nc"},
    };
    for (const auto& [read, written] : cases) {
        SCOPED_TRACE(read);
        const EditorFile file = DecodeForEditor(read);
        EXPECT_EQ(file.format.lineBreak, LineBreak::CrLf);
        EXPECT_EQ(EncodeForFile(file.text, file.format), written);
    }
}

// Each LF of the text becomes the format's break and none is added at the end, so "a\nb" gives
// "a\r\nb". Empty text gives no bytes, or just the mark when the format has one.
TEST(EditorText, EncodingWritesEachLineBreakAsTheFormatSays)
{
    struct Case {
        const char* name;
        const char* text;
        FileFormat format;
        std::string bytes;
    } const cases[] = {
        {"between lines", "a\nb", kCp1251CrLf, "a\r\nb"},
        {"at the end", "a\n", kCp1251CrLf, "a\r\n"},
        {"empty lines", "\n\n", kCp1251CrLf, "\r\n\r\n"},
        {"empty text", "", kCp1251CrLf, ""},
        {"empty text with a byte-order mark", "", kUtf8BomLf, Bom("")},
        {"Cyrillic", "9/5 !День Победы\n", kCp1251CrLf, cp1251::Lit("9/5 !День Победы\r\n")},
        {"punctuation of the code page", "«№ 1» — €", kCp1251CrLf, cp1251::Lit("«№ 1» — €")},
        {"Cyrillic in UTF-8, LF", "9/5 !День Победы\n", kUtf8Lf, "9/5 !День Победы\n"},
        {"beyond the code page in UTF-8", "ә\nΩμέγα\n✓", kUtf8CrLf, "ә\r\nΩμέγα\r\n✓"},
        {"byte-order mark first", "a\nb\n", kUtf8BomCrLf, Bom("a\r\nb\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeForFile(c.text, c.format), c.bytes);
    }
}

TEST(EditorText, ACharacterTheCodePageCannotHoldIsNamedWithItsLine)
{
    struct Case {
        const char* name;
        const char* text;
        std::size_t line;
        // A whole code point, so the emoji, U+1F600, is one character here and not a surrogate
        // pair or four bytes.
        char32_t character;
    } const cases[] = {
        {"first line", "Ә", 1, U'Ә'},
        {"third line, behind Cyrillic", "а\nб\nвгдΩ", 3, U'Ω'},
        {"the first of two", "ok\n✓ и ✗", 2, U'✓'},
        {"outside the basic plane", "a\n\nb😀", 3, U'😀'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds of break are tried because the reported line must not depend on how breaks
        // are written.
        for (const FileFormat& format : {kCp1251CrLf, kCp1251Lf}) {
            Unencodable bad;
            // Filled in when encoding is refused, with the first character that does not fit.
            // Callers that need only the result leave this argument out, as the UTF-8 call below
            // does.
            EXPECT_FALSE(EncodeForFile(c.text, format, &bad));
            EXPECT_EQ(bad.line, c.line);
            EXPECT_EQ(bad.character, c.character);
        }
        // The same text fits the format the editor then offers.
        EXPECT_TRUE(EncodeForFile(c.text, AsUtf8(kCp1251Lf)));
    }
}

TEST(EditorText, SwitchingToUtf8DropsNoLineBreakStyleAndAddsNoMark)
{
    EXPECT_EQ(AsUtf8(kCp1251CrLf), kUtf8CrLf);
    EXPECT_EQ(AsUtf8(kCp1251Lf), kUtf8Lf);
    // The mark is dropped even when the format is UTF-8 already, so this call is not a plain copy
    // for such a format.
    EXPECT_EQ(AsUtf8(kUtf8BomLf), kUtf8Lf);
}

} // namespace
} // namespace plevo::text
