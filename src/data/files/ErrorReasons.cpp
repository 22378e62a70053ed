/*
 * Turns the code of a failed file operation into a sentence for the user. FileErrorText asks
 * ReasonText for the reason, which tries the Russian table first and falls back to the C library's
 * wording.
 */
#include "data/files/ErrorReasons.h"

#include <cerrno>
#include <cstring>

#include "data/files/FileResult.h"

namespace plevo {
namespace {

struct Reason {
    int code;
    const char* text;
};

// Searched from the top by RussianReason, so of two rows with one code only the first would count.
// Texts may repeat, as for EMFILE and ENFILE.
constexpr Reason kReasons[] = {
    {ENOENT, "нет такого файла или папки"},
    {EACCES, "нет прав доступа"},
    {EPERM, "операция не разрешена"},
    {EROFS, "файловая система доступна только для чтения"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "превышена дисковая квота"},
    {EISDIR, "это папка, а не файл"},
    {ENOTDIR, "часть пути не является папкой"},
    {EIO, "ошибка ввода-вывода"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много символических ссылок"},
    {EFBIG, "файл слишком велик"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {EBUSY, "файл занят"},
    {ETXTBSY, "файл занят"},
    {EEXIST, "файл уже существует"},
    {ENXIO, "нет такого устройства"},
    {ENODEV, "нет такого устройства"},
    {ESTALE, "сетевой файл больше недоступен"},
    {ENOMEM, "недостаточно памяти"},
    // Standard output closed or its reader gone: what plevo-query meets.
    {EBADF, "вывод закрыт"},
    {EPIPE, "канал закрыт читающей стороной"},
    {kNotRegularFile, "это не обычный файл"},
};

} // namespace

const char* RussianReason(int code)
{
    // A linear scan is enough for a short table that is read only after a failure.
    for (const Reason& reason : kReasons) {
        if (reason.code == code)
            return reason.text;
    }
    return nullptr;
}

std::string ReasonText(int code)
{
    if (const char* russian = RussianReason(code))
        return russian;
    // Copied into the returned string at once, as a later strerror call may overwrite the buffer.
    return std::strerror(code);
}

std::string FileErrorText(const FileError& error)
{
    // Any action but Write is worded as a failure to open, including a read that broke off midway.
    const char* const doing =
        error.action == FileError::Action::Write ? "Не удалось записать файл " : "Не удалось открыть файл ";
    return doing + error.path + ": " + ReasonText(error.code);
}

} // namespace plevo
