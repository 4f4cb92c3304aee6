// User folders and safe file replacement: where per-user settings live, how
// their folders are made, and how a file is replaced without ever leaving a
// half-written one behind.
#pragma once
#include <cstddef>
#include <string>

#include "base/result.h"

namespace platform::win32 {

using base::Result;

// The user's local application-data folder: $XDG_DATA_HOME, else
// $HOME/.local/share, else .local/share under the home folder of the
// password database, else ".local/share" under the current folder (empty
// variables count as unset). Read afresh on every call; no trailing '/'.
std::string GetLocalAppDataFolder();

// True when a file or folder exists at the path.
bool PathExists(const std::string& path);

// Creates the folder and every missing folder on the way to it. True when
// the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Replaces the file at `path` with `size` bytes: they are written to a new
// file in the same folder ("<path>.tmp.<pid>.<n>"), flushed to the disk and
// renamed over the old file. False on any failure, in which case the old
// file is unchanged and no temporary file is left behind. Temporary files
// of that naming left by writers that no longer run are removed first.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

// Removes the temporary files of WriteFileAtomic for `path` whose writing
// process no longer runs; returns how many were removed.
int RemoveStaleTempFiles(const std::string& path);

// The whole of a small file: refused, with the reason, when it cannot be
// opened, is not a regular file (a device, pipe or folder) or holds more
// than `maxBytes`.
Result<std::string> ReadRegularFile(const std::string& path, size_t maxBytes);

}  // namespace platform::win32
