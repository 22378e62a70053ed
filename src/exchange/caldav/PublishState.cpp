/*
 * Keeps a record of what was published to one calendar in a small text file. The file holds a
 * header line, the address, a line for the collection's tag if there is one, then a line per entry
 * with uid, hash, ETag and state, parted by tabs. WritePublishState and ReadPublishState must
 * agree on this layout. A missing or unrecognised file reads as an empty state, and only failed
 * file access is reported as an error.
 */
#include "exchange/caldav/PublishState.h"

#include <cerrno>
#include <string_view>

#include <sys/stat.h>

#include <QCryptographicHash>

#include "data/files/AtomicFile.h"
#include "data/files/TextFile.h"

namespace plevo::caldav {

namespace {

// Must match exactly on reading: after a change here, files written before are read as an empty
// state.
constexpr std::string_view kHeader = "plevo-calendar published 1";
constexpr std::string_view kFolder = "published/";
constexpr std::string_view kPending = "pending";
constexpr std::string_view kSent = "sent";
// The line of the collection's tag: this word, a tab, the tag.
constexpr std::string_view kCollectionTag = "#collection";

// The format has no escapes, so a value with one of these characters would shift the fields or
// lines after it.
bool HasBreakOrTab(std::string_view text)
{
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

} // namespace

// `appDir` must end in "/", as the folder is appended directly. The name keeps 24 hex digits, 12
// bytes of the digest; the full address in the file's second line settles whether it is the right
// one.
std::string PublishStatePath(const std::string& appDir, const std::string& url)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(url), QCryptographicHash::Sha256);
    return appDir + std::string(kFolder) + digest.toHex().left(24).toStdString() + ".txt";
}

FileResult ReadPublishState(const std::string& path, const std::string& url, PublishState& state)
{
    state = PublishState{url, {}, {}};
    std::string bytes;
    if (FileResult read = ReadFileBytes(path, bytes); !read.ok())
        return read.error().code == ENOENT ? FileResult{} : read;
    std::size_t number = 0;
    bool valid = true;
    // Filled aside and moved to `state` only when the whole file proved valid, so a half-read
    // record never gets out.
    PublishState found{url, {}, {}};
    ForEachWholeFileLine(bytes, [&](std::string_view line) {
        ++number;
        if (!valid)
            return;
        if (number == 1) {
            valid = line == kHeader;
            return;
        }
        if (number == 2) {
            valid = line == url;
            return;
        }
        // Tested before the split below, since this line has two fields and would be taken for a
        // broken entry.
        if (line.starts_with(kCollectionTag) && line.size() > kCollectionTag.size() &&
            line[kCollectionTag.size()] == '\t') {
            found.collectionTag = std::string(line.substr(kCollectionTag.size() + 1));
            return;
        }
        std::string_view fields[4];
        std::size_t count = 0;
        for (std::size_t start = 0; count < 4;) {
            const std::size_t tab = line.find('\t', start);
            fields[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        // One bad line rejects the whole file. An empty ETag is fine: "u1", "h1", "", "sent" still
        // makes four fields.
        if (count != 4 || fields[0].empty() || (fields[3] != kPending && fields[3] != kSent)) {
            valid = false;
            return;
        }
        found.entries[std::string(fields[0])] =
            PublishedEntry{std::string(fields[1]), std::string(fields[2]), fields[3] == kPending};
    });
    // `valid` starts out true, so an empty file or a lone header is caught by the line count.
    if (valid && number >= 2)
        state = std::move(found);
    return {};
}

FileResult WritePublishState(const std::string& path, const PublishState& state)
{
    const std::size_t slash = path.rfind('/');
    // Creates only the last folder, open to its owner alone; the one above must exist. That it is
    // already there is the usual case.
    if (slash != std::string::npos && ::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
        return FileResult::Failed(FileError::Action::Write, path, errno);
    std::string text;
    text.reserve(64 + state.entries.size() * 100);
    text += kHeader;
    text += '\n';
    text += state.url;
    text += '\n';
    if (!state.collectionTag.empty() && !HasBreakOrTab(state.collectionTag)) {
        text += kCollectionTag;
        text += '\t';
        text += state.collectionTag;
        text += '\n';
    }
    for (const auto& [uid, entry] : state.entries) {
        // Without its uid or hash an entry is useless and is left out, while an unfit ETag below
        // is just written as empty.
        if (HasBreakOrTab(uid) || HasBreakOrTab(entry.hash))
            continue;
        text += uid;
        text += '\t';
        text += entry.hash;
        text += '\t';
        text += HasBreakOrTab(entry.etag) ? std::string() : entry.etag;
        text += '\t';
        text += entry.pending ? kPending : kSent;
        text += '\n';
    }
    return WriteFileAtomic(path, text);
}

} // namespace plevo::caldav
