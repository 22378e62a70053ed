#include "exchange/caldav/Password.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <qt6keychain/keychain.h>

#include "data/files/ErrorReasons.h"

namespace plevo::caldav {

namespace {

// A password file is a few bytes; anything longer is no password file.
constexpr std::size_t kMaxPasswordBytes = 4096;

} // namespace

std::string SecretKey(const std::string& url, const std::string& user)
{
    return user + " " + url;
}

PasswordLookup ReadPasswordFile(const std::string& path)
{
    PasswordLookup lookup;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        lookup.error = "не удалось открыть файл пароля " + path + ": " + ReasonText(errno);
        return lookup;
    }
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) != 0) {
        lookup.error = "не удалось открыть файл пароля " + path + ": " + ReasonText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        lookup.error = "файл пароля " + path + " - не обычный файл";
    } else if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        lookup.error = "файл пароля " + path + " могут читать другие пользователи; пароль не взят. "
                       "Оставьте права только владельцу: chmod 600 " + path;
    } else {
        char buffer[kMaxPasswordBytes + 1];
        ssize_t got = 0;
        std::size_t total = 0;
        while (total <= kMaxPasswordBytes &&
               (got = ::read(fd, buffer + total, sizeof buffer - total)) != 0) {
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                lookup.error = "не удалось прочитать файл пароля " + path + ": " + ReasonText(errno);
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        if (lookup.error.empty() && total > kMaxPasswordBytes)
            lookup.error = "файл пароля " + path + " слишком длинный";
        else if (lookup.error.empty())
            bytes.assign(buffer, total);
    }
    ::close(fd);
    if (!lookup.error.empty())
        return lookup;
    const std::size_t end = bytes.find_first_of("\r\n");
    bytes.resize(end == std::string::npos ? bytes.size() : end);
    if (bytes.empty())
        lookup.error = "в файле пароля " + path + " нет пароля";
    else
        lookup.password = std::move(bytes);
    return lookup;
}

PasswordLookup ReadStoredPassword(const std::string& key)
{
    PasswordLookup lookup;
    // Without a session bus there is no Secret Service to ask.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0')
        return lookup;
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kSecretService));
    job.setAutoDelete(false);
    job.setKey(QString::fromStdString(key));
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec();
    switch (job.error()) {
    case QKeychain::NoError:
        lookup.password = job.textData().toStdString();
        break;
    case QKeychain::EntryNotFound:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        break;
    default:
        lookup.error = "хранилище паролей не выдало пароль: " + job.errorString().toStdString();
        break;
    }
    return lookup;
}

} // namespace plevo::caldav
