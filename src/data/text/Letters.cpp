#include "data/text/Letters.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace plevo::text {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Unicode's simple case folding: every character that folds, with the one it
// folds to, in order of code point (status C and S of CaseFolding.txt).
struct Folding {
    char32_t from;
    char32_t to;
};
constexpr Folding kFoldings[] = {
#include "CaseFoldingTable.inc"
};

// The foldings looked up in two steps, in blocks of 128 code points: a block
// that holds a folding has a row of its own of what each code point adds to
// fold; every other block shares row 0, all zeros.
constexpr unsigned kBlockBits = 7;
constexpr char32_t kBlockSize = char32_t{1} << kBlockBits;
constexpr char32_t kCodePoints = 0x110000;
constexpr std::size_t kBlocks = kCodePoints >> kBlockBits;

constexpr std::size_t CountRows()
{
    std::array<bool, kBlocks> folds{};
    std::size_t rows = 1;
    for (const Folding& f : kFoldings) {
        if (!folds[f.from >> kBlockBits])
            ++rows;
        folds[f.from >> kBlockBits] = true;
    }
    return rows;
}

struct FoldingTable {
    std::array<std::uint8_t, kBlocks> row{};
    std::array<std::array<std::int32_t, kBlockSize>, CountRows()> add{};
};

constexpr FoldingTable MakeFoldingTable()
{
    FoldingTable table;
    std::size_t rows = 1;
    for (const Folding& f : kFoldings) {
        std::uint8_t& row = table.row[f.from >> kBlockBits];
        if (row == 0)
            row = static_cast<std::uint8_t>(rows++);
        table.add[row][f.from % kBlockSize] = static_cast<std::int32_t>(f.to) - static_cast<std::int32_t>(f.from);
    }
    return table;
}

static_assert(CountRows() <= 256, "a row number is one byte");
constexpr FoldingTable kFoldingTable = MakeFoldingTable();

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
    if (c >= kCodePoints)
        return c;
    const std::int32_t add = kFoldingTable.add[kFoldingTable.row[c >> kBlockBits]][c % kBlockSize];
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + add);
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
