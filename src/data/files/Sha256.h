#pragma once

#include <string>
#include <string_view>

namespace plevo {

// The SHA-256 digest of `bytes` in lower-case hexadecimal, as sha256sum(1)
// prints it: how the shared folder's list of files shipped before names them.
std::string Sha256Hex(std::string_view bytes);

} // namespace plevo
