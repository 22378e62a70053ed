#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace plevo {

// A list read at a glance (a notification, the name-day box): at most `most`
// entries (at least 1) are added to `out`; when the items do not fit, the
// last of them says how many were left out: "… и ещё 12".
void AppendCapped(std::vector<std::string>& out, std::span<const std::string> items, std::size_t most);

} // namespace plevo
