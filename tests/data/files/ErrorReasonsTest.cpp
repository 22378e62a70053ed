/*
 * Checks how a failed file operation becomes a sentence for the user. Real paths in a temporary
 * folder make ReadFileBytes or WriteFileAtomic fail, and the FileError in the result goes through
 * FileErrorText, which joins the action, the path and the words of ReasonText. RussianReason
 * returns null for a code it has no wording for, and ReasonText then falls back on strerror.
 */
#include "data/files/ErrorReasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "data/DataTempDir.h"
#include "data/files/AtomicFile.h"
#include "data/files/FileResult.h"
#include "data/files/TextFile.h"

namespace plevo {
namespace {

// Works on bytes: in UTF-8 each byte of a Cyrillic letter is 0x80 or above, so Russian text cannot
// match an ASCII range by accident.
bool HasLatinLetter(std::string_view text)
{
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;
    }
    return false;
}

// What the table is for: the failures that the program's files really meet
// read, in the window's box and in plevo-query's messages alike, as one
// Russian sentence that names the file, whatever the C library's language.
TEST(ErrorReasons, FailuresThatFilesMeetReadAsRussianSentences)
{
    const test::DataTempDir dir;
    const std::string file = dir.Write("file.evd", "1/1 !x\r\n");
    std::filesystem::create_directories(dir / "folder");
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes;

    struct Case {
        const char* name;
        // Deferred, so that the operation runs inside the loop, under the trace that names its
        // case.
        std::function<FileResult()> fail;
        const char* sentenceStart;
    };
    const Case cases[] = {
        {"a missing file", [&] { return ReadFileBytes(dir / "missing.evd", bytes); }, "Не удалось открыть файл "},
        {"a folder read as a file", [&] { return ReadFileBytes(dir / "folder", bytes); }, "Не удалось открыть файл "},
        {"a pipe read as a file", [&] { return ReadFileBytes(fifo, bytes); }, "Не удалось открыть файл "},
        {"a file taken for a folder", [&] { return ReadFileBytes(file + "/x.evd", bytes); },
         "Не удалось открыть файл "},
        {"a name too long", [&] { return ReadFileBytes(dir / std::string(300, 'n'), bytes); },
         "Не удалось открыть файл "},
        {"a folder written as a file", [&] { return WriteFileAtomic(dir / "folder", "x"); },
         "Не удалось записать файл "},
        {"a file written under a file", [&] { return WriteFileAtomic(file + "/x.evd", "x"); },
         "Не удалось записать файл "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult result = c.fail();
        ASSERT_FALSE(result);
        const FileError& error = result.error();
        const std::string sentence = FileErrorText(error);
        const std::string start = c.sentenceStart + error.path + ": ";
        // An assertion that stops the test, because the substr below throws when the sentence is
        // shorter than its expected start.
        ASSERT_EQ(sentence.substr(0, start.size()), start);
        const std::string reason = sentence.substr(start.size());
        EXPECT_EQ(reason, ReasonText(error.code));
        // ReasonText has words for an unknown code too, so only a non-null RussianReason proves
        // that the code has its own entry.
        ASSERT_NE(RussianReason(error.code), nullptr) << "errno " << error.code << ": " << reason;
        EXPECT_FALSE(HasLatinLetter(reason)) << reason;
        EXPECT_FALSE(reason.empty());
    }
}

TEST(ErrorReasons, AnUncommonFailureKeepsTheCLibrarysWords)
{
    EXPECT_EQ(RussianReason(EXDEV), nullptr);
    EXPECT_EQ(ReasonText(EXDEV), std::strerror(EXDEV));
    // The error is built by hand, so no file is touched: the sentence stays Russian up to the
    // colon and only the reason is the C library's.
    EXPECT_EQ(FileErrorText({FileError::Action::Write, "/a/b", EXDEV}),
              std::string("Не удалось записать файл /a/b: ") + std::strerror(EXDEV));
}

} // namespace
} // namespace plevo
