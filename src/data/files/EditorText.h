#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/text/TextEncoding.h"

// What the editor does between a file's bytes and its text control: the text
// it edits is UTF-8 with '\n' between lines, whatever the file holds.
namespace plevo::text {

// How the lines of a file end when the editor writes it.
enum class LineBreak {
    CrLf, // as Windows writes; also every file whose breaks are mixed, or that has none
    Lf,   // a file whose every line break is a lone LF, as Linux editors write
};

// How a file is written: its encoding, with or without a byte-order mark, and
// its line breaks. The default, code page 1251 with CR LF, is what a new text
// is saved in when it fits.
struct FileFormat {
    DetectedEncoding encoding;
    LineBreak lineBreak = LineBreak::CrLf;
    friend bool operator==(const FileFormat&, const FileFormat&) = default;
};

// A file as the editor shows it, and how to write it back the same way.
struct EditorFile {
    std::string text;
    FileFormat format;
};

// A file's bytes as the editor shows them: decoded by the file's detected
// encoding (a byte-order mark is no part of the text), and every line break
// (CR LF, a lone CR, a lone LF) made '\n'; a line break at the end of the file
// stays. Written back in the format found, an unchanged text gives the very
// bytes read: mixed line breaks excepted, which come back as CR LF.
EditorFile DecodeForEditor(std::string_view bytes);

// A character the file's encoding cannot hold, where the editor tells the user.
struct Unencodable {
    std::size_t line = 0; // from 1
    char32_t character = 0;
};

// The editor's text as a file's bytes in `format`: the byte-order mark first
// if the format has one, each '\n' as the format's line break. Nothing when a
// character has no byte in code page 1251 (writing a "?" instead would lose
// it); `bad` then receives the first such character and its line.
std::optional<std::string> EncodeForFile(std::string_view utf8, const FileFormat& format, Unencodable* bad = nullptr);

// The format a file takes when its text no longer fits code page 1251: UTF-8
// without a byte-order mark, its line breaks as they were.
FileFormat AsUtf8(FileFormat format);

// The encoding's name as the user knows it: "UTF-8" or "Windows-1251".
std::string_view EncodingName(TextEncoding encoding);

} // namespace plevo::text
