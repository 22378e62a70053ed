#include "data/files/EditorText.h"

#include "data/files/TextFile.h"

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

EditorFile DecodeForEditor(std::string_view bytes)
{
    DecodedText decoded = DecodeFileText(bytes);
    EditorFile file;
    file.format.encoding = decoded.encoding;
    const bool hasLf = bytes.find('\n') != std::string_view::npos;
    const bool hasCr = bytes.find('\r') != std::string_view::npos;
    file.format.lineBreak = hasLf && !hasCr ? LineBreak::Lf : LineBreak::CrLf;
    // CR and LF are single bytes in UTF-8 too, so the file's line rule applies
    // to the decoded text unchanged.
    file.text = WithLfBreaks(decoded.text);
    return file;
}

std::optional<std::string> EncodeForFile(std::string_view utf8, const FileFormat& format, Unencodable* bad)
{
    std::size_t badIndex = 0;
    std::optional<std::string> bytes = EncodeText(utf8, format.encoding.encoding, &badIndex);
    if (!bytes) {
        if (bad) {
            const auto [character, breaks] = CharacterAt(utf8, badIndex);
            *bad = {breaks + 1, character};
        }
        return std::nullopt;
    }
    std::string out;
    if (format.encoding.bom)
        out = kUtf8Bom;
    out += format.lineBreak == LineBreak::CrLf ? WithCrLfBreaks(*bytes) : *bytes;
    return out;
}

FileFormat AsUtf8(FileFormat format)
{
    format.encoding = {TextEncoding::Utf8, false};
    return format;
}

std::string_view EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Cp1251:
        break;
    }
    return "Windows-1251";
}

} // namespace plevo::text
