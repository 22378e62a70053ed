#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "QueryArguments.h"

namespace plevo {
class FileResult;
}

namespace plevo::query {

// The exit status of both programs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitLoadFailed = 1; // answered from what could be loaded, or not at all
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWriteFailed = 3;
// publish: what stopped it, or what it left as it was.
inline constexpr int kExitLogin = 4;        // the server refused the name and password, or there is no password
inline constexpr int kExitNoCollection = 5; // no calendar at the address, and none could be made
inline constexpr int kExitUnreachable = 6;  // no connection, a refused certificate, no answer in time
inline constexpr int kExitConflict = 7;     // entries changed on the server were kept; the rest is published
inline constexpr int kExitRefused = 8;      // the server answered a request with an error

// 0 when every byte is written, otherwise the error number.
int WriteAll(int fd, std::string_view bytes);

// What one command says, and the one way it ends: its notes on standard
// error before the answer, the answer on standard output in full, in one
// piece or several, then the status. An answer that cannot be written in
// full (a closed output, a full disk) ends with kExitWriteFailed and the
// reason, whatever the command.
class Reply {
public:
    explicit Reply(std::string program) : program_(std::move(program)) {}
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // The name the messages begin with.
    const std::string& Program() const { return program_; }

    // A sentence for standard error.
    void Note(std::string_view message);
    // A note on what could not be loaded: the answer is given from the rest,
    // with kExitLoadFailed.
    void Fail(std::string_view message);
    // The same with the status the command ends with.
    void Fail(std::string_view message, int status);
    // Fail with the file's error, when there is one.
    void Check(const FileResult& result);

    // The next piece of the answer. After a failed write nothing more is tried.
    void Write(std::string_view bytes);

    // Says what is left to say and gives the exit status.
    int Finish();

private:
    void SayNotes();

    std::string program_;
    std::string notes_;
    int status_ = kExitOk;
    int writeError_ = 0;
};

// An answer written as it is made: its bytes gather in a buffer that goes to
// the reply whenever it holds 128 KiB, and a long text is converted into
// it piece by piece (pieces that end between characters), so that an answer
// is never held whole: a line of hundreds of megabytes costs the buffer here.
class AnswerStream {
public:
    explicit AnswerStream(Reply& reply);

    // For short texts and the signs between them.
    std::string& Out() { return out_; }
    // Appends `text` through `append(out, piece)`, which converts a piece
    // the way it would the whole text (character by character).
    using Appender = void (*)(std::string& out, std::string_view piece);
    void Append(std::string_view text, Appender append);
    // Hands on what is gathered when it is 128 KiB or more: the buffer stays
    // in the processor's cache, and few pages of it are ever touched.
    void Flush();
    // Hands on everything gathered.
    void Finish();

private:
    static constexpr std::size_t kFlushBytes = 128 << 10;
    static constexpr std::size_t kPieceBytes = 64 << 10;

    Reply& reply_;
    std::string out_;
};

// What a program does with a query it has read; it may throw UsageError
// before it writes anything.
using Answer = std::function<void(const Query&, Reply&)>;

// The whole of either program: the arguments read (a usage error is said
// with the usage, kExitUsage), --help, or the query answered through one
// Reply; memory that runs out is said, not a crash.
int QueryMain(int argc, char** argv, std::string program, const Answer& answer);

} // namespace plevo::query
