#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, the text of the data core: whatever a file's encoding, its text is
// held as UTF-8 once it is read (see TextEncoding.h).
namespace plevo::utf8 {

// Appends the UTF-8 form of `c` (U+0000..U+10FFFF, not a surrogate).
void Append(std::string& out, char32_t c);

// The length of the well-formed sequence that starts at `i` (1..4), or 0 when
// none does there: a stray continuation byte, a lead byte without its
// continuation bytes (a sequence cut off by the end included), an overlong
// form, a surrogate or a value past U+10FFFF.
std::size_t SequenceAt(std::string_view bytes, std::size_t i);

// The code point of the well-formed sequence at `i`, and `i` moved past it
// (never past the end, whatever the bytes).
char32_t Next(std::string_view text, std::size_t& i);

// What a look at bytes found: whether they are well-formed UTF-8 from end to
// end, and whether they hold a character of more than one byte.
struct Check {
    bool valid = true;
    bool multiByte = false;
};
Check Validate(std::string_view bytes);
namespace detail {
// Validate without the 32-byte registers it takes where the processor has
// them: for the tests, to check both ways on one machine.
Check ValidateWithoutWideRegisters(std::string_view bytes);
} // namespace detail

// The number of characters of well-formed text.
std::size_t CountChars(std::string_view text);
// Whether well-formed text holds at least `n` characters; counts no further.
bool HasAtLeastChars(std::string_view text, std::size_t n);
// The first `n` characters of the text (all of it when it is shorter): cut
// before the lead byte of character n + 1, never inside a sequence. Reads
// no further than that byte, however long the text.
std::string_view FirstChars(std::string_view text, std::size_t n);
// The front of the text of at most `bytes` bytes (bytes > 0) that ends between
// two characters, for work on a long text piece by piece: at least one
// character, whose sequence may run a few bytes past `bytes`, unless the text
// is empty.
std::string_view LeadingPiece(std::string_view text, std::size_t bytes);

// Appends the text with every letter folded (text::FoldCase): two texts are
// equal regardless of letter case when their folded forms are equal.
void AppendFolded(std::string& out, std::string_view text);
std::string Folded(std::string_view text);

// Appends text from the data files for a place where control characters would
// act or be lost (a terminal, a notification): each shows as "?" (a tab as a
// space), the C1 controls U+0080..U+009F too.
void AppendPrintable(std::string& out, std::string_view text);

// Looks for one byte string in many texts (Horspool's search): a table of
// shifts lets a scan step ahead by up to the needle's length, where a search
// for the needle's first byte would stop at nearly every other byte of
// Cyrillic UTF-8 (every letter begins with 0xD0 or 0xD1).
class BytesFinder {
public:
    explicit BytesFinder(std::string_view needle);
    bool In(std::string_view hay) const;
    const std::string& Needle() const { return needle_; }

private:
    std::string needle_;
    std::array<std::size_t, 256> shift_{};
};

} // namespace plevo::utf8
