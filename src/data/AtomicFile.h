#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/FileResult.h"

namespace plevo {

// Writes `bytes` to a temporary file in the target's folder, flushes it and
// renames it over `path`, keeping the permissions of the file it replaces.
// However it fails, the old file stays whole and no temporary file is left.
FileResult WriteFileAtomic(const std::string& path, std::string_view bytes);

// A seam for tests: called with the number of bytes written so far before each
// chunk; returning false makes the write fail there (as a full disk would).
using WriteFaultHook = std::function<bool(std::size_t written)>;
void SetWriteFaultHook(WriteFaultHook hook);

} // namespace plevo
