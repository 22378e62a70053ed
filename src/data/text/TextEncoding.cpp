/*
 * Tells UTF-8 from code page 1251 and converts between them. DecodeFileText judges all bytes at
 * once, drops the mark and lets AppendAsUtf8 convert the rest. A piecewise reader feeds its runs
 * to one EncodingSniffer, whose state carries what earlier runs showed.
 */
#include "data/text/TextEncoding.h"

#include <utility>

#include "data/text/Cp1251.h"
#include "data/text/Utf8.h"

namespace plevo {

DetectedEncoding DetectEncoding(std::string_view bytes)
{
    EncodingSniffer sniffer;
    (void)sniffer.Take(bytes);
    return sniffer.Detected();
}

EncodingSniffer::Verdict EncodingSniffer::Take(std::string_view& run)
{
    // The exchange stands first so that the first run clears the flag whatever the state.
    if (std::exchange(atStart_, false) && state_ != State::Cp1251 && StartsWithBom(run)) {
        run.remove_prefix(kUtf8Bom.size());
        state_ = State::Utf8ByMark;
    }
    if (state_ == State::Cp1251)
        return Verdict::Cp1251;
    const utf8::Check check = utf8::Validate(run);
    if (check.valid) {
        if (check.multiByte && state_ == State::AsciiSoFar)
            state_ = State::Utf8SoFar;
        return Verdict::Utf8;
    }
    switch (state_) {
    case State::Utf8ByMark:
        return Verdict::Utf8WithStrayBytes;
    case State::Utf8SoFar:
        // Earlier runs were already passed as UTF-8. With the state set now, the second pass
        // returns Cp1251 for every run.
        state_ = State::Cp1251;
        return Verdict::ReadAgain;
    // Earlier runs were plain ASCII, the same in both encodings, so nothing needs reading again.
    case State::AsciiSoFar:
    case State::Cp1251:
        break;
    }
    state_ = State::Cp1251;
    return Verdict::Cp1251;
}

DetectedEncoding EncodingSniffer::Detected() const
{
    switch (state_) {
    case State::Utf8ByMark:
        return {TextEncoding::Utf8, true};
    case State::Utf8SoFar:
        return {TextEncoding::Utf8, false};
    case State::AsciiSoFar:
    case State::Cp1251:
        break;
    }
    return {TextEncoding::Cp1251, false};
}

void AppendAsUtf8(std::string& out, std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Cp1251) {
        cp1251::AppendUtf8(out, bytes);
        return;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = utf8::SequenceAt(bytes, i);
        if (length == 0) {
            // Only one byte is given up, and the next may start a sequence: D0 41 becomes "РA".
            cp1251::AppendUtf8(out, bytes.substr(i, 1));
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
}

DecodedText DecodeFileText(std::string_view bytes)
{
    DecodedText decoded;
    decoded.encoding = DetectEncoding(bytes);
    // DetectEncoding shortened only its own copy of the view, so the mark is still here.
    if (decoded.encoding.bom)
        bytes.remove_prefix(kUtf8Bom.size());
    // A starting size, not a bound: some code page characters, such as "€", take three bytes.
    decoded.text.reserve(decoded.encoding.encoding == TextEncoding::Utf8 ? bytes.size() : bytes.size() * 2);
    AppendAsUtf8(decoded.text, bytes, decoded.encoding.encoding);
    return decoded;
}

std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding, std::size_t* badIndex)
{
    if (encoding == TextEncoding::Utf8)
        return std::string(utf8);
    return cp1251::FromUtf8(utf8, badIndex);
}

} // namespace plevo
