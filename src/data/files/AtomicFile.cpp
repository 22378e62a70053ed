#include "data/files/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace plevo {

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kTailAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTailLength = 8;
constexpr int kNameAttempts = 100;

struct WriterSeams {
    WriteFaultHook faultHook;
    bool unnamedAllowed = true;
};

WriterSeams& Seams()
{
    static WriterSeams seams;
    return seams;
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

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that is really replaced: `path` itself, or the regular file its
// links lead to.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
};

bool ResolveTarget(const std::string& path, AtLink atLink, Target& target, FileResult& failure)
{
    target.path = path;
    if (::lstat(path.c_str(), &target.st) != 0) {
        if (errno != ENOENT) {
            failure = Failure(path, errno);
            return false;
        }
        return true;
    }
    if (S_ISLNK(target.st.st_mode) && atLink == AtLink::Replace) {
        // The link goes; the new file is a new one, with the usual mode.
        target.st = {};
        return true;
    }
    if (S_ISLNK(target.st.st_mode)) {
        // Writing through a link changes the file it names and keeps the link.
        // A link to nothing is not followed to create a file wherever it points.
        char real[PATH_MAX];
        if (::realpath(path.c_str(), real) == nullptr) {
            failure = Failure(path, errno); // ENOENT for a link to nothing
            return false;
        }
        target.path = real;
        if (::stat(real, &target.st) != 0) {
            failure = Failure(path, errno);
            return false;
        }
    }
    target.exists = true;
    // Renaming over a device, a FIFO or a folder would replace it by a
    // regular file: only regular files are ours to replace.
    if (!S_ISREG(target.st.st_mode)) {
        failure = Failure(path, S_ISDIR(target.st.st_mode) ? EISDIR : kNotRegularFile);
        return false;
    }
    // A rename ignores the replaced file's mode: the protection is checked here.
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        failure = Failure(path, errno); // EACCES for a write-protected file
        return false;
    }
    return true;
}

std::string RandomTail()
{
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())
                                  ^ static_cast<std::uint64_t>(std::time(nullptr)));
    std::string tail(kTailLength, '0');
    for (char& c : tail)
        c = kTailAlphabet[random() % kTailAlphabet.size()];
    return tail;
}

bool IsTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kTailLength || name.substr(0, prefix.size()) != prefix)
        return false;
    return name.substr(prefix.size()).find_first_not_of(kTailAlphabet) == std::string_view::npos;
}

// Whether `name` in the folder is still the file open as `fd`.
bool StillNamed(int dirFd, const char* name, int fd)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Named temporaries of this target that a killed writer left behind: ours by
// name and owner, and not locked by a writer still at work, whatever their
// age. A writer holds the lock on its temporary from before its name can be
// seen as taken (CreateNamedTemporary) until the name is gone; the lock dies
// with a killed writer.
void RemoveStaleTemporaries(int dirFd, const std::string& prefix)
{
    const int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0)
        return;
    DIR* dir = ::fdopendir(scanFd);
    if (dir == nullptr) {
        ::close(scanFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, prefix))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The name is removed while the lock is held: a writer that has just
        // made the file waits for the lock, sees its name gone and takes another.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(dirFd, entry->d_name, fd)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes, int& err)
{
    const WriteFaultHook& hook = Seams().faultHook;
    std::size_t written = 0;
    while (written < bytes.size()) {
        if (hook && !hook(written)) {
            err = ENOSPC;
            return false;
        }
        const std::size_t len = std::min(kWriteChunk, bytes.size() - written);
        const ssize_t n = ::write(fd, bytes.data() + written, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (hook && !hook(written)) {
        err = ENOSPC;
        return false;
    }
    return true;
}

// Locks a temporary as in use by its writer. A file system without locks
// leaves it unlocked, and other writers then leave it alone as well, as their
// lock fails too.
void LockTemporary(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Gives the temporary the mode of the file it replaces, writes and flushes it.
bool FillTemporary(int fd, const Target& target, std::string_view bytes, int& err)
{
    // A new file gets the usual mode less the umask; a replaced one keeps its
    // own mode and, where allowed, its owner.
    mode_t mode = 0;
    if (target.exists) {
        mode = target.st.st_mode & 07777;
        if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
            // Only the owner may change; the mode below still holds.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        err = errno;
        return false;
    }
    if (!WriteAll(fd, bytes, err))
        return false;
    if (::fsync(fd) != 0) {
        err = errno;
        return false;
    }
    return true;
}

// A new, empty, locked temporary under a fresh name; -1 with `err` when none
// can be made. Between making the file and locking it, another writer may
// take it for one left by a killed writer and remove it (it waits for no
// lock): the file is then given up for another name.
int CreateNamedTemporary(int dirFd, const std::string& prefix, std::string& name, int& err)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = prefix + RandomTail();
        const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            LockTemporary(fd);
            if (StillNamed(dirFd, name.c_str(), fd))
                return fd;
            ::close(fd);
            err = ENOENT;
            continue;
        }
        if (errno != EEXIST) {
            err = errno;
            break;
        }
        err = errno;
    }
    name.clear();
    return -1;
}

