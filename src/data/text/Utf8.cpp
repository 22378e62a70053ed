#include "data/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "data/text/Letters.h"

namespace plevo::utf8 {

namespace {

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The folds of the characters of two bytes (U+0080..U+07FF: Latin, Greek,
// Cyrillic, Armenian, ...), looked up instead of worked out: most text a
// search folds is of these. 0 marks a fold beyond the table's type.
const std::array<char16_t, 0x800>& TwoByteFolds()
{
    static const auto folds = [] {
        std::array<char16_t, 0x800> table{};
        for (char32_t c = 0; c < table.size(); ++c) {
            const char32_t folded = text::FoldCase(c);
            table[c] = folded <= 0xFFFF ? static_cast<char16_t>(folded) : u'\0';
        }
        return table;
    }();
    return folds;
}

// Writes the UTF-8 form of `c` at `p` and returns the end of it.
char* Encode(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

#if defined(__SSE2__)
// Bytes of `v` from `lo` to `hi`, as a mask of 0xFF bytes.
inline __m128i InRange(__m128i v, unsigned char lo, unsigned char hi)
{
    const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), shifted);
}

// Folds sixteen bytes that begin a character and hold only ASCII and the
// Cyrillic letters U+0400..U+045F (lead bytes 0xD0 and 0xD1; U+0460 and on
// have folds of their own). A..Z gain 0x20; after 0xD0, U+0410..U+041F gain
// 0x20 in their second byte, U+0400..U+040F and U+0420..U+042F become
// U+0450..U+045F and U+0440..U+044F, whose lead byte is 0xD1. Writes sixteen
// bytes at `out` and returns how many of them are final (15 when the block
// ends in a lead byte, which the next block folds), or 0 when the block holds
// anything else.
std::size_t FoldCyrillicBlock(const unsigned char* in, char* out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i d0 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xD0)));
    const __m128i d1 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xD1)));
    const __m128i continuation = InRange(v, 0x80, 0xBF);
    const __m128i lead = _mm_or_si128(d0, d1);
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    const auto leads = static_cast<unsigned>(_mm_movemask_epi8(lead));
    const auto continuations = static_cast<unsigned>(_mm_movemask_epi8(continuation));
    if ((high & ~(leads | continuations)) != 0 || continuations != ((leads << 1) & 0xFFFFu))
        return 0;
    const __m128i prev = _mm_slli_si128(v, 1); // each byte's predecessor
    const __m128i afterD0 = _mm_and_si128(continuation, _mm_cmpeq_epi8(prev, _mm_set1_epi8(static_cast<char>(0xD0))));
    const __m128i afterD1 = _mm_and_si128(continuation, _mm_cmpeq_epi8(prev, _mm_set1_epi8(static_cast<char>(0xD1))));
    if (_mm_movemask_epi8(_mm_and_si128(afterD1, InRange(v, 0xA0, 0xBF))) != 0)
        return 0;
    const __m128i toD1Low = _mm_and_si128(afterD0, InRange(v, 0x80, 0x8F));  // +0x10, lead to 0xD1
    const __m128i capitals = _mm_and_si128(afterD0, InRange(v, 0x90, 0x9F)); // +0x20
    const __m128i toD1High = _mm_and_si128(afterD0, InRange(v, 0xA0, 0xAF)); // -0x20, lead to 0xD1
    const __m128i latin = InRange(v, 'A', 'Z');                             // +0x20
    const __m128i leadUp = _mm_srli_si128(_mm_or_si128(toD1Low, toD1High), 1);
    __m128i delta = _mm_and_si128(toD1Low, _mm_set1_epi8(0x10));
    delta = _mm_or_si128(delta, _mm_and_si128(_mm_or_si128(capitals, latin), _mm_set1_epi8(0x20)));
    delta = _mm_or_si128(delta, _mm_and_si128(toD1High, _mm_set1_epi8(static_cast<char>(0xE0))));
    delta = _mm_or_si128(delta, _mm_and_si128(leadUp, _mm_set1_epi8(0x01)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi8(v, delta));
    return (leads & 0x8000u) != 0 ? 15 : 16;
}
#endif

} // namespace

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
    return 0;
}

char32_t Next(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t length = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // Bytes that are not well-formed never lead past the end.
    i = std::min(i + length, text.size());
    return c;
}

