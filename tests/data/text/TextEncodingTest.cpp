#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/DataTempDir.h"
#include "data/dates/CivilDate.h"
#include "data/text/Cp1251.h"
#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/text/Letters.h"
#include "data/events/Settings.h"
#include "data/text/TextEncoding.h"
#include "data/text/Utf8.h"
#include "data/views/Views.h"

namespace plevo {
namespace {

using cp1251::Lit;

TEST(TextEncoding, DetectionRule)
{
    struct Case {
        const char* name;
        std::string bytes;
        DetectedEncoding expected;
    };
    const DetectedEncoding utf8{TextEncoding::Utf8, false};
    const DetectedEncoding bom{TextEncoding::Utf8, true};
    const DetectedEncoding codePage{TextEncoding::Cp1251, false};
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" "9/5 !День Победы\r\n", bom},
        {"byte-order mark before plain ASCII", "\xEF\xBB\xBF" "1/1 !x", bom},
        {"byte-order mark before bytes that are no UTF-8", "\xEF\xBB\xBF" + Lit("9/5 !Победа"), bom},
        {"Cyrillic in UTF-8 without a mark", "9/5 !День Победы\n", utf8},
        {"Cyrillic in the code page", Lit("9/5 !День Победы\r\n"), codePage},
        {"plain ASCII", "1/1 !New Year\r\n", codePage},
        {"empty", "", codePage},
        {"a code page text that looks like one UTF-8 letter", Lit("Ра"), codePage}, // D0 E0: no continuation byte
        {"code page bytes that happen to form a UTF-8 letter", Lit("1/1 !Рё"), utf8}, // D0 B8 is "и" in UTF-8
        {"a UTF-8 letter cut off at the end", "1/1 !Д\xD0", codePage},
        {"mixed lines", "1/1 !День\n" + Lit("2/2 !Ночь\n"), codePage},
        {"an overlong form", "1/1 !\xC0\xAF", codePage},
        {"a surrogate", "1/1 !\xED\xA0\x80", codePage},
        {"letters outside the code page", "1/1 !Әже ✓ Ωμέγα 😀", utf8},
        {"ASCII lines, then UTF-8", "1/1 !x\r\n2/2 !y\r\n3/3 !Ωμέγα\r\n", utf8},
        {"ASCII, UTF-8, then a code page line", "1/1 !x\n2/2 !День\n" + Lit("3/3 !Ночь\n") + "4/4 !y\n", codePage},
        {"a code page line, then UTF-8", Lit("1/1 !Ночь\n") + "2/2 !День\n", codePage},
        {"a mark, then a stray byte lines later", "\xEF\xBB\xBF" "1/1 !День\n2/2 !x\n" + Lit("3/3 !Ночь\n"), bom},
        {"a mark in a later line is a character of UTF-8", "1/1 !x\n\xEF\xBB\xBF" "2/2 !y\n", utf8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectEncoding(c.bytes), c.expected) << c.name;

    // A reader that takes the text a line at a time, and reads it again when
    // told, comes to the same encoding and the same text as the whole-text rule.
    for (const Case& c : cases) {
        EncodingSniffer sniffer;
        std::string text;
        for (bool again = true; again;) {
            again = false;
            text.clear();
            std::string_view rest = c.bytes;
            while (!rest.empty() && !again) {
                const std::size_t lineEnd = rest.find('\n');
                std::string_view run = lineEnd == std::string_view::npos ? rest : rest.substr(0, lineEnd + 1);
                rest.remove_prefix(run.size());
                switch (sniffer.Take(run)) {
                case EncodingSniffer::Verdict::Utf8:
                case EncodingSniffer::Verdict::Utf8WithStrayBytes:
                    AppendAsUtf8(text, run, TextEncoding::Utf8);
                    break;
                case EncodingSniffer::Verdict::Cp1251:
                    AppendAsUtf8(text, run, TextEncoding::Cp1251);
                    break;
                case EncodingSniffer::Verdict::ReadAgain:
                    sniffer.Restart();
                    again = true;
                    break;
                }
            }
        }
        EXPECT_EQ(sniffer.Detected(), c.expected) << c.name << " (a line at a time)";
        EXPECT_EQ(text, DecodeFileText(c.bytes).text) << c.name << " (a line at a time)";
    }
}

TEST(TextEncoding, DecodingKeepsEveryCharacterAndEveryCodePageByte)
{
    // Every byte of the code page comes back through UTF-8, 0x98 included.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    std::string decoded;
    AppendAsUtf8(decoded, all, TextEncoding::Cp1251);
    EXPECT_TRUE(utf8::Validate(decoded).valid);
    EXPECT_EQ(EncodeText(decoded, TextEncoding::Cp1251), all);

    // A stray byte in a file marked as UTF-8 shows as the code page's letter, never as "?".
    decoded.clear();
    AppendAsUtf8(decoded, "Әже " + Lit("Ёж"), TextEncoding::Utf8);
    EXPECT_EQ(decoded, "Әже Ёж");

    const DecodedText text = DecodeFileText("\xEF\xBB\xBF" "22/3 !Ωμέγα\r\n");
    EXPECT_EQ(text.text, "22/3 !Ωμέγα\r\n") << "the mark is no part of the first line";
    EXPECT_TRUE(text.encoding.bom);
    EXPECT_EQ(EncodeText("✓", TextEncoding::Cp1251), std::nullopt);
    EXPECT_EQ(EncodeText("✓", TextEncoding::Utf8), "✓");
}

// Searching ignores letter case by folding; on every character the code page
// holds, folding tells letters apart exactly as the code page's lower-casing
// does, so code page files are searched as before.
TEST(TextEncoding, FoldingAgreesWithTheCodePageLowerCase)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char ca = static_cast<char>(a);
            const char cb = static_cast<char>(b);
            const std::string ua = cp1251::ToUtf8(std::string_view(&ca, 1));
            const std::string ub = cp1251::ToUtf8(std::string_view(&cb, 1));
            const bool sameByCodePage = cp1251::ToLower(ca) == cp1251::ToLower(cb);
            ASSERT_EQ(utf8::Folded(ua) == utf8::Folded(ub), sameByCodePage) << a << " " << b;
        }
    }
}

