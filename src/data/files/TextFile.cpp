#include "data/files/TextFile.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plevo {

namespace {

FileResult ReadFailure(const std::string& path, int err)
{
    return FileResult::Failed(FileError::Action::Read, path, err);
}

// An open file descriptor, closed however the reading ends.
class ReadFd {
public:
    // Without waiting: opening a FIFO that no one writes would block for ever.
    explicit ReadFd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    {
    }
    ~ReadFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadFd(const ReadFd&) = delete;
    ReadFd& operator=(const ReadFd&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Opens `path` for reading. Only a regular file, or a link to one, is read:
// a folder is refused as a file that cannot be opened, and so is a FIFO (it
// could block for ever), a device (/dev/zero never ends) or a socket. `st`
// receives the file's status.
FileResult OpenForReading(const std::string& path, const ReadFd& fd, struct stat& st)
{
    if (fd.get() < 0)
        return ReadFailure(path, errno);
    if (::fstat(fd.get(), &st) != 0)
        return ReadFailure(path, errno);
    if (S_ISDIR(st.st_mode))
        return ReadFailure(path, EISDIR);
    if (!S_ISREG(st.st_mode))
        return ReadFailure(path, kNotRegularFile);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return ReadFailure(path, errno);
    return {};
}

// One read(2), retried when a signal interrupts it.
ssize_t ReadSome(int fd, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

std::string WithLfBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool first = true;
    ForEachWholeFileLine(text, [&](std::string_view line) {
        if (!first)
            out += '\n';
        out += line;
        first = false;
    });
    if (!text.empty() && IsLineBreak(text.back()))
        out += '\n';
    return out;
}

std::string WithCrLfBreaks(std::string_view lfText)
{
    std::string out;
    out.reserve(lfText.size() + lfText.size() / 16);
    for (const char c : lfText) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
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

FileResult ReadTextRuns(const std::string& path, std::string& buffer,
                        const std::function<void(std::string_view run)>& onRun, std::size_t chunk)
{
    constexpr std::size_t kHeldLineRoom = 4096;
    const ReadFd fd(path);
    struct stat st {};
    if (FileResult opened = OpenForReading(path, fd, st); !opened)
        return opened;
    chunk = std::max<std::size_t>(chunk, 1);
    // The bytes the file's size says are still to come.
    auto left = static_cast<std::uintmax_t>(std::max<off_t>(st.st_size, 0));
    // A small file is read in one piece of its size (and a byte more, to meet
    // its end): the buffer is not grown and cleared to a whole chunk for a
    // few lines. A file that grows meanwhile is read on in pieces of that size.
    chunk = static_cast<std::size_t>(std::min<std::uintmax_t>(chunk, std::max<std::uintmax_t>(left + 1, 4096)));
    std::size_t held = 0; // bytes of an unfinished line at the front of the buffer
    bool end = false;
    while (!end) {
        // A line longer than a chunk gets room for the rest of the file at
        // once, and the rest is read in one go: a line of hundreds of
        // megabytes is then neither moved at every doubling of the buffer
        // nor read chunk by chunk. A file that grows meanwhile is read on.
        const bool longLine = held >= chunk;
        if (buffer.size() < held + chunk) {
            // Room for the unfinished line of the last chunk too, from the
            // start: a buffer that grows is memory touched once more.
            std::size_t room = held + chunk + (longLine ? 0 : kHeldLineRoom);
            if (longLine && left < std::numeric_limits<std::size_t>::max() - room)
                room += static_cast<std::size_t>(left);
            buffer.resize(room);
        }
        const std::size_t want = longLine ? buffer.size() - held : chunk;
        const ssize_t n = ReadSome(fd.get(), buffer.data() + held, want);
        if (n < 0)
            return ReadFailure(path, errno);
        left -= std::min<std::uintmax_t>(left, static_cast<std::uintmax_t>(n));
        std::size_t size = held + static_cast<std::size_t>(n);
        end = n == 0;
        if (const void* eof = std::memchr(buffer.data() + held, kEndOfData, static_cast<std::size_t>(n))) {
            size = static_cast<std::size_t>(static_cast<const char*>(eof) - buffer.data());
            end = true;
        }
        const std::string_view data(buffer.data(), size);
        std::size_t complete = size;
        if (!end) {
            // Up to the last line break whose end is known: a CR as the last
            // byte may still be followed by its LF in the next chunk. The held
            // bytes hold no break but that one CR at their end, so only the new
            // bytes are looked at: a line of many chunks is not scanned again
            // and again.
            complete = 0;
            const std::size_t stop = held > 0 ? held - 1 : 0;
            for (std::size_t i = size; i > stop; --i) {
                const char c = data[i - 1];
                if (c == '\n' || (c == '\r' && i < size)) {
                    complete = c == '\r' && data[i] == '\n' ? i + 1 : i;
                    break;
                }
            }
        }
        if (complete > 0)
            onRun(data.substr(0, complete));
        held = size - complete;
        if (complete > 0)
            std::memmove(buffer.data(), buffer.data() + complete, held);
    }
    return {};
}

FileResult ReadEncodedRuns(const std::string& path, std::string& buffer, std::string& scratch,
                           const std::function<void(std::string_view run, TextEncoding encoding)>& onRun,
                           const std::function<void()>& onRestart, std::size_t chunk)
{
    EncodingSniffer sniffer;
    bool readAgain = false;
    const auto onSniffedRun = [&](std::string_view run) {
        if (readAgain)
            return;
        switch (sniffer.Take(run)) {
        case EncodingSniffer::Verdict::Utf8:
            onRun(run, TextEncoding::Utf8);
            return;
        case EncodingSniffer::Verdict::Utf8WithStrayBytes:
            scratch.clear();
            AppendAsUtf8(scratch, run, TextEncoding::Utf8);
            onRun(scratch, TextEncoding::Utf8);
            return;
        case EncodingSniffer::Verdict::Cp1251:
            onRun(run, TextEncoding::Cp1251);
            return;
        case EncodingSniffer::Verdict::ReadAgain:
            readAgain = true;
            return;
        }
    };
    FileResult read = ReadTextRuns(path, buffer, onSniffedRun, chunk);
    if (read && readAgain) {
        onRestart();
        sniffer.Restart();
        readAgain = false;
        read = ReadTextRuns(path, buffer, onSniffedRun, chunk);
    }
    return read;
}

FileResult ReadFileBytes(const std::string& path, std::string& out)
{
    out.clear();
    const ReadFd fd(path);
    struct stat st {};
    if (FileResult opened = OpenForReading(path, fd, st); !opened)
        return opened;
    // One read of the whole file at its size, with one byte more so that the
    // end shows without growing; a file that grows meanwhile is read on in
    // growing chunks.
    const auto size = static_cast<std::size_t>(st.st_size);
    out.resize(size > 0 ? size + 1 : 65536);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size())
            out.resize(out.size() * 2 + 65536);
        const ssize_t n = ReadSome(fd.get(), out.data() + got, out.size() - got);
        if (n < 0) {
            const int err = errno;
            out.clear();
            return ReadFailure(path, err);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return {};
}

FileResult LoadStrings(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    std::string bytes;
    if (FileResult read = ReadFileBytes(path, bytes); !read)
        return read;
    ForEachWholeFileLine(bytes, [&](std::string_view line) { lines.emplace_back(line); });
    return {};
}

} // namespace plevo
