#include "exchange/VCard.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <iconv.h>

#include "data/dates/CivilDate.h"
#include "data/text/Cp1251.h"
#include "data/text/IntParse.h"
#include "data/text/Utf8.h"

namespace plevo::vcard {

namespace {

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

bool EqualsUpper(std::string_view text, std::string_view upper)
{
    return text.size() == upper.size() && std::equal(text.begin(), text.end(), upper.begin(),
                                                     [](char a, char b) { return Upper(a) == b; });
}

bool ContainsUpper(std::string_view text, std::string_view upper)
{
    return std::search(text.begin(), text.end(), upper.begin(), upper.end(),
                       [](char a, char b) { return Upper(a) == b; }) != text.end();
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "=D0=90" as bytes; an "=" that starts no pair of hex digits stays as it is.
// Soft line breaks are gone already: unfolding joined the lines.
std::string FromQuotedPrintable(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// UTF-8 when the bytes are that, else code page 1251, as with every text file.
std::string GuessedUtf8(std::string_view bytes)
{
    if (utf8::Validate(bytes).valid)
        return std::string(bytes);
    return cp1251::ToUtf8(bytes);
}

struct IconvClose {
    void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};

// Bytes of a named character set as UTF-8 by the C library's converters;
// nothing for a set it does not know or bytes it cannot convert.
std::optional<std::string> ConvertedToUtf8(std::string_view bytes, const std::string& charset)
{
    const iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, IconvClose> owner(cd);
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data()); // iconv's signature; it does not write there
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    if (::iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::string DecodedCharset(std::string_view bytes, std::string_view charset)
{
    const std::string upper = UpperAscii(charset);
    if (upper.empty() || upper == "UTF-8" || upper == "UTF8" || upper == "US-ASCII")
        return GuessedUtf8(bytes);
    if (upper == "WINDOWS-1251" || upper == "CP1251")
        return cp1251::ToUtf8(bytes);
    if (std::optional<std::string> converted = ConvertedToUtf8(bytes, upper); converted && utf8::Validate(*converted).valid)
        return *converted;
    return GuessedUtf8(bytes);
}

// "item1.X-ANNIVERSARY;TYPE=pref;CHARSET=UTF-8" before the colon; the colon is
// the first one outside a quoted parameter value.
std::optional<Property> ParseLine(std::string_view line)
{
    bool quoted = false;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos)
        return std::nullopt;
    Property property;
    property.raw = std::string(line.substr(colon + 1));
    std::string_view head = line.substr(0, colon);
    const std::size_t semicolon = head.find(';');
    std::string_view name = head.substr(0, semicolon);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
    property.name = UpperAscii(TrimBlanks(name));
    if (property.name.empty())
        return std::nullopt;
    head = semicolon == std::string_view::npos ? std::string_view() : head.substr(semicolon + 1);
    while (!head.empty()) {
        std::size_t end = 0;
        for (bool inQuotes = false; end < head.size() && (inQuotes || head[end] != ';'); ++end)
            if (head[end] == '"')
                inQuotes = !inQuotes;
        const std::string_view param = head.substr(0, end);
        head = end < head.size() ? head.substr(end + 1) : std::string_view();
        const std::size_t equals = param.find('=');
        if (equals == std::string_view::npos) {
            // vCard 2.1: "TYPE=HOME" may be written "HOME", "ENCODING=QUOTED-PRINTABLE" "QUOTED-PRINTABLE".
            const std::string value = UpperAscii(TrimBlanks(param));
            if (!value.empty()) {
                property.params.emplace_back(value, value);
                property.params.emplace_back("TYPE", value);
            }
            continue;
        }
        std::string_view value = TrimBlanks(param.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        property.params.emplace_back(UpperAscii(TrimBlanks(param.substr(0, equals))), std::string(value));
    }
    return property;
}

// Whether the head of a line (before its colon) asks for QUOTED-PRINTABLE,
// whose soft line breaks ("=" at a line's end) join the next line as it is.
bool IsQuotedPrintableLine(std::string_view line)
{
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && ContainsUpper(line.substr(0, colon), "QUOTED-PRINTABLE");
}

// The physical lines of the bytes, as views; CR LF, CR or LF end a line.
class PhysicalLines {
public:
    explicit PhysicalLines(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    std::string_view Peek() const { return bytes_.substr(at_, LineEnd() - at_); }
    std::string_view Next()
    {
        const std::size_t end = LineEnd();
        const std::string_view line = bytes_.substr(at_, end - at_);
        at_ = end;
        if (at_ < bytes_.size() && bytes_[at_] == '\r')
            ++at_;
        if (at_ < bytes_.size() && bytes_[at_] == '\n')
            ++at_;
        return line;
    }

private:
    std::size_t LineEnd() const
    {
        const std::size_t end = bytes_.find_first_of("\r\n", at_);
        return end == std::string_view::npos ? bytes_.size() : end;
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::string_view Property::Param(std::string_view upperName) const
{
    for (const auto& [name, value] : params)
        if (name == upperName)
            return value;
    return {};
}

bool Property::HasParam(std::string_view upperName) const
{
    return std::any_of(params.begin(), params.end(), [&](const auto& param) { return param.first == upperName; });
}

std::string Property::Value() const
{
    const bool quotedPrintable = EqualsUpper(Param("ENCODING"), "QUOTED-PRINTABLE") || HasParam("QUOTED-PRINTABLE");
    const std::string bytes = quotedPrintable ? FromQuotedPrintable(raw) : raw;
    return DecodedCharset(bytes, Param("CHARSET"));
}

const Property* Card::Find(std::string_view upperName) const
{
    for (const Property& property : properties)
        if (property.name == upperName)
            return &property;
    return nullptr;
}

void ForEachCard(std::string_view bytes, const std::function<void(const Card&)>& onCard)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    PhysicalLines lines(bytes);
    Card card;
    int depth = 0; // cards inside a card (AGENT of 2.1) are part of the outer one
    std::string logical;
    while (!lines.AtEnd()) {
        logical = lines.Next();
        // Folded lines go on after a space or a TAB; a QUOTED-PRINTABLE value after a final "=".
        for (;;) {
            if (lines.AtEnd())
                break;
            const std::string_view next = lines.Peek();
            if (!next.empty() && (next.front() == ' ' || next.front() == '\t')) {
                logical += lines.Next().substr(1);
            } else if (!logical.empty() && logical.back() == '=' && IsQuotedPrintableLine(logical)) {
                logical.pop_back();
                logical += lines.Next();
            } else {
                break;
            }
        }
        std::optional<Property> property = ParseLine(logical);
        if (!property)
            continue;
        if (property->name == "BEGIN" && EqualsUpper(TrimBlanks(property->raw), "VCARD")) {
            if (depth++ == 0)
                card.properties.clear();
            continue;
        }
        if (property->name == "END" && EqualsUpper(TrimBlanks(property->raw), "VCARD")) {
            if (depth > 0 && --depth == 0)
                onCard(card);
            continue;
        }
        if (depth == 1)
            card.properties.push_back(std::move(*property));
    }
    if (depth > 0)
        onCard(card);
}

bool LooksLikeVCard(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    PhysicalLines lines(bytes);
    while (!lines.AtEnd()) {
        const std::string_view line = TrimBlanks(lines.Next());
        if (!line.empty())
            return EqualsUpper(line, "BEGIN:VCARD");
    }
    return false;
}

std::string Unescaped(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 'n' || next == 'N' ? '\n' : next;
    }
    return text;
}

std::vector<std::string> Components(std::string_view value)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\') {
            ++i;
            continue;
        }
        if (i == value.size() || value[i] == ';') {
            parts.push_back(Unescaped(value.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

DateOrProblem ReadDate(const Property& property)
{
    std::string_view text = TrimBlanks(property.raw);
    // A time after the date says nothing about the day in a card.
    text = text.substr(0, text.find_first_of("Tt"));
    Date date;
    std::string_view monthDay;
    if (text.starts_with("--")) {
        monthDay = text.substr(2);
        if (monthDay.starts_with("-"))
            return {std::nullopt, DateProblem::NoDay}; // "---12": a day of no month
    } else {
        // "1985-06-12", "19850612"; "1985" or "1985-06" name no day.
        const bool dashes = text.size() > 4 && text[4] == '-';
        const std::string_view year = text.substr(0, 4);
        if (year.size() != 4 || !IsDigits(year))
            return {std::nullopt, DateProblem::Invalid};
        if (text.size() == 4 || (dashes && text.size() <= 7))
            return {std::nullopt, DateProblem::NoDay};
        date.year = Number(year);
        monthDay = text.substr(dashes ? 5 : 4);
    }
    const bool dash = monthDay.size() == 5 && monthDay[2] == '-';
    if (monthDay.size() == 2 && IsDigits(monthDay))
        return {std::nullopt, DateProblem::NoDay}; // "--06": a month without its day
    if (!dash && monthDay.size() != 4)
        return {std::nullopt, DateProblem::Invalid};
    const std::string_view month = monthDay.substr(0, 2);
    const std::string_view day = monthDay.substr(dash ? 3 : 2);
    if (!IsDigits(month) || !IsDigits(day))
        return {std::nullopt, DateProblem::Invalid};
    date.month = Number(month);
    date.day = Number(day);
    // A year 0000 (some programs write it) is no year either.
    if (const std::string_view omit = property.Param("X-APPLE-OMIT-YEAR"); !omit.empty() && IsDigits(omit) &&
                                                                         Number(omit.substr(0, 5)) == date.year)
        date.year = 0;
    // Without a year, 29 February is as good as any day: a leap year has it.
    constexpr int kLeapYear = 2000;
    if (!IsValidDate(CivilDate{date.year == 0 ? kLeapYear : date.year, date.month, date.day}))
        return {std::nullopt, DateProblem::Invalid};
    return {date, DateProblem::Invalid};
}

} // namespace plevo::vcard
