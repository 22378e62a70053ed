#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "data/files/FileResult.h"

namespace plevo {

// Replaces the file at `path` with `bytes` so that, however the write ends (a
// full disk, a kill), the file holds either all of its old bytes or all of
// the new ones:
// - the new bytes go into a temporary file in the target's folder, unnamed
//   where the file system allows it, which is flushed and renamed over the
//   target, keeping the permissions of the file it replaces;
// - a symbolic link is followed to the file it names, and stays a link;
// - only a regular file is replaced: a folder, a device, a FIFO or a socket
//   in its place (EISDIR, kNotRegularFile), a link naming no existing file
//   (ENOENT), or a file the user may not write, mode 0444 (EACCES), is left
//   alone with an error;
// - a named temporary file left by a writer that was killed is removed by a
//   later write to the same target.
// With AtLink::Replace, a symbolic link at `path` is itself replaced by the
// new file, and the file it names is not looked at.
enum class AtLink { Follow, Replace };
FileResult WriteFileAtomic(const std::string& path, std::string_view bytes, AtLink atLink = AtLink::Follow);

// A seam for tests: called with the number of bytes written so far before each
// chunk; returning false makes the write fail there (as a full disk would).
using WriteFaultHook = std::function<bool(std::size_t written)>;
void SetWriteFaultHook(WriteFaultHook hook);

// A seam for tests: false makes the writer use a named temporary file from the
// start, as it does on a file system without unnamed ones.
void SetUnnamedTemporaryAllowed(bool allowed);

// The name prefix of the named temporary files written beside `fileName`
// (".PlevoCalendar.ini.tmp-"); a random tail follows it.
std::string TemporaryNamePrefix(std::string_view fileName);

} // namespace plevo
