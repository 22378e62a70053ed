#include "platform/ErrorReasons.h"

#include "data/FileResult.h"

#include <cerrno>
#include <cstring>

namespace plevo::platform {
namespace {

struct Reason {
    int code;
    const char* text; // UTF-8
};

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
    {kNotRegularFile, "это не обычный файл"},
};

} // namespace

QString ReasonText(int errnoValue)
{
    for (const Reason& reason : kReasons) {
        if (reason.code == errnoValue)
            return QString::fromUtf8(reason.text);
    }
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

} // namespace plevo::platform
