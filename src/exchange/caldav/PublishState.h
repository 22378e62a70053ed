#pragma once

#include <string>
#include <unordered_map>

#include "data/files/FileResult.h"

namespace plevo::caldav {

// What this computer last put into one calendar collection, per entry UID.
struct PublishedEntry {
    std::string hash; // of the entry sent, without its stamp
    std::string etag; // the server's, after it; empty when it gave none
    // A change of this entry was being sent when the state was written: the
    // server may hold it or not, so its resource is looked at again.
    bool pending = false;
};

struct PublishState {
    std::string url; // of the collection
    std::unordered_map<std::string, PublishedEntry> entries;
    // The collection's tag (DavResource::collectionTag) when the last publish
    // left it holding exactly `entries`, with nothing pending or in conflict;
    // empty otherwise. While it is the server's and the entries are the
    // ones to publish, nothing changed on either side.
    std::string collectionTag;
};

// The state of the collection at `url`, kept in the data folder (the file
// name comes from the address): none yet reads as an empty state.
std::string PublishStatePath(const std::string& appDir, const std::string& url);

// A file that cannot be read is an error; one written for another address, or
// damaged, reads as an empty state (every resource is then looked at).
FileResult ReadPublishState(const std::string& path, const std::string& url, PublishState& state);

// Written whole or not at all, its folder made when missing.
FileResult WritePublishState(const std::string& path, const PublishState& state);

} // namespace plevo::caldav