// The quick path for two-byte characters folds as the character rule does,
// for every character up to U+FFFF and across the edges of the quick path
// (ASCII, two bytes, three bytes).
TEST(TextEncoding, FoldingATextFoldsEachCharacter)
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string one;
        utf8::Append(one, c);
        std::string expected;
        utf8::Append(expected, text::FoldCase(c));
        std::string text = "x" + one + "Y";
        ASSERT_EQ(utf8::Folded(text), "x" + expected + "y") << std::hex << static_cast<unsigned>(c);
    }
    std::string appended = "ПРЕЖДЕ ";
    utf8::AppendFolded(appended, "ΩΜΈΓΑ Әлия ✓ K"); // the Kelvin sign folds to ASCII k
    EXPECT_EQ(appended, "ПРЕЖДЕ ωμέγα әлия ✓ k");
}

// The check of whole texts, which takes 64 or 16 bytes at a time where it can,
// agrees with a walk of one sequence after another, wherever a character
// falls against the blocks of sixteen.
TEST(TextEncoding, ValidatingATextAgreesWithItsSequences)
{
    const auto byWalk = [](std::string_view bytes) {
        utf8::Check check;
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t length = utf8::SequenceAt(bytes, i);
            if (length == 0)
                return utf8::Check{false, check.multiByte};
            check.multiByte = check.multiByte || length > 1;
            i += length;
        }
        return check;
    };
    const std::string pieces[] = {"a", " ", "я", "Ω", "ә", "✓", "😀", "\x80", "\xC0\x80", "\xC1\xBF", "\xD0",
                                  "\xE2\x9C", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\xC2\x80", "\xDF\xBF"};
    std::mt19937 random(1961);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 120); // across several steps of 64 bytes
        for (int k = 0; k < count; ++k) {
            // Mostly what event files hold, now and then a piece of another kind.
            const std::size_t pick = random() % 8 == 0 ? random() % std::size(pieces) : random() % 4;
            text += pieces[pick];
        }
        const utf8::Check expected = byWalk(text);
        // Both ways: with the processor's 32-byte registers where it has them, and without.
        for (const utf8::Check got : {utf8::Validate(text), utf8::detail::ValidateWithoutWideRegisters(text)}) {
            ASSERT_EQ(got.valid, expected.valid) << testing::PrintToString(text);
            if (expected.valid) {
                ASSERT_EQ(got.multiByte, expected.multiByte) << testing::PrintToString(text);
            }
        }
    }
}

