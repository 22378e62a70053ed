#include "data/text/Letters.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace plevo::text {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

bool Even(char32_t c)
{
    return c % 2 == 0;
}

// Blocks where capital and small letter alternate: the capital at an even
// code point (or odd where `capitalOdd`), its small letter right behind it.
struct PairedBlock {
    char32_t first;
    char32_t last;
    bool capitalOdd;
};

constexpr PairedBlock kPairedBlocks[] = {
    {0x0100, 0x012F, false}, // Latin Extended-A: Ā ā .. Į į
    {0x0132, 0x0137, false}, // Ĳ .. ķ
    {0x0139, 0x0148, true},  // Ĺ .. ň
    {0x014A, 0x0177, false}, // Ŋ .. ŷ
    {0x0179, 0x017E, true},  // Ź .. ž
    {0x03D8, 0x03EF, false}, // archaic Greek and Coptic letters
    {0x0460, 0x0481, false}, // historic Cyrillic: Ѡ .. ҁ
    {0x048A, 0x04BF, false}, // Cyrillic of other languages: Ҋ .. ҿ (Kazakh Ғ Қ Ң Ү Ұ Һ)
    {0x04C1, 0x04CE, true},  // Ӂ .. ӎ
    {0x04D0, 0x052F, false}, // Ӑ .. ԯ (Kazakh Ә, Ө)
    {0x1E00, 0x1E95, false}, // Latin Extended Additional: Ḁ .. ẕ
    {0x1EA0, 0x1EFF, false}, // Ạ .. ỿ (Vietnamese)
};

char32_t FoldOutsideAscii(char32_t c)
{
    if (c == 0x00B5)
        return 0x03BC; // the micro sign folds to the Greek small mu
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return c + 0x20;
    if (c == 0x0178)
        return 0x00FF;
    if (c == 0x017F)
        return U's';
    if (c == 0x0386)
        return 0x03AC;
    if (c >= 0x0388 && c <= 0x038A)
        return c + 0x25;
    if (c == 0x038C)
        return 0x03CC;
    if (c == 0x038E || c == 0x038F)
        return c + 0x3F;
    if ((c >= 0x0391 && c <= 0x03A1) || (c >= 0x03A3 && c <= 0x03AB))
        return c + 0x20;
    if (c == 0x03C2)
        return 0x03C3; // final sigma
    if (c >= 0x03CF && c <= 0x03FF) {
        // Greek letter variants fold to the letters they stand for.
        switch (c) {
        case 0x03CF: return 0x03D7;
        case 0x03D0: return 0x03B2;
        case 0x03D1: return 0x03B8;
        case 0x03D5: return 0x03C6;
        case 0x03D6: return 0x03C0;
        case 0x03F0: return 0x03BA;
        case 0x03F1: return 0x03C1;
        case 0x03F4: return 0x03B8;
        case 0x03F5: return 0x03B5;
        case 0x03F7: return 0x03F8;
        case 0x03F9: return 0x03F2;
        case 0x03FA: return 0x03FB;
        case 0x03FD: case 0x03FE: case 0x03FF: return c - 0x0082;
        default: break;
        }
    }
    if (c == 0x0370 || c == 0x0372 || c == 0x0376)
        return c + 1;
    if (c == 0x037F)
        return 0x03F3;
    if (c == 0x0345)
        return 0x03B9; // the combining iota subscript
    if (c == 0x1E9B)
        return 0x1E61;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50; // Ѐ Ё Ђ .. Џ
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20; // А .. Я
    if (c == 0x04C0)
        return 0x04CF;
    if (c >= 0x0531 && c <= 0x0556)
        return c + 0x30; // Armenian
    if (c == 0x1E9E)
        return 0x00DF; // capital sharp s
    if (c >= 0x24B6 && c <= 0x24CF)
        return c + 0x1A; // circled Latin letters
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 0x20; // full-width Latin
    for (const PairedBlock& block : kPairedBlocks) {
        if (c >= block.first && c <= block.last)
            return Even(c) != block.capitalOdd ? c + 1 : c;
    }
    return c;
}

// Characters from U+0080 on that are no letter or digit, in order. Scripts
// not named here count their characters as word characters.
constexpr Range kNonWord[] = {
    {0x0080, 0x00A9}, // C1 controls, no-break space, ¡ .. ©
    {0x00AB, 0x00B1}, // « .. ±
    {0x00B4, 0x00B4}, // acute accent
    {0x00B6, 0x00B8}, // ¶ · ¸
    {0x00BB, 0x00BB}, // »
    {0x00BF, 0x00BF}, // ¿
    {0x00D7, 0x00D7}, // ×
    {0x00F7, 0x00F7}, // ÷
    {0x02C2, 0x02C5}, // modifier symbols
    {0x02D2, 0x02DF},
    {0x02E5, 0x02EB},
    {0x02ED, 0x02ED},
    {0x02EF, 0x036F}, // modifier symbols, combining marks
    {0x0375, 0x0375}, // Greek numeral signs and punctuation
    {0x037E, 0x037E},
    {0x0384, 0x0385},
    {0x0387, 0x0387},
    {0x03F6, 0x03F6},
    {0x0482, 0x0489}, // Cyrillic thousands sign, combining marks
    {0x055A, 0x055F}, // Armenian punctuation
    {0x0589, 0x058A},
    {0x058D, 0x058F},
    {0x2000, 0x206F}, // blanks, dashes, quotation marks, … ‰ † •
    {0x20A0, 0x214F}, // currency (€), combining marks for symbols, letterlike symbols (№ ™)
    {0x2190, 0x245F}, // arrows, mathematical and technical symbols
    {0x249C, 0x24E9}, // parenthesized and circled letters (the circled and full-stop digits are numbers)
    {0x2500, 0x2775}, // box drawing, shapes, symbols, dingbats
    {0x2794, 0x2BFF}, // dingbats, arrows, mathematical symbols (the dingbat circled digits are numbers)
    {0x2E00, 0x2E7F}, // supplemental punctuation
    {0x3000, 0x3004}, // ideographic space and punctuation
    {0x3008, 0x3020},
    {0x302A, 0x3030},
    {0xD800, 0xF8FF}, // surrogate halves, private use
    {0xFE00, 0xFE0F}, // variation selectors
    {0xFE10, 0xFE6F}, // vertical forms, half marks, small forms
    {0xFEFF, 0xFEFF}, // byte-order mark
    {0xFF00, 0xFF0F}, // full-width punctuation
    {0xFF1A, 0xFF20},
    {0xFF3B, 0xFF40},
    {0xFF5B, 0xFF65},
    {0xFFE0, 0xFFEF}, // full-width signs and symbols
    {0xFFF0, 0xFFFF}, // specials
};

} // namespace

char32_t FoldCase(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    return FoldOutsideAscii(c);
}

bool IsWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_';
    const auto* after = std::upper_bound(std::begin(kNonWord), std::end(kNonWord), c,
                                         [](char32_t value, const Range& r) { return value < r.first; });
    return after == std::begin(kNonWord) || c > std::prev(after)->last;
}

} // namespace plevo::text
