#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Code page 1251, the single-byte Cyrillic encoding that Windows wrote the
// data files in, one of the two encodings the program reads and writes
// (TextEncoding.h). Text is held as UTF-8; it meets the code page only on its
// way from and to a file.
namespace plevo::cp1251 {

// Every byte maps to one character; bytes the code page leaves unassigned
// (0x98) map to the C1 control of the same number, so decoding and encoding
// again gives back the very same bytes.
std::string ToUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, std::string_view bytes);

// Encodes UTF-8 text. Returns nothing when a character has no byte in the
// code page (or the UTF-8 is malformed); `badIndex` then receives the index,
// in characters from the start, of the first such character.
std::optional<std::string> FromUtf8(std::string_view utf8, std::size_t* badIndex = nullptr);
// The byte of one character; nothing when the code page has none for it.
std::optional<char> FromChar(char32_t c);

// A constant written readably in the source as UTF-8; every character must
// exist in the code page (a programming error otherwise, caught by tests).
std::string Lit(std::string_view utf8);

// Lower-casing of the code page: A-Z, А-Я, Ё and the other Cyrillic capitals;
// every other byte stays, so the length never changes.
char ToLower(char byte);
std::string ToLower(std::string_view bytes);

} // namespace plevo::cp1251
