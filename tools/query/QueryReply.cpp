#include "QueryReply.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "data/files/ErrorReasons.h"
#include "data/files/FileResult.h"
#include "data/text/Utf8.h"

namespace plevo::query {

namespace {

// What the user typed, echoed in a message: C0 and C1 control characters and
// bytes that are no UTF-8 would be taken as commands by the terminal, so each
// shows as "?".
std::string Utf8ForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8::SequenceAt(text, i);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        std::size_t next = i;
        const char32_t code = utf8::Next(text, next);
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            out += '?';
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// A standard output or error that was closed is held by /dev/null opened for
// reading: no data file opened later takes its number and receives the
// answer, and writing there fails as writing to a closed output does.
void HoldClosedOutputs()
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (held >= 0 && held != fd) {
                ::dup2(held, fd);
                ::close(held);
            }
        }
    }
}

} // namespace

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void Reply::Note(std::string_view message)
{
    notes_ += program_;
    notes_ += ": ";
    notes_ += message;
    notes_ += '\n';
}

void Reply::Fail(std::string_view message)
{
    Fail(message, kExitLoadFailed);
}

void Reply::Fail(std::string_view message, int status)
{
    Note(message);
    status_ = status;
}

void Reply::Check(const FileResult& result)
{
    if (!result.ok())
        Fail(FileErrorText(result.error()));
}

void Reply::SayNotes()
{
    if (notes_.empty())
        return;
    WriteAll(STDERR_FILENO, notes_);
    notes_.clear();
}

void Reply::Write(std::string_view bytes)
{
    SayNotes();
    if (writeError_ == 0)
        writeError_ = WriteAll(STDOUT_FILENO, bytes);
}

int Reply::Finish()
{
    SayNotes();
    // Closing shows the errors a file system keeps until then.
    if (writeError_ == 0 && ::close(STDOUT_FILENO) != 0 && errno != EINTR)
        writeError_ = errno;
    if (writeError_ == 0)
        return status_;
    WriteAll(STDERR_FILENO, program_ + ": не удалось вывести ответ: " + ReasonText(writeError_) + "\n");
    return kExitWriteFailed;
}

AnswerStream::AnswerStream(Reply& reply) : reply_(reply)
{
    out_.reserve(kFlushBytes + 4 * kPieceBytes);
}

void AnswerStream::Append(std::string_view text, Appender append)
{
    while (text.size() > kPieceBytes) {
        const std::string_view piece = utf8::LeadingPiece(text, kPieceBytes);
        append(out_, piece);
        text.remove_prefix(piece.size());
        Flush();
    }
    append(out_, text);
}

void AnswerStream::Flush()
{
    if (out_.size() < kFlushBytes)
        return;
    reply_.Write(out_);
    out_.clear();
}

void AnswerStream::Finish()
{
    reply_.Write(out_);
    out_.clear();
}

int QueryMain(int argc, char** argv, std::string program, const Answer& answer)
{
    HoldClosedOutputs();
    Reply reply(program);
    try {
        const Query query = ParseArguments(argc, argv);
        if (query.help)
            reply.Write(Usage());
        else
            answer(query, reply);
        return reply.Finish();
    } catch (const UsageError& error) {
        // The message quotes the arguments as typed.
        WriteAll(STDERR_FILENO, program + ": " + Utf8ForTerminal(error.message) + "\n\n" + std::string(Usage()));
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        // Data too large for the memory left: said, not a crash.
        WriteAll(STDERR_FILENO, program + ": недостаточно памяти для ответа\n");
        return kExitLoadFailed;
    }
}

} // namespace plevo::query
