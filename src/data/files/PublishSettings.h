#pragma once

#include <string>

#include "data/files/FileResult.h"

namespace plevo {

// Where the window publishes the calendar to: a CalDAV address, the name to
// log in with (the password is kept in the desktop's secret store, never
// here), and whether every change is published. Kept in a section of its own
// of the settings file.
struct PublishSettings {
    std::string address;
    std::string user;
    bool onEveryChange = false;
    friend bool operator==(const PublishSettings&, const PublishSettings&) = default;
};

// A missing or unreadable file, section or key gives the defaults.
PublishSettings ReadPublishSettings(const std::string& settingsPath);
// Writes the three values and keeps every other section, key and comment.
FileResult WritePublishSettings(const std::string& settingsPath, const PublishSettings& publish);

} // namespace plevo
