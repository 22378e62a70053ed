#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plevo {

// The platform's string-to-integer reading: leading spaces, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Not a number: an empty text, any other character, a decimal value outside
// the signed 32-bit range, more than eight hexadecimal digits. Eight
// hexadecimal digits give the 32-bit value they spell, read as signed.
std::optional<std::int32_t> StrToInt(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);

} // namespace plevo
