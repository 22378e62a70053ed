/*
 * Checks the calendar address a user typed and looks up the login's password, either in a file or
 * in the desktop's secret store. Both lookups report through PasswordLookup: a password, an error
 * to show, or neither when the store simply has none. The key for the store is built from user and
 * address, so the address must be spelled the same way when the password is kept and when it is
 * read; CheckAddress gives it one form.
 */
#include "exchange/caldav/Password.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QUrl>
#include <qt6keychain/keychain.h>

#include "data/files/ErrorReasons.h"

namespace plevo::caldav {

namespace {

// A password file is a few bytes; anything longer is no password file.
constexpr std::size_t kMaxPasswordBytes = 4096;

} // namespace

std::optional<std::string> CheckAddress(const std::string& typed, std::string& error)
{
    QUrl url(QString::fromStdString(typed), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address typed without a scheme fails here too, its scheme being empty.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty()) {
        error = "неверный адрес календаря \"" + typed + "\": нужен адрес https://сервер/путь/";
        return std::nullopt;
    }
    if (!url.userInfo().isEmpty()) {
        error = "в адресе календаря не пишут имя и пароль: имя указывают после --user";
        return std::nullopt;
    }
    // A bare "?" or "#" with nothing after it is refused as well.
    if (url.hasQuery() || url.hasFragment()) {
        error = "в адресе календаря не бывает ? и #: нужен адрес самого календаря";
        return std::nullopt;
    }
    if (scheme == QLatin1String("http")) {
        const QString host = url.host();
        // QHostAddress only parses literal addresses and looks up no names, so a host name other
        // than "localhost" gives a null address and is refused, wherever it may resolve to. Any
        // 127.x.x.x address passes.
        const QHostAddress address(host);
        const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                              (!address.isNull() && address.isLoopback());
        if (!loopback) {
            error = "адрес http:// передал бы пароль и события без шифрования: он допускается только к этому "
                    "компьютеру (127.0.0.1, ::1, localhost); укажите адрес https://";
            return std::nullopt;
        }
    }
    // "/cal" becomes "/cal/" and an empty path "/", so both ways of typing lead to the same
    // address and the same secret key.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// Passwords already kept are found only under this exact form; changing the order or the separator
// would orphan them.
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
    // The checks look at the opened descriptor, not at the path again, so the file tested is the
    // file read. Each refusal only sets the error, so that all of them pass the close below.
    if (::fstat(fd, &st) != 0) {
        lookup.error = "не удалось открыть файл пароля " + path + ": " + ReasonText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        lookup.error = "файл пароля " + path + " - не обычный файл";
    } else if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        lookup.error = "файл пароля " + path + " могут читать другие пользователи; пароль не взят. "
                       "Оставьте права только владельцу: chmod 600 " + path;
    } else {
        // One byte more than the limit: 4096 bytes still pass, while a 4097th shows the file to be
        // too long without reading further.
        char buffer[kMaxPasswordBytes + 1];
        ssize_t got = 0;
        std::size_t total = 0;
        while (total <= kMaxPasswordBytes &&
               (got = ::read(fd, buffer + total, sizeof buffer - total)) != 0) {
            if (got < 0) {
                // A signal interrupted the read before it got any data; it is simply tried again.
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
    // "secret\r\n" gives "secret"; spaces are kept as part of the password. An empty first line is
    // an error even if text follows it.
    const std::size_t end = bytes.find_first_of("\r\n");
    bytes.resize(end == std::string::npos ? bytes.size() : end);
    if (bytes.empty())
        lookup.error = "в файле пароля " + path + " нет пароля";
    else
        lookup.password = std::move(bytes);
    return lookup;
}

// Looks only at the environment variable, with unset and empty meaning the same; no connection is
// tried.
bool SecretStoreReachable()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus != nullptr && *bus != '\0';
}

PasswordLookup ReadStoredPassword(const std::string& key)
{
    PasswordLookup lookup;
    if (!SecretStoreReachable())
        return lookup;
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kSecretService));
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(QString::fromStdString(key));
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // If the job finished within start(), the quit came before the loop ran and had no effect;
    // exec() would then wait forever.
    if (!finished)
        loop.exec();
    switch (job.error()) {
    case QKeychain::NoError:
        lookup.password = job.textData().toStdString();
        break;
    // These leave both password and error empty, which means "not found"; other failures, such as
    // denied access, are reported.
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
