#pragma once

#include <string>

namespace plevo {

struct FileError;

// Why a file operation failed, as the user reads it, in Russian (UTF-8): the
// common errno values and kNotRegularFile; nullptr for the rest.
const char* RussianReason(int code);

// RussianReason, and the rest as the C library words them.
std::string ReasonText(int code);

// A file that could not be read or written, as every program of the
// calendar says it: "Не удалось открыть файл PATH: REASON".
std::string FileErrorText(const FileError& error);

} // namespace plevo
