#pragma once

// Letter case and word characters for searching text that a person reads.
// Characters are Unicode code points (UTF-16 units where a search walks
// UTF-16 text: a surrogate half has no case and is no word character).
namespace plevo::text {

// Unicode's simple case folding, of every script: one character for one
// (Ș to ș, Ⅻ to ⅻ, the Kelvin sign to k), by the table of the Unicode
// Character Database the program was built with; a character without a
// folding, or no character at all, folds to itself. Two characters are
// equal regardless of letter case when their folds are equal.
char32_t FoldCase(char32_t c);

// A letter, a digit or '_': what whole-word search counts as part of a word.
// Punctuation, symbols, blanks, controls and combining marks are not.
bool IsWordChar(char32_t c);

} // namespace plevo::text
