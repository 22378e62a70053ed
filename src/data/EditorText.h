#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the editor does between a file's bytes and its text control: the text
// it edits is UTF-8 with '\n' between lines, whatever the file holds.
namespace plevo::text {

// The encodings the editor reads and writes files in.
enum class FileEncoding {
    Cp1251,
};

// A file's bytes as the editor shows them: every line break of the file (CR LF,
// a lone CR, a lone LF) becomes '\n', and a line break at the end of the file
// stays, so that an unchanged text is written back as it was read.
std::string DecodeForEditor(std::string_view bytes, FileEncoding encoding);

// A character the file's encoding cannot hold, where the editor tells the user.
struct Unencodable {
    std::size_t line = 0; // from 1
    char32_t character = 0;
};

// The editor's text as a file's bytes: each '\n' written as CR LF. Nothing when
// a character has no byte in `encoding` (writing a "?" instead would lose it);
// `bad` then receives the first such character and its line.
std::optional<std::string> EncodeForFile(std::string_view utf8, FileEncoding encoding, Unencodable* bad = nullptr);

} // namespace plevo::text
