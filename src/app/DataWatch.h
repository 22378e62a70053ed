#pragma once

#include "data/files/AppPaths.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace plevo {

// Tells when the data the window shows change on disk: the file list, the
// name days and the event files the list names. Editors, sync tools and this
// program's own writer replace a file by renaming a new one over it, which a
// watch on the file alone loses; so their folders are watched too, and what
// a change in a folder means is decided by comparing each file's identity,
// size and times with what they were at the last look. Changes in quick
// succession (a save writes, renames and sets times) are told once, a short
// quiet time after the last of them.
class DataWatch : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kQuietTime{150};

    explicit DataWatch(AppPaths paths, QObject* parent = nullptr);

    // Takes the files as they are now as the state to compare with, and
    // watches them: just before each load, so that a change during the load
    // is told afterwards.
    void Rewatch();

    // The watched files that are not there, as they appear to the user
    // (relative to the data folder where they lie in it).
    QStringList MissingFiles() const;

signals:
    void Changed();

private:
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0; // nanoseconds
        std::int64_t changed = 0;  // nanoseconds: a rename or a new link
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp StampOf(const std::string& path);
    void Look();

    AppPaths paths_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;
    std::vector<std::string> files_;
    std::vector<Stamp> stamps_;
    Stamp listStamp_;
};

} // namespace plevo
