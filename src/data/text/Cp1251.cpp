#include "data/text/Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "data/text/Utf8.h"

namespace plevo::cp1251 {

namespace {

// Characters of the bytes 0x80..0xFF. 0x98 has no character in the code page
// and maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

constexpr char32_t CharOf(unsigned char b)
{
    return b < 0x80 ? char32_t(b) : char32_t(kHigh[b - 0x80]);
}

constexpr int ByteOf(char32_t c)
{
    if (c < 0x80)
        return int(c);
    for (int i = 0; i < 128; ++i) {
        if (kHigh[std::size_t(i)] == c)
            return 0x80 + i;
    }
    return -1;
}

// Unicode lower case of the Cyrillic and Latin capitals; the code page holds
// the lower-case partner of every capital it holds.
constexpr char32_t LowerChar(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    if (c == 0x0490)
        return 0x0491;
    return c;
}

constexpr std::array<unsigned char, 256> MakeLowerTable()
{
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const int lower = ByteOf(LowerChar(CharOf(static_cast<unsigned char>(b))));
        t[std::size_t(b)] = static_cast<unsigned char>(lower < 0 ? b : lower);
    }
    return t;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

// Reverse lookup for the upper half, indexed by code point where it is dense.
struct Encoder {
    std::array<short, 0x0500> low{}; // U+0000..U+04FF
    Encoder()
    {
        low.fill(-1);
        for (int i = 0; i < 0x80; ++i)
            low[std::size_t(i)] = short(i);
        for (int i = 0; i < 128; ++i) {
            const char16_t c = kHigh[std::size_t(i)];
            if (c < low.size())
                low[c] = short(0x80 + i);
        }
    }
    int Find(char32_t c) const
    {
        if (c < low.size())
            return low[c];
        for (int i = 0; i < 128; ++i) {
            if (kHigh[std::size_t(i)] == c)
                return 0x80 + i;
        }
        return -1;
    }
};

const Encoder& TheEncoder()
{
    static const Encoder encoder;
    return encoder;
}

// The UTF-8 of every byte, looked up per byte without a branch: a load
// decodes millions of them. Each entry is stored whole (four bytes, the
// sequence first) and the output moves on by its length.
struct ByteUtf8 {
    struct Entry {
        std::array<char, 4> bytes{};
        std::uint32_t size = 0;
    };
    std::array<Entry, 256> of{};
    ByteUtf8()
    {
        for (std::size_t b = 0; b < 256; ++b) {
            std::string s;
            if (b < 0x80)
                s = std::string(1, static_cast<char>(b));
            else
                utf8::Append(s, kHigh[b - 0x80]);
            for (std::size_t k = 0; k < s.size(); ++k)
                of[b].bytes[k] = s[k];
            of[b].size = static_cast<std::uint32_t>(s.size());
        }
    }
};

const ByteUtf8& TheByteUtf8()
{
    static const ByteUtf8 table;
    return table;
}

} // namespace

void AppendUtf8(std::string& out, std::string_view bytes)
{
    const ByteUtf8& table = TheByteUtf8();
    // Decoded into a buffer on the stack and appended in pieces: appending
    // the two or three bytes of each letter one by one costs more than the
    // decoding, and a line of hundreds of megabytes is never sized at three
    // times its bytes. A byte becomes at most three, and each store writes four.
    constexpr std::size_t kPiece = 1024;
    constexpr std::size_t kBytesPerPiece = (kPiece - 1) / 3;
    char piece[kPiece];
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    while (in != end) {
        const char* const stop = in + std::min<std::size_t>(static_cast<std::size_t>(end - in), kBytesPerPiece);
        char* p = piece;
        for (; in != stop; ++in) {
            const ByteUtf8::Entry& entry = table.of[static_cast<unsigned char>(*in)];
            std::memcpy(p, entry.bytes.data(), 4);
            p += entry.size;
        }
        out.append(piece, static_cast<std::size_t>(p - piece));
    }
}

std::string ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    AppendUtf8(out, bytes);
    return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8, std::size_t* badIndex)
{
    std::string out;
    out.reserve(utf8.size());
    const Encoder& enc = TheEncoder();
    std::size_t i = 0;
    std::size_t index = 0;
    while (i < utf8.size()) {
        const bool wellFormed = utf8::SequenceAt(utf8, i) > 0;
        const int b = wellFormed ? enc.Find(utf8::Next(utf8, i)) : -1;
        if (b < 0) {
            if (badIndex)
                *badIndex = index;
            return std::nullopt;
        }
        out.push_back(static_cast<char>(b));
        ++index;
    }
    return out;
}

std::optional<char> FromChar(char32_t c)
{
    const int b = TheEncoder().Find(c);
    if (b < 0)
        return std::nullopt;
    return static_cast<char>(b);
}

std::string Lit(std::string_view utf8)
{
    // A constant that the code page cannot hold is a mistake in the source;
    // it comes out with "?" in place of each bad character, never as a crash.
    std::string out;
    out.reserve(utf8.size());
    const Encoder& enc = TheEncoder();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const bool wellFormed = utf8::SequenceAt(utf8, i) > 0;
        const int b = wellFormed ? enc.Find(utf8::Next(utf8, i)) : -1;
        if (!wellFormed)
            ++i;
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

char ToLower(char byte)
{
    return static_cast<char>(kLower[static_cast<unsigned char>(byte)]);
}

std::string ToLower(std::string_view bytes)
{
    std::string out(bytes);
    for (char& ch : out)
        ch = ToLower(ch);
    return out;
}

} // namespace plevo::cp1251