// Gives a finished unnamed temporary a name, so that it can be renamed over
// the target. Through /proc any user may link it; without /proc only with the
// right to link any open file.
bool LinkUnnamedTemporary(int fd, int dirFd, const std::string& prefix, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = prefix + RandomTail();
        if (::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

} // namespace

void SetWriteFaultHook(WriteFaultHook hook)
{
    Seams().faultHook = std::move(hook);
}

void SetUnnamedTemporaryAllowed(bool allowed)
{
    Seams().unnamedAllowed = allowed;
}

std::string TemporaryNamePrefix(std::string_view fileName)
{
    return "." + std::string(fileName) + std::string(kTemporaryMark);
}

FileResult WriteFileAtomic(const std::string& path, std::string_view bytes, AtLink atLink)
{
    Target target;
    FileResult refused;
    if (!ResolveTarget(path, atLink, target, refused))
        return refused;

    const std::string name = NameOf(target.path);
    const std::string prefix = TemporaryNamePrefix(name);
    const int dirFd = ::open(FolderOf(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return Failure(path, errno);
    RemoveStaleTemporaries(dirFd, prefix);

    int err = 0;
    int fd = -1;
    std::string tmpName;
    // An unnamed temporary vanishes by itself when the writer is killed; it is
    // named only for the moment of the rename.
    if (Seams().unnamedAllowed) {
        fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Locked before it has a name that other writers could see.
            LockTemporary(fd);
            if (!FillTemporary(fd, target, bytes, err)) {
                ::close(fd);
                ::close(dirFd);
                return Failure(path, err);
            }
            if (!LinkUnnamedTemporary(fd, dirFd, prefix, tmpName)) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    if (fd < 0) {
        fd = CreateNamedTemporary(dirFd, prefix, tmpName, err);
        if (fd < 0) {
            ::close(dirFd);
            return Failure(path, err);
        }
        if (!FillTemporary(fd, target, bytes, err)) {
            ::unlinkat(dirFd, tmpName.c_str(), 0);
            ::close(fd);
            ::close(dirFd);
            return Failure(path, err);
        }
    }

    // The lock is held until the name is gone, so that no other writer takes
    // the temporary for a stale one.
    const bool renamed = ::renameat(dirFd, tmpName.c_str(), dirFd, name.c_str()) == 0;
    if (!renamed) {
        err = errno;
        ::unlinkat(dirFd, tmpName.c_str(), 0);
    }
    ::close(fd);
    if (renamed) {
        // The rename itself is made durable with the folder.
        ::fsync(dirFd);
    }
    ::close(dirFd);
    return renamed ? FileResult{} : Failure(path, err);
}

} // namespace plevo