namespace {

#if defined(__SSE2__)
// The state of the steps of 64 bytes over text of ASCII and characters of
// two bytes: a lead byte carried out of the last step, whether any lead
// byte was met, and whether a step stopped at bytes of another kind.
struct TwoByteSteps {
    std::uint64_t carried = 0;
    std::uint64_t leads = 0;
    bool stopped = false;
};

// The masks of 64 bytes at `p`: the bytes of the upper half, the
// continuation bytes (0x80..0xBF, below -64 as signed bytes) and the lead
// bytes of two (0xC2..0xDF, between -63 and -32); false when the step ends
// the run (longer characters, bytes no text holds, or a continuation byte
// without its lead).
inline bool TakeStep(std::uint64_t high, std::uint64_t continuation, std::uint64_t lead, TwoByteSteps& steps)
{
    if (((high & ~(continuation | lead)) | (continuation ^ ((lead << 1) | steps.carried))) != 0) {
        steps.stopped = true;
        return false;
    }
    steps.leads |= lead;
    steps.carried = lead >> 63;
    return true;
}

// From `i`, the steps while 64 bytes remain; returns where they stopped.
std::size_t TwoByteStepsSse2(const unsigned char* p, std::size_t i, std::size_t size, TwoByteSteps& steps)
{
    TwoByteSteps state = steps; // in registers for the whole loop
    while (i + 64 <= size) {
        std::uint64_t high = 0;
        std::uint64_t continuation = 0;
        std::uint64_t lead = 0;
        const auto take = [&](std::size_t part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * part));
            const auto bits = [](__m128i m) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
            };
            high |= bits(v) << (16 * part);
            continuation |= bits(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))) << (16 * part);
            lead |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32))))
                    << (16 * part);
        };
        take(0);
        take(1);
        take(2);
        take(3);
        if (!TakeStep(high, continuation, lead, state))
            break;
        i += 64;
    }
    steps = state;
    return i;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same in two registers of 32 bytes, where the processor has them
// (asked once, at the first text).
__attribute__((target("avx2"))) std::size_t TwoByteStepsAvx2(const unsigned char* p, std::size_t i,
                                                             std::size_t size, TwoByteSteps& steps)
{
    // The state in registers for the whole loop; no lambda here, as it would
    // not take the function's target.
    TwoByteSteps state = steps;
    const __m256i belowLeads = _mm256_set1_epi8(-64);
    const __m256i belowTwoByteLeads = _mm256_set1_epi8(-63);
    const __m256i pastTwoByteLeads = _mm256_set1_epi8(-32);
    while (i + 64 <= size) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const auto mask = [](int low, int high) {
            return std::uint64_t{static_cast<std::uint32_t>(low)} | std::uint64_t{static_cast<std::uint32_t>(high)} << 32;
        };
        const std::uint64_t high = mask(_mm256_movemask_epi8(a), _mm256_movemask_epi8(b));
        const std::uint64_t continuation = mask(_mm256_movemask_epi8(_mm256_cmpgt_epi8(belowLeads, a)),
                                                _mm256_movemask_epi8(_mm256_cmpgt_epi8(belowLeads, b)));
        const std::uint64_t lead =
            mask(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpgt_epi8(a, belowTwoByteLeads),
                                                       _mm256_cmpgt_epi8(pastTwoByteLeads, a))),
                 _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpgt_epi8(b, belowTwoByteLeads),
                                                       _mm256_cmpgt_epi8(pastTwoByteLeads, b))));
        if (!TakeStep(high, continuation, lead, state))
            break;
        i += 64;
    }
    steps = state;
    return i;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
std::size_t TwoByteStepsAvx2(const unsigned char* p, std::size_t i, std::size_t size, TwoByteSteps& steps)
{
    return TwoByteStepsSse2(p, i, size, steps);
}

bool HasAvx2()
{
    return false;
}
#endif
#endif

Check ValidateSteps(std::string_view bytes, [[maybe_unused]] bool useAvx2)
{
    Check check;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        std::size_t scalarUntil = i + 1;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they hold ASCII and characters of two
        // bytes (Cyrillic, Greek, ...) only: every lead byte of two must be
        // followed by a continuation byte and every continuation byte must
        // follow one. As signed bytes a continuation byte (0x80..0xBF) is
        // below -64, a lead byte of two (0xC2..0xDF) between -63 and -32.
        // The blocks are looked at one after the other at a fixed step, so
        // that no block waits for the one before: a lead byte that ends a
        // block is carried into the next one as the bit before its first.
        unsigned carried = 0;
        unsigned leads = 0;
        // Sixty-four bytes a step while the text is long: the masks of four
        // blocks side by side, one test for all of them.
        TwoByteSteps steps;
        i = useAvx2 ? TwoByteStepsAvx2(p, i, size, steps) : TwoByteStepsSse2(p, i, size, steps);
        const bool stopped = steps.stopped;
        if (stopped)
            scalarUntil = i + 64; // longer characters, or bytes no text holds
        const std::uint64_t carried64 = steps.carried;
        const std::uint64_t leads64 = steps.leads;
        carried = static_cast<unsigned>(carried64);
        leads = leads64 != 0 ? 1u : 0u;
        while (!stopped && i + 16 <= size) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
            const auto continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
            const auto lead = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
            if (((high & ~(continuation | lead)) | (continuation ^ (((lead << 1) | carried) & 0xFFFFu))) != 0) {
                scalarUntil = i + 16; // longer characters, or bytes no text holds
                break;
            }
            leads |= lead;
            carried = lead >> 15;
            i += 16;
        }
        check.multiByte = check.multiByte || leads != 0;
        // A lead byte carried out of the last block is read again with its character.
        i -= carried;
