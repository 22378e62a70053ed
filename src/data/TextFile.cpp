/*
 * Loads whole files into memory through POSIX descriptors and splits or joins their lines there.
 * ReadFileBytes does the I/O; ReadTextLines and LoadStrings call it first and then run a line
 * splitter over the finished buffer, so a failed read delivers no line at all. Of the two, only
 * ReadTextLines stops at Ctrl+Z.
 */
#include "data/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plevo {

namespace {

std::string OpenError(const std::string& path, int err)
{
    return "Не удалось открыть файл " + path + ": " + std::strerror(err);
}

} // namespace

bool ReadFileBytes(const std::string& path, std::string& out, std::string* error)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = OpenError(path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A directory opens read-only without an error, so it gets its reason here. errno is saved
        // before close, which may change it.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        if (error)
            *error = OpenError(path, err);
        return false;
    }
    // One read of the whole file where its size is known; pipes and special
    // files are read to their end in growing chunks.
    // One byte more than the size, so that the end shows without growing.
    const std::size_t size = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    out.resize(size > 0 ? size + 1 : 65536);
    std::size_t got = 0;
    for (;;) {
        // Reached by pipes and by files that grew after fstat: 65536 bytes become 196608. Without
        // free room, read would be asked for 0 bytes and its 0 would pass for the end.
        if (got == out.size())
            out.resize(out.size() * 2 + 65536);
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            out.clear();
            if (error)
                *error = OpenError(path, err);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

bool ReadTextLines(const std::string& path, const std::function<void(std::string_view)>& onLine)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    ForEachTextLine(bytes, onLine);
    return true;
}

std::optional<std::vector<std::string>> LoadStrings(const std::string& path, std::string* error)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error))
        return std::nullopt;
    std::vector<std::string> lines;
    // The views point into the local buffer, so each line is copied.
    ForEachWholeFileLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines)
{
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace plevo
