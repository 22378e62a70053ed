#include "data/files/ErrorReasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "data/files/FileResult.h"

namespace plevo {
namespace {

// The window's error box and plevo-query's messages give the same Russian
// reason for a failed file operation.
TEST(ErrorReasons, CommonReasonsAreRussianTheRestAsTheCLibraryWordsThem)
{
    struct Case {
        const char* name;
        int code;
        const char* text;
    } const cases[] = {
        {"missing file", ENOENT, "нет такого файла или папки"},
        {"no permission", EACCES, "нет прав доступа"},
        {"read-only file system", EROFS, "файловая система доступна только для чтения"},
        {"full disk", ENOSPC, "на диске нет места"},
        {"a folder where a file should be", EISDIR, "это папка, а не файл"},
        {"a failing disk", EIO, "ошибка ввода-вывода"},
        {"a device or pipe where a file should be", kNotRegularFile, "это не обычный файл"},
        {"memory ran out", ENOMEM, "недостаточно памяти"},
        {"standard output closed", EBADF, "вывод закрыт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReasonText(c.code), c.text);
        EXPECT_STREQ(RussianReason(c.code), c.text);
    }
    EXPECT_EQ(RussianReason(EXDEV), nullptr);
    EXPECT_EQ(ReasonText(EXDEV), std::strerror(EXDEV));
}

} // namespace
} // namespace plevo