#endif
        while (i < size && i < scalarUntil) {
            const unsigned char b0 = p[i];
            if (b0 < 0x80) {
                ++i;
                continue;
            }
            const std::size_t length = SequenceAt(bytes, i);
            if (length == 0)
                return {false, check.multiByte};
            check.multiByte = true;
            i += length;
        }
    }
    return check;
}

} // namespace

Check Validate(std::string_view bytes)
{
#if defined(__SSE2__)
    return ValidateSteps(bytes, HasAvx2());
#else
    return ValidateSteps(bytes, false);
#endif
}

namespace detail {

Check ValidateWithoutWideRegisters(std::string_view bytes)
{
    return ValidateSteps(bytes, false);
}

} // namespace detail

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
        if (count == n)
            return text.substr(0, i);
        ++count;
    }
    return text;
}

std::string_view LeadingPiece(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // Back to the lead byte of the character the cut falls in; a sequence
    // is four bytes at most, so text that is no UTF-8 there is cut where
    // it is, and one whose first character is longer than `bytes` after it.
    std::size_t end = bytes;
    for (int back = 0; back < 3 && end > 0 && IsContinuation(static_cast<unsigned char>(text[end])); ++back)
        --end;
    if (end == 0) {
        end = 1;
        while (end < text.size() && end < 4 && IsContinuation(static_cast<unsigned char>(text[end])))
            ++end;
    } else if (IsContinuation(static_cast<unsigned char>(text[end]))) {
        end = bytes;
    }
    return text.substr(0, end);
}

bool HasAtLeastChars(std::string_view text, std::size_t n)
{
    if (text.size() < n)
        return false; // a character takes at least one byte
    if (text.size() >= 4 * n)
        return true; // and at most four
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
    const auto& folds = TwoByteFolds();
    const std::size_t size = text.size();
    const std::size_t start = out.size();
    // A fold is never more than twice as long as its character (two bytes
    // may become three), so the room is made once and written directly.
    out.resize(start + 2 * size);
    char* const first = out.data() + start;
    char* p = first;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < size) {
        std::size_t oneByOneUntil = i + 1;
#if defined(__SSE2__)
        // Russian and ASCII text sixteen bytes at a time (the room for two
        // bytes per byte leaves space for the sixteen written).
        while (i + 16 <= size) {
            const std::size_t done = FoldCyrillicBlock(in + i, p);
            if (done == 0) {
                oneByOneUntil = i + 16;
                break;
            }
            i += done;
            p += done;
        }
#endif
        while (i < size && i < oneByOneUntil) {
            const unsigned char b = in[i];
            if (b < 0x80) {
                *p++ = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
                ++i;
                continue;
            }
            if (b >= 0xC0 && b < 0xE0 && i + 1 < size) {
                const char16_t folded = folds[((b & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu)];
                if (folded != 0) {
                    p = Encode(p, folded);
                    i += 2;
                    continue;
                }
            }
            p = Encode(p, text::FoldCase(Next(text, i)));
        }
    }
    out.resize(start + static_cast<std::size_t>(p - first));
}

BytesFinder::BytesFinder(std::string_view needle) : needle_(needle)
{
    shift_.fill(needle_.size());
    for (std::size_t k = 0; k + 1 < needle_.size(); ++k)
        shift_[static_cast<unsigned char>(needle_[k])] = needle_.size() - 1 - k;
}

bool BytesFinder::In(std::string_view hay) const
{
    const std::size_t n = needle_.size();
    if (n == 0)
        return true;
    if (hay.size() < n)
        return false;
    const auto last = static_cast<unsigned char>(needle_[n - 1]);
    const std::size_t end = hay.size() - n;
    std::size_t i = 0;
    while (i <= end) {
        const auto c = static_cast<unsigned char>(hay[i + n - 1]);
        if (c == last && std::memcmp(hay.data() + i, needle_.data(), n - 1) == 0)
            return true;
        i += shift_[c];
    }
    return false;
}

std::string Folded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendFolded(out, text);
    return out;
}

void AppendPrintable(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += ' ';
        } else if (b < 0x20 || b == 0x7F) {
            out += '?';
        } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += '?';
            ++i;
        } else {
            out += c;
        }
    }
}

} // namespace plevo::utf8
