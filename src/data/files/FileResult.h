#pragma once

#include <optional>
#include <string>
#include <utility>

namespace plevo {

// The code of a path that names a FIFO, a device or a socket: the program
// reads and replaces regular files only (a folder is EISDIR). No errno value
// is negative.
inline constexpr int kNotRegularFile = -1;

// What went wrong with a file: whether it was being read or written, the path
// as the caller gave it, and the errno value that says why. ErrorReasons.h
// words it for people, as every program of the calendar says it.
struct FileError {
    enum class Action { Read, Write };
    Action action = Action::Read;
    std::string path;
    int code = 0; // an errno value, or kNotRegularFile
    friend bool operator==(const FileError&, const FileError&) = default;
};

// The outcome of every file operation of the data core: done, or the one
// error that stopped it. An operation that gives data fills an argument the
// caller passes in; on failure that argument is left empty.
class [[nodiscard]] FileResult {
public:
    FileResult() = default;
    FileResult(FileError error) : error_(std::move(error)) {}
    static FileResult Failed(FileError::Action action, std::string path, int code)
    {
        return FileError{action, std::move(path), code};
    }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when !ok().
    const FileError& error() const { return *error_; }

private:
    std::optional<FileError> error_;
};

} // namespace plevo
