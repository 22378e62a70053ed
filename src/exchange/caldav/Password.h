#pragma once

#include <optional>
#include <string>

namespace plevo::caldav {

// The name the password of a login to a calendar is kept under in the
// desktop's secret store: the window writes it there, publish reads it.
inline constexpr const char* kSecretService = "plevo-calendar";
std::string SecretKey(const std::string& url, const std::string& user);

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
