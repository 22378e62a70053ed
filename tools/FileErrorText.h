#pragma once

#include <string>

#include "data/files/ErrorReasons.h"
#include "data/files/FileResult.h"

namespace plevo {

// A file that could not be read or written, said on standard error as the
// window says it in its error box.
inline std::string FileErrorText(const FileError& error)
{
    const char* const doing =
        error.action == FileError::Action::Write ? "Не удалось записать файл " : "Не удалось открыть файл ";
    return doing + error.path + ": " + ReasonText(error.code);
}

} // namespace plevo
