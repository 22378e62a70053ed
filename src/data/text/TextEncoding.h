#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The two encodings of the program's text files, and the one rule that tells
// them apart. Text read from a file is held as UTF-8 from then on; a file is
// written back in the encoding it came in.
namespace plevo {

enum class TextEncoding {
    Cp1251, // the Windows Cyrillic code page: what Windows wrote, and all this program wrote before
    Utf8,   // what the editors of a Linux desktop write
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline bool StartsWithBom(std::string_view bytes) { return bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom; }

// What a file's bytes are: a byte-order mark means UTF-8; otherwise bytes that
// are well-formed UTF-8 and hold at least one character of more than one byte
// are UTF-8; anything else is code page 1251 (plain ASCII reads the same
// either way, and is called code page 1251).
struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Cp1251;
    bool bom = false;
    friend bool operator==(const DetectedEncoding&, const DetectedEncoding&) = default;
};
DetectedEncoding DetectEncoding(std::string_view bytes);

// The rule above for a text read piece by piece, in runs that end between
// characters (runs of whole lines). The rule needs every byte, so a run is
// read in the encoding the runs so far allow: until a character of more than
// one byte shows, every run is ASCII and reads the same either way (and is
// called UTF-8); from then on the text is UTF-8 until a byte shows that it is
// not, and then it must be read again from the start as code page 1251.
// DetectEncoding is this over a single run.
class EncodingSniffer {
public:
    enum class Verdict {
        Utf8,
        Utf8WithStrayBytes, // UTF-8 by the mark, and bytes no UTF-8 sequence: decode it (AppendAsUtf8)
        Cp1251,
        ReadAgain, // the runs so far were taken as UTF-8 wrongly; Restart() and take them again
    };
    // The first run of the text loses its byte-order mark here.
    Verdict Take(std::string_view& run);
    // Back to the first run, the encoding found kept.
    void Restart() { atStart_ = true; }
    // What the runs taken so far are, by the whole-text rule.
    DetectedEncoding Detected() const;

private:
    enum class State { AsciiSoFar, Utf8SoFar, Utf8ByMark, Cp1251 };
    State state_ = State::AsciiSoFar;
    bool atStart_ = true;
};

// Appends bytes of the given encoding as UTF-8. Code page bytes map one to
// one (0x98, which the code page leaves unassigned, to U+0098), so nothing is
// lost. In UTF-8 a byte that is no part of a well-formed sequence is taken as
// the code page's character of that byte: never a "?", and the text held is
// always well-formed.
void AppendAsUtf8(std::string& out, std::string_view bytes, TextEncoding encoding);

// A whole file's text as UTF-8, by the rule above; a byte-order mark is no
// part of the text.
struct DecodedText {
    std::string text;
    DetectedEncoding encoding;
};
DecodedText DecodeFileText(std::string_view bytes);

// UTF-8 text in the given encoding. Nothing when code page 1251 cannot hold a
// character; `badIndex` then receives its index in characters.
std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding, std::size_t* badIndex = nullptr);

} // namespace plevo
