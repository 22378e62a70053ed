#pragma once

#include <algorithm>
#include <cstddef>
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

// Hands `onLine` every line of `data` by the rules above (Ctrl+Z is a plain
// byte here). Lines are short, so where the processor allows it sixteen bytes
// are looked at in one step and every line break among them is taken from one
// bit mask.
template <class OnLine>
void ForEachWholeFileLine(std::string_view data, OnLine&& onLine)
{
    const char* const base = data.data();
    const std::size_t size = data.size();
    std::size_t start = 0; // where the current line begins
    const auto endLine = [&](std::size_t at) {
        onLine(std::string_view(base + start, at - start));
        std::size_t next = at + 1;
        if (base[at] == '\r' && next < size && base[next] == '\n')
            ++next;
        start = next;
    };
    std::size_t block = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; block + 16 <= size; block += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + block));
        auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        for (;;) {
            // Drop the breaks already taken: the LF of a CR LF, up to one past the block.
            const std::size_t taken = start > block ? start - block : 0;
            breaks &= taken >= 16 ? 0u : ~((1u << taken) - 1u);
            if (breaks == 0)
                break;
            endLine(block + static_cast<std::size_t>(__builtin_ctz(breaks)));
        }
    }
#endif
    for (std::size_t i = std::max(block, start); i < size; i = std::max(i + 1, start)) {
        if (IsLineBreak(base[i]))
            endLine(i);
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
inline constexpr std::size_t kReadChunk = 256 * 1024;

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
