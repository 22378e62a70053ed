/*
 * Encodes, decodes, checks, counts and case-folds UTF-8 held in byte strings. Validate walks the
 * bytes with SequenceAt, which is strict about form. Next and the counting functions look only at
 * lead or continuation bits, so their results are true characters only for well-formed text.
 * Folding decodes with Next and encodes again with Append.
 */
#include "data/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/Letters.h"

namespace plevo::utf8 {

namespace {

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

// The value is not checked: a surrogate would come out as three bytes, so the caller must pass a
// valid code point. U+044F gives 0xC0 | 0x11 and 0x80 | 0x0F, the bytes D1 8F.
void Append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Returns the length of the well-formed sequence at `i`, or 0 if it is malformed or cut off by the
// end. `i` must lie inside `bytes`, as the first byte is read unconditionally.
std::size_t SequenceAt(std::string_view bytes, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80)
        return 1;
    const std::size_t left = bytes.size() - i;
    // The ranges of the second byte rule out overlong forms, surrogates and
    // values past U+10FFFF (the table of well-formed sequences of Unicode).
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return left >= 2 && IsContinuation(at(i + 1)) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3)
            return 0;
        const unsigned char b1 = at(i + 1);
        const bool second = b0 == 0xE0 ? (b1 >= 0xA0 && b1 <= 0xBF)
                          : b0 == 0xED ? (b1 >= 0x80 && b1 <= 0x9F)
                                       : IsContinuation(b1);
        return second && IsContinuation(at(i + 2)) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4)
            return 0;
        const unsigned char b1 = at(i + 1);
        const bool second = b0 == 0xF0 ? (b1 >= 0x90 && b1 <= 0xBF)
                          : b0 == 0xF4 ? (b1 >= 0x80 && b1 <= 0x8F)
                                       : IsContinuation(b1);
        return second && IsContinuation(at(i + 2)) && IsContinuation(at(i + 3)) ? 4 : 0;
    }
    // Left over are stray continuation bytes, C0 and C1, and F5 to FF, none of which can begin a
    // sequence.
    return 0;
}

// Needs `i` inside the text and moves it on by at least one byte, so a loop over the text ends
// even on malformed input.
char32_t Next(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t length = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    // The shift leaves the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. D1 8F gives 0x11, then 0x11 << 6 | 0x0F = 0x44F.
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // Bytes that are not well-formed never lead past the end.
    i = std::min(i + length, text.size());
    return c;
}

Check Validate(std::string_view bytes)
{
    Check check;
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        // Runs of ASCII eight bytes at a time: most of an event file.
        while (i + 8 <= size) {
            std::uint64_t word;
            // memcpy because the position may not be aligned for a 64-bit read. The mask tests the
            // top bit of every byte, so byte order does not matter.
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const std::size_t length = SequenceAt(bytes, i);
        // Here multiByte covers only the sequences before the malformed one.
        if (length == 0)
            return {false, check.multiByte};
        check.multiByte = check.multiByte || length > 1;
        i += length;
    }
    return check;
}

std::size_t CountChars(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

std::string_view FirstChars(std::string_view text, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(text[i])))
            continue;
        // The cut falls on the first byte of character n + 1, so no sequence is split: two-byte
        // letters with n = 1 are cut at byte 2. A shorter text is returned whole.
        if (count == n)
            return text.substr(0, i);
        ++count;
    }
    return text;
}

bool HasAtLeastChars(std::string_view text, std::size_t n)
{
    if (text.size() < n)
        return false; // a character takes at least one byte
    if (text.size() >= 4 * n)
        return true; // and at most four
    // Only lengths from n to 4n - 1 bytes get here, for n = 5 that is 5 to 19, so the count stays
    // short however long the text is.
    std::size_t count = 0;
    for (const char c : text) {
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
        if (count >= n)
            return true;
    }
    return false;
}

void AppendFolded(std::string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b));
            ++i;
            continue;
        }
        Append(out, text::FoldCase(Next(text, i)));
    }
}

std::string Folded(std::string_view text)
{
    std::string out;
    // Only a first guess: a folded letter may take a different number of bytes, and the string
    // grows if needed.
    out.reserve(text.size());
    AppendFolded(out, text);
    return out;
}

} // namespace plevo::utf8