// Long texts, folded sixteen bytes at a time where they are Russian and
// ASCII, fold as their characters one by one, wherever a character falls
// against the blocks of sixteen.
TEST(TextEncoding, FoldingALongTextFoldsEachCharacter)
{
    const std::u32string pieces[] = {U"a", U"Z", U" ", U"7", U"я", U"Я", U"Ё", U"ё", U"Ѐ", U"Џ", U"ѐ", U"џ",
                                     U"А", U"П", U"Р", U"Ю", U"р", U"о", U"Ѡ", U"ѡ", U"Ω", U"ς", U"Ә", U"ә",
                                     U"✓", U"K", U"😀", U"\u00B5", U"ǅ", U"Ⱥ"};
    std::mt19937 random(2003);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        std::string expected;
        const int count = static_cast<int>(random() % 60);
        for (int k = 0; k < count; ++k) {
            // Mostly Russian and ASCII, now and then another letter or sign.
            const std::size_t pick = random() % 10 == 0 ? random() % std::size(pieces) : random() % 18;
            for (const char32_t c : pieces[pick]) {
                utf8::Append(text, c);
                utf8::Append(expected, text::FoldCase(c));
            }
        }
        ASSERT_EQ(utf8::Folded(text), expected) << testing::PrintToString(text);
    }
}

TEST(TextEncoding, BytesFinderFindsEveryPlaceAndNoOther)
{
    struct Case {
        const char* name;
        std::string needle;
        std::string hay;
        bool found;
    };
    const Case cases[] = {
        {"at the start", "Мос", "Москва", true},
        {"at the end", "сква", "Москва", true},
        {"the whole text", "Москва", "Москва", true},
        {"longer than the text", "Москва!", "Москва", false},
        {"a last byte that recurs in the needle", "aab", "aaaab", true},
        {"a repeated prefix, then a miss", "abab", "abacabad", false},
        {"a shared lead byte only", "дом", "ром дым", false},
        {"one byte", "x", "abcx", true},
        {"one byte, absent", "x", "abc", false},
        {"an empty needle finds in anything", "", "", true},
        {"bytes above 0x7F", "\xFF\x80", "\x80\xFF\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const utf8::BytesFinder finder(c.needle);
        EXPECT_EQ(finder.In(c.hay), c.found);
        EXPECT_EQ(finder.In(c.hay), c.hay.find(c.needle) != std::string::npos) << "as std::string::find";
    }
}

TEST(TextEncoding, CharactersAreCountedNotBytes)
{
    EXPECT_EQ(utf8::CountChars("6/6 !Ёл"), 7u);
    EXPECT_TRUE(IsEventLine("6/6 !Ёл", TextEncoding::Utf8));
    EXPECT_TRUE(IsEventLine(Lit("6/6 !Ёл"), TextEncoding::Cp1251));
    EXPECT_FALSE(IsEventLine("1/1 !Н", TextEncoding::Utf8)) << "6 characters in 7 bytes";
    EXPECT_FALSE(IsEventLine(Lit("1/1 !Н"), TextEncoding::Cp1251));
    EXPECT_TRUE(utf8::HasAtLeastChars("😀😀😀", 3));
    EXPECT_FALSE(utf8::HasAtLeastChars("😀😀", 3));
}

// A text cut for display keeps whole characters: never half of a two-byte
// Cyrillic letter or of a four-byte sign, which would show as a broken sign.
TEST(TextEncoding, FirstCharsCutsBetweenCharacters)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t n;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", "abcdef", 3, "abc"},
        {"Cyrillic, two bytes a letter", "Иван Петров", 4, "Иван"},
        {"signs beyond the BMP, four bytes each", "😀😀😀", 2, "😀😀"},
        {"mixed widths", "a€😀bЖ", 4, "a€😀b"},
        {"shorter than the limit", "Ёж", 5, "Ёж"},
        {"exactly the limit", "Ёж", 2, "Ёж"},
        {"nothing kept", "Ёж", 0, ""},
        {"empty text", "", 3, ""},
    };
    for (const Case& c : cases) {
        const std::string_view cut = utf8::FirstChars(c.text, c.n);
        EXPECT_EQ(cut, c.expected) << c.name;
        EXPECT_TRUE(utf8::Validate(cut).valid) << c.name;
        EXPECT_EQ(utf8::CountChars(cut), std::min(c.n, utf8::CountChars(c.text))) << c.name;
    }
}

