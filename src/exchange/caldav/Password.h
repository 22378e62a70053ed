#pragma once

#include <optional>
#include <string>

namespace plevo::caldav {

// The address typed, checked and written as the requests use it: an http(s)
// URL with a host, no login and no query in it, ending in "/"; plain http
// only to this computer (a loopback address or "localhost"), since it would
// carry the password in the clear. nullopt with the reason in `error`.
std::optional<std::string> CheckAddress(const std::string& typed, std::string& error);

// The name the password of a login to a calendar is kept under in the
// desktop's secret store: the window writes it there, publish reads it.
inline constexpr const char* kSecretService = "plevo-calendar";
std::string SecretKey(const std::string& url, const std::string& user);

// Whether a session bus is there to reach a Secret Service over: without one
// the secret store is not asked at all.
bool SecretStoreReachable();

struct PasswordLookup {
    std::optional<std::string> password;
    std::string error; // why there is none, in Russian; empty when simply not found
};

// The first line of a password file, which only its owner may read: a file
// that the group or others can read is refused, the password in it is
// spoiled already.
PasswordLookup ReadPasswordFile(const std::string& path);

// The password kept in the Secret Service of the session (through
// qtkeychain), when a session bus and the service are there. Needs a
// QCoreApplication.
PasswordLookup ReadStoredPassword(const std::string& key);

} // namespace plevo::caldav
