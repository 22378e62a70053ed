#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/files/FileResult.h"
#include "exchange/IcsWriter.h"

namespace plevo {
struct ExportedEvent;
}

namespace plevo::caldav {

// A calendar collection to publish into, and how.
struct PublishTarget {
    std::string url;      // as CheckAddress gives it
    std::string user;     // empty: no login
    std::string password; // with a user
    bool force = false;   // overwrite entries of ours that were changed on the server
    int timeoutMs = 30000;
    std::string statePath; // PublishStatePath
};

struct PublishResult {
    enum class Stop {
        None,         // everything asked was done, but the conflicts
        Login,        // the server refused the login (401) or the access (403)
        NoCollection, // no calendar at the address, and none could be made
        Unreachable,  // no connection, a refused certificate, no answer in time
        Refused,      // another error status, or an answer that is no WebDAV
    };
    Stop stop = Stop::None;
    std::string message; // why it stopped, in Russian

    // Entries of ours that were changed or deleted on the server, or resources of
    // another program at the name of one of ours: kept as they are, one sentence each.
    std::vector<std::string> conflicts;
    std::size_t created = 0, updated = 0, deleted = 0, unchanged = 0;
    std::size_t requests = 0; // sent to the server
    std::optional<FileError> stateError; // the state could not be read or written
};

// How far the sending is: requests answered of all to send.
using PublishProgress = std::function<void(std::size_t done, std::size_t total)>;

// The resource property that marks an entry as put there by this program; its
// value is the hash of the entry as sent.
inline constexpr const char* kPublishedMark = "X-PLEVO-PUBLISHED";

// Makes the CalDAV collection at target.url hold exactly the entries of the
// events, one resource per UID, "UID.ics":
// - one PROPFIND lists the resources and their ETags; a missing collection is
//   made (MKCALENDAR);
// - against the state kept from the last publish, only new and changed
//   entries are put (If-None-Match: * / If-Match: ETag) and only the resources
//   of deleted entries that this program put there are deleted (If-Match);
// - a resource that changed on the server since is kept and reported, unless
//   target.force; a resource without our mark is never touched;
// - the state is written before the sending (the entries being sent marked as
//   such) and after it, so that a publish cut off half-way is finished by the
//   next one, which looks at those entries on the server again
//   (calendar-multiget) and takes the ones that carry the hash they were sent with.
PublishResult Publish(const std::vector<ExportedEvent>& events, const EntryOptions& entryOptions,
                      const PublishTarget& target, const PublishProgress& progress = {});

} // namespace plevo::caldav