// The same events written by Windows and by a Linux editor give the very same
// rows in all three views.
TEST(TextEncoding, TheSameEventsInEveryEncodingGiveTheSameRows)
{
    const std::vector<std::string> lines{
        "6/6 !Пушкинский день России{День русского языка",
        "6/6/1799 =Александр Сергеевич Пушкин, поэт",
        "2вс/6 %Воскресенье «в июне» — №2",
        "6.6.1944 :ПОБЕДА ёлка Ёлка",
        "; комментарий",
        "6/6 !Ёл",
        "1/1 !Н",
        "6/0 *каждый месяц",
    };
    struct Variant {
        const char* name;
        bool utf8;
        bool bom;
        const char* lineEnd;
    };
    const Variant variants[] = {
        {"code page, CR LF", false, false, "\r\n"}, {"code page, LF", false, false, "\n"},
        {"UTF-8, CR LF", true, false, "\r\n"},      {"UTF-8, LF", true, false, "\n"},
        {"UTF-8 with mark, CR LF", true, true, "\r\n"}, {"UTF-8 with mark, LF", true, true, "\n"},
    };
    const auto rows = [](const GridTable& grid, const std::string& caption) {
        std::string text = caption + "\n";
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < grid.ColCount(); ++col)
                text += grid.Cell(col, row) + "|";
            text += "\n";
        }
        return text;
    };
    std::string first;
    for (const Variant& v : variants) {
        test::DataTempDir dir;
        std::string bytes = v.bom ? std::string(kUtf8Bom) : std::string();
        for (const std::string& line : lines)
            bytes += (v.utf8 ? line : Lit(line)) + v.lineEnd;
        dir.Write("dates/a.evd", bytes);
        dir.Write("evdfile.ini", "a.evd\r\n");
        dir.Write("names.inf", (v.bom ? std::string(kUtf8Bom) : std::string()) +
                                   (v.utf8 ? std::string("6/6 Иван,Мария") : Lit("6/6 Иван,Мария")) + v.lineEnd);
        const AppPaths paths = AppPaths::FromAppDir(dir.Dir());
        EventStore store;
        NameDayList names;
        ASSERT_TRUE(LoadEventStore(paths, store).ok());
        ASSERT_TRUE(LoadNameDays(paths, names).ok());
        EXPECT_EQ(TotalEventCount(store), 6) << v.name;
        DisplaySettings settings;
        settings.ShowFutureEvent = true;
        GridTable grid;
        std::string all;
        all += rows(grid, ShowDayEvents(grid, store, names, settings, CivilDate{2003, 6, 8}).caption);
        const DayViewText day = ShowDayEvents(grid, store, names, settings, CivilDate{2003, 6, 6});
        all += rows(grid, day.caption);
        for (const std::string& name : day.nameDays)
            all += name + "\n";
        all += rows(grid, SearchYear(grid, store, settings, 1944).caption);
        all += rows(grid, SearchKeyword(grid, store, settings, "ёЛКА", false).caption);
        all += rows(grid, SearchKeyword(grid, store, settings, "№2", true).caption);
        if (first.empty()) {
            first = all;
            EXPECT_NE(all.find("Воскресенье «в июне» — №2"), std::string::npos) << all;
            EXPECT_NE(all.find("Иван"), std::string::npos) << all;
        }
        EXPECT_EQ(all, first) << v.name;
    }
}

} // namespace
} // namespace plevo
