#include "app/DataWatch.h"

#include "data/events/EventStore.h"

#include <QFile>
#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace plevo {
namespace {

QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

} // namespace

DataWatch::DataWatch(AppPaths paths, QObject* parent)
    : QObject(parent)
    , paths_(std::move(paths))
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietTime);
    connect(&quiet_, &QTimer::timeout, this, &DataWatch::Look);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &quiet_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &quiet_, qOverload<>(&QTimer::start));
}

DataWatch::Stamp DataWatch::StampOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    constexpr std::int64_t kNano = 1'000'000'000;
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNano + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_ctim.tv_sec) * kNano + info.st_ctim.tv_nsec};
}

void DataWatch::Rewatch()
{
    // A file list that cannot be read names no event files; its own change is still seen.
    std::vector<std::string> listed;
    (void)ListedEventFiles(paths_, listed);
    std::set<std::string> files(listed.begin(), listed.end());
    files.insert(paths_.FileListPath);
    files.insert(paths_.NamesPath);
    // The shared name days and dates are read where the user has none of theirs.
    if (!paths_.SharedNamesPath.empty())
        files.insert(paths_.SharedNamesPath);
    // The list names only files that are there: one that went away is still
    // looked at, so that it is told missing and its return is seen, until
    // the file list itself changes.
    const Stamp list = StampOf(paths_.FileListPath);
    if (list == listStamp_) {
        for (const std::string& file : files_) {
            if (!StampOf(file).exists)
                files.insert(file);
        }
    }
    listStamp_ = list;
    files_.assign(files.begin(), files.end());
    stamps_.clear();
    for (const std::string& file : files_)
        stamps_.push_back(StampOf(file));

    std::set<std::string> folders;
    for (const std::string& file : files_)
        folders.insert(FolderOf(file));
    folders.insert(paths_.DatesDir);
    if (!paths_.SharedDatesDir.empty())
        folders.insert(paths_.SharedDatesDir);

    QStringList wanted;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (stamps_[i].exists)
            wanted << PathText(files_[i]);
    }
    for (const std::string& folder : folders)
        wanted << PathText(folder);
    const QStringList watched = watcher_.files() + watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    // A folder that is not there cannot be watched; the watch of its parent
    // (the data folder) sees it come.
    wanted.removeIf([](const QString& path) { return !QFile::exists(path); });
    if (!wanted.isEmpty())
        watcher_.addPaths(wanted);
}

void DataWatch::Look()
{
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (StampOf(files_[i]) != stamps_[i]) {
            emit Changed();
            return;
        }
    }
    // Nothing of ours changed (a temporary file came and went, the settings
    // were written); a file replaced back and forth is watched again.
    QStringList lost;
    const QStringList watched = watcher_.files();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const QString path = PathText(files_[i]);
        if (stamps_[i].exists && !watched.contains(path))
            lost << path;
    }
    if (!lost.isEmpty())
        watcher_.addPaths(lost);
}

QStringList DataWatch::MissingFiles() const
{
    const QString dataFolder = PathText(paths_.AppDir);
    QStringList missing;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (stamps_[i].exists)
            continue;
        // A user's file gone makes the shared one of its name show through.
        if (!paths_.SharedDir.empty() && paths_.SharedDir != paths_.AppDir && LiesIn(files_[i], paths_.AppDir)
            && StampOf(paths_.SharedDir + files_[i].substr(paths_.AppDir.size())).exists)
            continue;
        QString path = PathText(files_[i]);
        if (path.startsWith(dataFolder))
            path.remove(0, dataFolder.size());
        missing << path;
    }
    return missing;
}

} // namespace plevo
