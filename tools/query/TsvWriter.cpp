#include "TsvWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QueryReply.h"
#include "data/views/EventRows.h"
#include "data/views/Views.h"

namespace plevo::query {

namespace {

// Every byte of UTF-8 text as a script reads it: "\\", TAB, CR and LF
// escaped, every other byte itself; at most two bytes, kept in the low bytes
// of a word so that each is one look-up and one store: an answer may hold
// millions of bytes.
struct ByteText {
    std::uint32_t bytes; // in memory order
    std::uint32_t size;
};

const std::array<ByteText, 256>& EscapedTable()
{
    static const std::array<ByteText, 256> table = [] {
        std::array<ByteText, 256> t{};
        for (int b = 0; b < 256; ++b) {
            std::string text;
            switch (static_cast<char>(b)) {
            case '\\': text = "\\\\"; break;
            case '\t': text = "\\t"; break;
            case '\r': text = "\\r"; break;
            case '\n': text = "\\n"; break;
            default: text = std::string(1, static_cast<char>(b));
            }
            ByteText& entry = t[static_cast<std::size_t>(b)];
            std::memcpy(&entry.bytes, text.data(), text.size());
            entry.size = static_cast<std::uint32_t>(text.size());
        }
        return t;
    }();
    return table;
}

// The most a row is sized at in one step.
constexpr std::size_t kRowRoom = 64 * 1024;

} // namespace

namespace {

#if defined(__SSE2__)
// The bytes of sixteen that are escaped, as bits.
unsigned EscapedMask(__m128i bytes)
{
    const __m128i escaped = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    return static_cast<unsigned>(_mm_movemask_epi8(escaped));
}
#endif

} // namespace

char* EscapeInto(char* end, std::string_view text)
{
    const auto& table = EscapedTable();
    const char* p = text.data();
    const char* const stop = p + text.size();
    const auto escapeOne = [&] {
        const ByteText& escaped = table[static_cast<unsigned char>(*p++)];
        std::memcpy(end, &escaped.bytes, sizeof escaped.bytes);
        end += escaped.size;
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time: copied whole up to the first of them that is
    // escaped. The room (EscapedRoom) left after `end` is at least twice the
    // bytes still to come, so a store of sixteen fits while sixteen remain.
    while (stop - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned mask = EscapedMask(bytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end), bytes);
        const unsigned plain = mask == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(mask));
        end += plain;
        p += plain;
        if (mask != 0)
            escapeOne();
    }
#endif
    while (p < stop)
        escapeOne();
    return end;
}

char* EscapeReadablePastInto(char* end, std::string_view text)
{
#if defined(__SSE2__)
    const char* p = text.data();
    const char* const stop = p + text.size();
    // The last bytes too sixteen at a time, the bytes past the text read and
    // left out of the mask: the short cells of a row (a date, a sort key)
    // take one step each.
    while (p < stop) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto left = static_cast<std::size_t>(stop - p);
        unsigned mask = EscapedMask(bytes);
        if (left < 16)
            mask &= (1u << left) - 1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(end), bytes);
        const std::size_t plain = mask == 0 ? std::min<std::size_t>(left, 16) : static_cast<std::size_t>(__builtin_ctz(mask));
        end += plain;
        p += plain;
        if (mask != 0) {
            // The table only when a sign is met: most cells hold none.
            const ByteText& escaped = EscapedTable()[static_cast<unsigned char>(*p++)];
            std::memcpy(end, &escaped.bytes, sizeof escaped.bytes);
            end += escaped.size;
        }
    }
    return end;
#else
    return EscapeInto(end, text);
#endif
}

void AppendEscaped(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + EscapedRoom(text.size()));
    char* const end = EscapeInto(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendNameDay(std::string& out, std::string_view name)
{
    AppendEscaped(out, TrimControls(name));
}

void WriteTsvRow(AnswerStream& stream, const EventRows& rows, int row, std::string_view lead)
{
    std::string& out = stream.Out();
    const int count = rows.ColCount();
    // An event row's cells may be read past their ends (EventRows::kReadablePast);
    // the header and the no-data row are read cell by cell.
    const bool event = row >= 1 && row <= rows.EventCount();
    std::array<std::string_view, EventRows::kMostColumns> cells;
    if (event) {
        cells = rows.EventCells(row);
    } else {
        for (int col = 0; col < count; ++col)
            cells[static_cast<std::size_t>(col)] = rows.Cell(col, row);
    }
    // A row is sized once: a year ahead may hold millions of cells. A row
    // too long for that goes cell by cell, in pieces. The last store of a
    // cell may write sixteen bytes past its escaped end.
    std::size_t room = lead.size() + 1 + 1 + EventRows::kReadablePast;
    for (int col = 0; col < count; ++col)
        room += 1 + EscapedRoom(cells[static_cast<std::size_t>(col)].size());
    if (room > kRowRoom) {
        out += lead;
        for (int col = 0; col < count; ++col) {
            if (col > 0 || !lead.empty())
                out += '\t';
            stream.Append(cells[static_cast<std::size_t>(col)], AppendEscaped);
        }
        out += '\n';
        stream.Flush();
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + room);
    char* end = std::copy(lead.begin(), lead.end(), out.data() + start);
    for (int col = 0; col < count; ++col) {
        if (col > 0 || !lead.empty())
            *end++ = '\t';
        const std::string_view cell = cells[static_cast<std::size_t>(col)];
        end = event ? EscapeReadablePastInto(end, cell) : EscapeInto(end, cell);
    }
    *end++ = '\n';
    out.resize(static_cast<std::size_t>(end - out.data()));
    stream.Flush();
}

void WriteTsv(AnswerStream& stream, const EventRows& rows, const std::string& caption,
              const std::vector<std::string>* nameDays)
{
    std::string& out = stream.Out();
    AppendEscaped(out, caption);
    out += '\n';
    for (int row = 1; row < rows.RowCount(); ++row)
        WriteTsvRow(stream, rows, row, {});
    if (nameDays) {
        out += "--\n";
        for (const std::string& name : *nameDays) {
            stream.Append(TrimControls(name), AppendEscaped);
            out += '\n';
            stream.Flush();
        }
    }
}

} // namespace plevo::query
