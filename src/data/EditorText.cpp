#include "data/EditorText.h"

#include "data/Cp1251.h"
#include "data/TextFile.h"

namespace plevo::text {
namespace {

// The code point that starts at the `index`-th character of valid UTF-8 text,
// and the number of '\n' before it.
std::pair<char32_t, std::size_t> CharacterAt(std::string_view utf8, std::size_t index)
{
    std::size_t at = 0;
    std::size_t breaks = 0;
    for (std::size_t seen = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the same character
        if (seen++ == index)
            break;
        breaks += byte == '\n' ? 1 : 0;
    }
    if (at >= utf8.size())
        return {0, breaks};
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra && at + std::size_t(i) < utf8.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(utf8[at + std::size_t(i)]) & 0x3F);
    return {c, breaks};
}

} // namespace

std::string DecodeForEditor(std::string_view bytes, FileEncoding encoding)
{
    std::string text;
    switch (encoding) {
    case FileEncoding::Cp1251:
        text = cp1251::ToUtf8(bytes);
        break;
    }
    // CR and LF are single bytes in UTF-8 too, so the file's line rule applies
    // to the decoded text unchanged.
    return WithLfBreaks(text);
}

std::optional<std::string> EncodeForFile(std::string_view utf8, FileEncoding encoding, Unencodable* bad)
{
    std::optional<std::string> bytes;
    switch (encoding) {
    case FileEncoding::Cp1251: {
        std::size_t badIndex = 0;
        bytes = cp1251::FromUtf8(utf8, &badIndex);
        if (!bytes) {
            if (bad) {
                const auto [character, breaks] = CharacterAt(utf8, badIndex);
                *bad = {breaks + 1, character};
            }
            return std::nullopt;
        }
        break;
    }
    }
    return WithCrLfBreaks(*bytes);
}

} // namespace plevo::text
