#pragma once

// Words in capitals and in small letters of scripts far from Russian, for the
// tests of every search that ignores letter case: the keyword search, the
// editor's find and the names of the file list. Each pair is the same word
// regardless of case and holds a letter that only a complete case folding
// folds; the last ones lie beyond U+FFFF, two UTF-16 units a letter. Each
// is three letters at least, as a keyword search wants.
namespace plevo::test {

struct CaseProbe {
    const char* script;
    const char* capitals;
    const char* smalls;
};

inline constexpr CaseProbe kCaseProbes[] = {
    {"Romanian, comma below", "ȘTIINȚA", "știința"},
    {"Vietnamese, horn", "TRƯỜNG", "trường"},
    {"polytonic Greek", "ἈΛΈΞΑΝΔΡΟΣ", "ἀλέξανδρος"},
    {"Latin Extended-B, Hausa", "ƘASA", "ƙasa"},
    {"Glagolitic", "ⰀⰁⰂ", "ⰰⰱⰲ"},
    {"Cyrillic Extended-B", "ꙀꙂꙄ", "ꙁꙃꙅ"},
    {"Georgian Mtavruli", "ᲡᲐᲥᲐᲠᲗᲕᲔᲚᲝ", "საქართველო"},
    {"Roman numerals", "Ⅻ ВЕК", "ⅻ век"},
    {"Cherokee, whose small letters fold to capitals", "ᎠᎡᎢ", "ꭰꭱꭲ"},
    {"Deseret", "𐐀𐐁𐐂", "𐐨𐐩𐐪"},
    {"Adlam", "𞤀𞤁𞤂", "𞤢𞤣𞤤"},
};

} // namespace plevo::test
