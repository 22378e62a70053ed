#include "data/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace plevo {

namespace {

WriteFaultHook& FaultHook()
{
    static WriteFaultHook hook;
    return hook;
}

FileResult Failure(const std::string& path, int err)
{
    return FileResult::Failed(FileError::Action::Write, path, err);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A link is followed to the file it names, so that writing through it changes
// that file instead of replacing the link by a copy.
std::string FinalTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) == nullptr)
        return path;
    return buf;
}

bool WriteAll(int fd, std::string_view bytes, int& err)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t written = 0;
    while (written < bytes.size()) {
        if (FaultHook() && !FaultHook()(written)) {
            err = ENOSPC;
            return false;
        }
        const std::size_t len = std::min(kChunk, bytes.size() - written);
        const ssize_t n = ::write(fd, bytes.data() + written, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (FaultHook() && !FaultHook()(written)) {
        err = ENOSPC;
        return false;
    }
    return true;
}

} // namespace

void SetWriteFaultHook(WriteFaultHook hook)
{
    FaultHook() = std::move(hook);
}

FileResult WriteFileAtomic(const std::string& path, std::string_view bytes)
{
    const std::string target = FinalTarget(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return Failure(path, EISDIR);

    std::string tmp = FolderOf(target) + "/.";
    tmp += target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    tmp += ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return Failure(path, errno);

    int err = 0;
    bool ok = true;
    // A new file gets the usual mode less the umask; a replaced one keeps its
    // own mode and, where allowed, its owner.
    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the owner may change; the mode below still holds.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        err = errno;
        ok = false;
    }
    if (ok)
        ok = WriteAll(fd, bytes, err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return Failure(path, err);
    }

    // The rename itself is made durable with the folder.
    const int dirFd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

} // namespace plevo
