/*
 * Checks the text search and replacement functions and the letter functions against tables of
 * small texts, with positions counted in UTF-16 units. U16 turns the UTF-8 literals of the tables
 * into the text to be searched, and kNone marks a row where nothing is to be found. Replace All is
 * tested twice over: by tables with fixed results, and by random texts on which the planned single
 * pass must agree with ReplaceStepByStep, a slow model that replaces one occurrence at a time. The
 * model keeps the place each unit had at the start, so it can tell old text from inserted text.
 */
#include <gtest/gtest.h>

#include "data/text/CaseProbes.h"
#include "data/text/Letters.h"
#include "data/text/TextSearch.h"

#include <random>
#include <string>
#include <vector>

namespace plevo::text {
namespace {

// UTF-8 literals of the tables as the UTF-16 text the editor searches.
std::u16string U16(std::string_view utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte alone decides how many bytes are read after it, so the literal must be
        // well-formed UTF-8. The cast keeps bytes from 0x80 up from turning negative where char is
        // signed, which would send them down the one-byte path.
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. For к, the bytes D0 BA, 0xD0 gives 0x10, and the loop then makes
        // 0x10 << 6 | 0x3A = 0x43A.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(extra) + 1;
        // Characters above 0xFFFF take two units, a surrogate pair. U+10400 leaves 0x400 after the
        // subtraction, so the units are 0xD801 and 0xDC00. Positions behind such a letter move by
        // two.
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Serves both kinds of result: FindForward returns this value itself, while the empty optionals of
// FindNext and ReplaceTarget are turned into it by value_or, so that one table column can hold
// either outcome.
constexpr std::size_t kNone = kNotFound;

TEST(TextSearch, FindNextStartsBehindTheSelectionOrAtTheTopAndNeverWraps)
{
    // The line break counts as one unit, so the two occurrences start at 0 and 10 and the text is
    // 14 units long.
    const std::u16string text = U16("кот и\nещё кот.");
    struct Case {
        // A selection is a start and a length, not a start and an end. {0, 3} ends at 3, so the
        // search goes on from there and meets the word at 10; {12, 2} ends at 14, the end of the
        // text, where nothing is left. With length 0 the start plays no part.
        const char* name;
        Selection selection;
        std::size_t found;
    } const cases[] = {
        {"nothing selected: from the top", {0, 0}, 0},
        {"caret in the middle, nothing selected: still from the top", {8, 0}, 0},
        {"first occurrence selected: the second", {0, 3}, 10},
        {"last occurrence selected: none, no wrap", {10, 3}, kNone},
        {"a selection over the end of the text", {12, 2}, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::size_t> at = FindNext(text, U16("кот"), c.selection, {});
        EXPECT_EQ(at.value_or(kNone), c.found);
    }
    EXPECT_FALSE(FindNext(u"", u"к", {}, {})) << "an empty text holds nothing";
}

TEST(TextSearch, LetterCaseAndWholeWord)
{
    // The first option is match case and the second whole word, so {false, true} asks for whole
    // words in any case. In the first text the word stands at 0, 9 and 16: a letter follows it at
    // 0 and an underscore at 9, which leaves 16. A boundary is asked for only at an edge of the
    // sought text that is itself a word character.
    struct Case {
        const char* name;
        const char* text;
        const char* what;
        SearchOptions options;
        std::size_t found;
    } const cases[] = {
        {"inside a longer word, any case", "Котлета, КОТ_1, кот", "кот", {}, 0},
        {"whole word passes over Котлета and КОТ_1", "Котлета, КОТ_1, кот", "кот", {false, true}, 16},
        {"match case passes over Кот and КОТ", "Котлета, КОТ_1, кот", "кот", {true, false}, 16},
        {"match case, nothing in that case", "Котлета, КОТ_1, кот", "КоТ", {true, false}, kNone},
        {"Ё and ё are one letter without match case", "ЁЛКА", "ёлка", {}, 0},
        {"Ukrainian Ґ", "Ґанок", "ґАНОК", {}, 0},
        {"Kazakh Ә and Қ", "ҚАЗАҚ ӘНІ", "қазақ әні", {}, 0},
        {"Greek, final sigma as sigma", "ΟΔΟΣ", "οδος", {}, 0},
        {"Latin letters", "Hello", "hELLO", {}, 0},
        {"whole word: a blank at the edge joins no word", "1/1 !Новый год", " год", {false, true}, 10},
        {"whole word: a mark at the edge", "7/1 !Рождество!", "Рождество!", {false, true}, 5},
        {"whole word: word characters at the edge need a boundary", "1/1 !Новый год", "овый", {false, true}, kNone},
        {"whole word: digits belong to the word", "кот1 кот", "кот", {false, true}, 5},
        {"whole word: a no-break space ends a word", "кот\u00A0пёс", "кот", {false, true}, 0},
        {"whole word: a dash ends a word", "пёс—кот", "кот", {false, true}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindForward(U16(c.text), U16(c.what), 0, c.options), c.found);
    }
}

// Every script's letters fold, those of two UTF-16 units too, and the
// positions found are those of the text as it stands.
TEST(TextSearch, WordsOfEveryScriptAreFoundInTheOtherCase)
{
    for (const test::CaseProbe& probe : test::kCaseProbes) {
        SCOPED_TRACE(probe.script);
        const std::u16string capitals = U16(probe.capitals);
        const std::u16string smalls = U16(probe.smalls);
        const std::u16string text = u"1/1 %" + capitals + u" и " + smalls;
        // Five units stand before the capitals and three between the two words. The size is taken
        // in units, not letters, so the sum also holds for scripts whose letters are surrogate
        // pairs.
        const std::size_t second = 5 + capitals.size() + 3;
        EXPECT_EQ(FindForward(text, smalls, 0, {}), 5u);
        // A start of 6 lies one unit behind the first occurrence at 5, so only the second one can
        // be found whole.
        EXPECT_EQ(FindForward(text, capitals, 6, {}), second);
        EXPECT_EQ(FindForward(text, smalls, 0, {true, false}), second) << "match case";
        EXPECT_EQ(FindForward(text, capitals, 6, {true, false}), kNone) << "match case";
    }
    // The small form of U+10400 is U+10428, while the text sought here is U+10429. Both begin with
    // the unit 0xD801, so a comparison that looked at the first unit alone would take them for
    // equal.
    EXPECT_EQ(FindForward(U16("𐐀"), U16("𐐩"), 0, {}), kNone) << "the next letter of Deseret, one unit apart";
}

TEST(TextSearch, AnOccurrenceMustLieWhollyInsideTheRange)
{
    // The occurrences lie at 0 to 3 and 4 to 7, ends not included. A range end of 7 therefore
    // still admits the second, while an end of 2 cuts through the first.
    const std::u16string text = U16("абв абв");
    EXPECT_EQ(FindForward(text, U16("абв"), 1, {}), 4u);
    EXPECT_EQ(FindForward(text, U16("абв"), 0, {}, 2), kNone) << "crosses the end of the range";
    EXPECT_EQ(FindForward(text, U16("абв"), 4, {}, 7), 4u);
    EXPECT_EQ(FindForward(text, U16("абв"), 5, {}), kNone);
    EXPECT_EQ(FindForward(text, U16("абв"), 99, {}), kNone) << "a start behind the text";
}

TEST(TextSearch, ReplaceTargetIsTheExactSelectionOrTheNextOccurrence)
{
    // The word stands at 0, 6 and 11. A selection counts as the target only if it equals the find
    // text letter for letter, although the search behind it ignores case: {0, 3} holds КОТ, so the
    // target is the next occurrence at 6.
    const std::u16string text = U16("КОТ и кот, кот");
    struct Case {
        const char* name;
        Selection selection;
        std::size_t target;
    } const cases[] = {
        {"nothing selected: the first occurrence in any case", {0, 0}, 0},
        {"the selection is the find text exactly", {6, 3}, 6},
        {"selected in other letter case: the next one behind it", {0, 3}, 6},
        {"an arbitrary selection: the next one behind it", {4, 2}, 6},
        {"behind the last occurrence: none", {13, 1}, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceTarget(text, U16("кот"), c.selection).value_or(kNone), c.target);
    }
}

// Replace All as the editor runs it: plan, then replace.
struct Replaced {
    std::u16string text;
    std::size_t count = 0;
    std::size_t caret = 0;
};

// Gives no value when the plan has no target, which keeps "nothing to do" apart from a replacement
// that happens to leave the text equal. The selection only takes part in the planning.
std::optional<Replaced> ReplaceAll(std::u16string_view text, std::u16string_view find, std::u16string_view replace,
                                   Selection selection)
{
    const std::optional<ReplaceAllPlan> plan = PlanReplaceAll(text, find, replace, selection);
    if (!plan)
        return std::nullopt;
    // The plan holds only where occurrences start, so the length of the find text has to be handed
    // over again. It must be the text the plan was made for, or the wrong number of units would be
    // cut out.
    return Replaced{ApplyReplaceAll(text, *plan, find.size(), replace), plan->positions.size(), plan->caret};
}

TEST(TextSearch, ReplaceAllReplacesEveryOccurrenceOfTheTextAsItWas)
{
    // The caret expected is the end of the replacement made last, in the new text. With пёс
    // selected in "кот пёс кот" the occurrence at 8 goes first and the one at 0 last, so the caret
    // is 3 and not 11.
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        const char* replace;
        Selection selection;
        const char* result;
        std::size_t count;
        std::size_t caret;
    } const cases[] = {
        {"one letter three times", "а б а\nв а", "а", "я", {}, "я б я\nв я", 3, 9},
        {"a swap leaves the new pairs alone", "ааааабббббб", "аб", "ба", {}, "аааабаббббб", 1, 6},
        {"a swap in two words", "аабб ааабббб", "аб", "ба", {}, "абаб аабаббб", 2, 9},
        {"a name by a longer name", "Иван и Иван Иванович", "Иван", "Иванов", {}, "Иванов и Иванов Ивановович", 3, 22},
        {"a letter by its capital", "банан", "а", "А", {}, "бАнАн", 2, 4},
        {"a text doubled", "аа", "а", "аа", {}, "аааа", 2, 4},
        {"text joined by a replacement is not searched", "ааб", "аб", "б", {}, "аб", 1, 2},
        {"overlapping occurrences: left to right, none twice", "аааа", "аа", "б", {}, "бб", 2, 2},
        {"any letter case", "ИВАН иван Иван", "иван", "Пётр", {}, "Пётр Пётр Пётр", 3, 14},
        {"deleting", "к-о-т", "-", "", {}, "кот", 2, 2},
        {"behind the selection first, then from the top", "кот пёс кот", "кот", "кит", {4, 3}, "кит пёс кит", 2, 3},
        {"the selection is the find text", "кот кот", "кот", "кит", {4, 3}, "кит кит", 2, 3},
        {"the target alone", "пёс кот", "кот", "кит", {0, 3}, "пёс кит", 1, 7},
        {"an occurrence overlapping the target stays", "абаба", "аба", "х", {2, 3}, "абх", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text = U16(c.text);
        const std::optional<Replaced> r = ReplaceAll(text, U16(c.find), U16(c.replace), c.selection);
        // The lines below read through the optional, so a missing result has to end the test here.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text, U16(c.result));
        EXPECT_EQ(r->count, c.count);
        EXPECT_EQ(r->caret, c.caret);
    }
}

TEST(TextSearch, ReplaceAllWithNoTargetChangesNothing)
{
    EXPECT_FALSE(ReplaceAll(u"", u"к", u"я", {}));
    // The word at 0 stays although Replace All goes back to the top after its first replacement:
    // that first target has to be the selection or lie behind it, and without one there is nothing
    // to go on from.
    EXPECT_FALSE(ReplaceAll(U16("кот пёс"), U16("кот"), U16("кит"), {4, 3})) << "a selection behind the last occurrence";
    EXPECT_FALSE(ReplaceAll(U16("кот"), U16("пёс"), U16("кит"), {}));
}

TEST(TextSearch, ReplaceAllPlansThePositionsInTheTextAsItWasInOrder)
{
    // The word stands at 0, 5 and 11, and {5, 3} selects the middle one. One at a time the
    // replacements would go 5, 0, 11; the plan has to list them by position instead.
    const std::u16string text = U16("кот, кот и кот");
    const std::optional<ReplaceAllPlan> plan = PlanReplaceAll(text, U16("кот"), U16("пёс"), {5, 3});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->positions, (std::vector<std::size_t>{0, 5, 11})) << "the target amid the rest, ascending";
}

TEST(TextSearch, SmallestEditChangesOnlyWhatDiffers)
{
    // The shared start is measured first, and the shared end may use only what it leaves over.
    // From аа to ааа the start takes both letters of the old text, so nothing remains for the end
    // and one а is inserted at 2. Equal texts are all shared start, hence the offset 3 for кот.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        std::size_t offset;
        std::size_t removed;
        const char* inserted;
    } const cases[] = {
        {"a longer name: only the ending is inserted", "Иван", "Иванов", 4, 0, "ов"},
        {"a letter inside", "кот", "кит", 1, 1, "и"},
        {"the same text: nothing", "кот", "кот", 3, 0, ""},
        {"deleted whole", "кот", "", 0, 3, ""},
        {"inserted whole", "", "кот", 0, 0, "кот"},
        {"other letter case", "Иван", "ИВАН", 1, 3, "ВАН"},
        {"a shared start and end meet", "аба", "аа", 1, 1, ""},
        {"a repeated letter is not shared twice", "аа", "ааа", 2, 0, "а"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string from = U16(c.from);
        const std::u16string to = U16(c.to);
        const SmallestEdit edit = SmallestEditOf(from, to);
        EXPECT_EQ(edit.offset, c.offset);
        EXPECT_EQ(edit.removed, c.removed);
        EXPECT_EQ(std::u16string(edit.inserted), U16(c.inserted));
        // Carrying out the edit checks the three values together: whatever the table says, they
        // must turn the one text into the other.
        std::u16string applied = from;
        applied.replace(edit.offset, edit.removed, edit.inserted);
        EXPECT_EQ(applied, to);
    }
}

// Replace All as a person would do it with Replace, one occurrence after the
// other, searching again from the top after each, where only text that stood
// together in the text as it was can make an occurrence: neither inserted text
// nor text brought together by a replacement counts.
struct StepByStep {
    std::u16string text;
    std::size_t count = 0;
    std::size_t caret = 0;
};

// Comparing single units is enough for the model, since the letters it is given, а, А and б, take
// one unit each.
bool FoldEqual(char16_t a, char16_t b)
{
    return FoldCase(a) == FoldCase(b);
}

// The find text must not be empty: it would occur at every position and the loop would not end.
// Otherwise each round uses up units of the first text, so the rounds run out. The start of a
// non-empty selection may not lie behind the text, or substr throws.
StepByStep ReplaceStepByStep(std::u16string text, const std::u16string& find, const std::u16string& replace, Selection sel)
{
    constexpr std::ptrdiff_t kInserted = -1;
    std::vector<std::ptrdiff_t> origin(text.size()); // each unit's place in the text as it was
    for (std::size_t i = 0; i < origin.size(); ++i)
        origin[i] = std::ptrdiff_t(i);
    StepByStep out;
    // The caller sees to it that the whole find text fits behind this position. The places must
    // rise by one from unit to unit. Deleting аб from аабб leaves аб with the places 0 and 3, and
    // as 3 is not 0 + 1 this is no occurrence.
    const auto occursAt = [&](std::size_t at) {
        for (std::size_t i = 0; i < find.size(); ++i) {
            if (origin[at + i] == kInserted || origin[at + i] != origin[at] + std::ptrdiff_t(i)
                || !FoldEqual(text[at + i], find[i]))
                return false;
        }
        return true;
    };
    for (;;) {
        std::size_t at = kNone;
        // Can hold in the first round only, because each replacement leaves a selection of length
        // 0. The comparison is exact, as for ReplaceTarget, while occursAt ignores letter case.
        if (sel.length > 0 && text.substr(sel.start, sel.length) == find) {
            at = sel.start;
        } else {
            // In the first round the search starts behind the selection, and finding nothing there
            // ends the whole run with a count of 0. Later rounds start at 0 and so reach the
            // occurrences in front of the selection too.
            const std::size_t from = sel.length > 0 ? sel.start + sel.length : 0;
            for (std::size_t p = from; p + find.size() <= text.size() && at == kNone; ++p)
                at = occursAt(p) ? p : kNone;
            if (at == kNone)
                break;
        }
        text.replace(at, find.size(), replace);
        // The places must change in step with the text, as occursAt reads both at the same index.
        // The inserted units all get the mark that bars them from any later occurrence.
        origin.erase(origin.begin() + std::ptrdiff_t(at), origin.begin() + std::ptrdiff_t(at + find.size()));
        origin.insert(origin.begin() + std::ptrdiff_t(at), replace.size(), kInserted);
        sel = {at + replace.size(), 0};
        out.caret = sel.start;
        ++out.count;
    }
    out.text = std::move(text);
    return out;
}

TEST(TextSearch, ReplaceAllInOnePassEqualsReplacingOneOccurrenceAfterTheOther)
{
    // The fixed seed makes a failing round come back on the next run. With three letters, two of
    // them equal but for case, short texts are full of overlapping and touching occurrences.
    std::mt19937 random(20240611);
    const std::u16string alphabet = U16("аАб");
    const auto word = [&](std::size_t minLength, std::size_t maxLength) {
        std::u16string w(std::uniform_int_distribution<std::size_t>(minLength, maxLength)(random), u' ');
        for (char16_t& c : w)
            c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        return w;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::u16string text = word(0, 12);
        // At least one letter to find, as the model needs; the text and the replacement may be
        // empty, which brings in empty texts and deletions.
        const std::u16string find = word(1, 3);
        const std::u16string replace = word(0, 3);
        const std::size_t start = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        // Drawn from what is left behind the start, so the selection stays inside the text, and it
        // may be empty or reach to the end.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, text.size() - start)(random);
        const Selection sel{start, length};
        const StepByStep expected = ReplaceStepByStep(text, find, replace, sel);
        const std::optional<Replaced> r = ReplaceAll(text, find, replace, sel);
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << ::testing::PrintToString(text) << " "
                                          << ::testing::PrintToString(find) << " -> " << ::testing::PrintToString(replace)
                                          << ", selection " << start << "+" << length);
        // The single pass reports no target by an empty optional, the model by a count of 0; the
        // two must coincide before the results can be compared.
        ASSERT_EQ(r.has_value(), expected.count > 0) << round;
        if (!r)
            continue;
        ASSERT_EQ(r->text, expected.text) << round;
        ASSERT_EQ(r->count, expected.count) << round;
        ASSERT_EQ(r->caret, expected.caret) << round;
    }
}

TEST(Letters, FoldCaseAndWordCharacters)
{
    // Folding is more than making letters small: ς is small already, yet becomes σ so that both
    // forms of sigma meet, and the micro sign becomes the Greek letter. The multiplication sign
    // stands amid the Latin-1 capitals, where a plain shift by 32 would turn it into the division
    // sign. Characters without case must come back unchanged.
    struct Case {
        const char* name;
        char32_t c;
        char32_t folded;
        bool word;
    } const cases[] = {
        {"Latin capital", U'Q', U'q', true},
        {"digit", U'7', U'7', true},
        {"underscore", U'_', U'_', true},
        {"blank", U' ', U' ', false},
        {"Cyrillic capital", U'Я', U'я', true},
        {"Ё", U'Ё', U'ё', true},
        {"Serbian Ђ", U'Ђ', U'ђ', true},
        {"Ukrainian Ґ", U'Ґ', U'ґ', true},
        {"Kazakh Ә", U'Ә', U'ә', true},
        {"Kazakh Ү", U'Ү', U'ү', true},
        {"Greek Ω", U'Ω', U'ω', true},
        {"final sigma", U'ς', U'σ', true},
        {"micro sign as Greek mu", U'µ', U'μ', true},
        {"Latin-1 À", U'À', U'à', true},
        {"multiplication sign", U'×', U'×', false},
        {"no-break space", 0x00A0, 0x00A0, false},
        {"em dash", U'—', U'—', false},
        {"guillemet", U'«', U'«', false},
        {"numero sign", U'№', U'№', false},
        {"euro sign", U'€', U'€', false},
        {"combining acute", 0x0301, 0x0301, false},
        {"CJK ideograph", U'日', U'日', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FoldCase(c.c), c.folded);
        EXPECT_EQ(IsWordChar(c.c), c.word);
    }
}

} // namespace
} // namespace plevo::text
