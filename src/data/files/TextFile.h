#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/files/FileResult.h"
#include "data/text/TextEncoding.h"

namespace plevo {

// The line-break rules of every text file the program reads, in one place:
// CR LF, a lone CR and a lone LF each end a line (so LF CR is two breaks), and
// a final line break adds no empty line. In event files a Ctrl+Z ends the
// data: nothing after it is read.
inline constexpr char kEndOfData = '\x1A';

inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

#if defined(__SSE2__)
namespace detail {
// Bit i of `cr` (`lf`): byte i of the 64 at `p` is a CR (an LF). Written out
// for the four blocks of sixteen, each loaded once.
inline void LineBreakMasks64(const char* p, std::uint64_t& cr, std::uint64_t& lf)
{
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const auto bits = [](__m128i matches) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)));
    };
    cr = bits(_mm_cmpeq_epi8(a, crs)) | bits(_mm_cmpeq_epi8(b, crs)) << 16 | bits(_mm_cmpeq_epi8(c, crs)) << 32 |
         bits(_mm_cmpeq_epi8(d, crs)) << 48;
    lf = bits(_mm_cmpeq_epi8(a, lfs)) | bits(_mm_cmpeq_epi8(b, lfs)) << 16 | bits(_mm_cmpeq_epi8(c, lfs)) << 32 |
         bits(_mm_cmpeq_epi8(d, lfs)) << 48;
}
} // namespace detail
#endif

// Hands `onLine` every line of `data` by the rules above (Ctrl+Z is a plain
// byte here). Lines are short, so where the processor allows it 64 bytes are
// looked at in one step: a bit mask holds every line break among them, the
// LF of a CR LF left out, and the lines are taken from it one by one.
template <class OnLine>
void ForEachWholeFileLine(std::string_view data, OnLine&& onLine)
{
    const char* const base = data.data();
    const std::size_t size = data.size();
    std::size_t start = 0; // where the current line begins
    std::size_t block = 0;
#if defined(__SSE2__)
    std::uint64_t crBefore = 0; // 1 when the byte before the block is a CR
    for (; block + 64 <= size; block += 64) {
        std::uint64_t cr;
        std::uint64_t lf;
        detail::LineBreakMasks64(base + block, cr, lf);
        const std::uint64_t lfOfCrLf = lf & ((cr << 1) | crBefore);
        std::uint64_t breaks = cr | (lf & ~lfOfCrLf);
        // The LF that may follow a CR in the last byte is the next block's first.
        const std::uint64_t lfAfter = block + 64 < size && base[block + 64] == '\n' ? 1 : 0;
        const std::uint64_t skips = (lfOfCrLf >> 1) | (((cr >> 63) & lfAfter) << 63);
        crBefore = cr >> 63;
        while (breaks != 0) {
            const auto k = static_cast<unsigned>(__builtin_ctzll(breaks));
            breaks &= breaks - 1;
            const std::size_t at = block + k;
            onLine(std::string_view(base + start, at - start));
            // Past the break, and past the LF of a CR LF.
            start = at + 1 + static_cast<std::size_t>((skips >> k) & 1u);
        }
    }
#endif
    for (std::size_t i = std::max(block, start); i < size; i = std::max(i + 1, start)) {
        if (IsLineBreak(base[i])) {
            onLine(std::string_view(base + start, i - start));
            start = base[i] == '\r' && i + 1 < size && base[i + 1] == '\n' ? i + 2 : i + 1;
        }
    }
    if (start < size)
        onLine(std::string_view(base + start, size - start));
}

// The data of an event file: everything before its first Ctrl+Z.
inline std::string_view BeforeEndOfData(std::string_view data)
{
    return data.substr(0, data.find(kEndOfData));
}

// The lines of an event file's bytes: the rules above, up to the Ctrl+Z.
template <class OnLine>
void ForEachTextLine(std::string_view data, OnLine&& onLine)
{
    ForEachWholeFileLine(BeforeEndOfData(data), onLine);
}

// The text with every line break as one LF, as a text control holds it; a
// final break stays.
std::string WithLfBreaks(std::string_view text);
// Text whose lines end in LF, with CR LF after each line instead, as the data
// files are written.
std::string WithCrLfBreaks(std::string_view lfText);
// Joins lines with CR LF after each one.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// The read size of ReadTextLines: large enough that a read costs little per
// byte, small enough to stay in the processor's cache.
inline constexpr std::size_t kReadChunk = 96 * 1024;

// Reads a text file in chunks of `chunk` bytes through `buffer` (reused from
// call to call) and hands `onRun`, in order, runs of whole lines: every run
// ends just after a line break, the last one at the end of the data (the end
// of the file or its first Ctrl+Z). A line longer than a chunk is carried over
// whole, and the rest of the file (as its size says) is then read at once.
// The lines of the runs are those of the file's data by the rules above.
// Fails when the file cannot be opened or read, a folder included; runs
// already handed out stay handed out.
FileResult ReadTextRuns(const std::string& path, std::string& buffer,
                        const std::function<void(std::string_view run)>& onRun, std::size_t chunk = kReadChunk);

// ReadTextRuns in the file's own encoding, as EncodingSniffer settles it
// run by run: `onRun` gets every run with its encoding, without the
// byte-order mark, a run of UTF-8 by the mark that holds stray bytes already
// decoded (into `scratch`). When a run shows that the runs before it were no
// UTF-8, `onRestart` is called to drop what they gave, and the file is read
// again from the start as code page 1251.
FileResult ReadEncodedRuns(const std::string& path, std::string& buffer, std::string& scratch,
                           const std::function<void(std::string_view run, TextEncoding encoding)>& onRun,
                           const std::function<void()>& onRestart, std::size_t chunk = kReadChunk);

// ReadTextRuns split into lines.
template <class OnLine>
FileResult ReadTextLines(const std::string& path, std::string& buffer, OnLine&& onLine,
                         std::size_t chunk = kReadChunk)
{
    return ReadTextRuns(
        path, buffer, [&onLine](std::string_view run) { ForEachWholeFileLine(run, onLine); }, chunk);
}

// Reads a whole file into `out` (its old content replaced, its capacity
// reused; empty on failure).
FileResult ReadFileBytes(const std::string& path, std::string& out);

// Loads a whole text file into `lines`, one entry per line by the rules
// above (a Ctrl+Z is kept as a byte); empty on failure.
FileResult LoadStrings(const std::string& path, std::vector<std::string>& lines);

} // namespace plevo
