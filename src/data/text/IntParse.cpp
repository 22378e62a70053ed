/*
 * Reads a signed 32-bit integer in one pass: a single index steps over blanks, sign and
 * hexadecimal prefix, and whatever remains must be digits to the very end. Hexadecimal digits go
 * through HexDigitValue, decimal ones build up in 64 bits against a limit set by the sign. A
 * failure gives an empty optional, not a partial value.
 */
#include "data/text/IntParse.h"

namespace plevo {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> StrToInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Stops an empty text, and also a lone sign or prefix such as "-" or "0x".
    if (i >= text.size())
        return std::nullopt;

    if (hex) {
        const std::size_t digits = text.size() - i;
        // Leading zeros count as digits: "$000000001" is refused.
        if (digits > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int d = HexDigitValue(text[i]);
            if (d < 0)
                return std::nullopt;
            value = (value << 4) | std::uint32_t(d);
        }
        // Eight digits spell the 32-bit pattern; a sign then wraps like the
        // platform's reading does.
        if (negative)
            value = 0u - value;
        // "$FFFFFFFF" and "-$1" both give -1.
        return static_cast<std::int32_t>(value);
    }

    // Up to 2^31 for a negative number, 2^31 - 1 otherwise.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
        // Tested after each digit, so no length of text can overflow the 64 bits.
        if (value > limit)
            return std::nullopt;
    }
    // Negated in 64 bits because 2147483648 has no positive 32-bit form.
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    return static_cast<std::int32_t>(value);
}

} // namespace plevo
