// User folders and safe file replacement: where per-user settings live, how
// their folders are made, and how a file is replaced without ever leaving a
// half-written one behind.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// The user's local application-data folder: $XDG_DATA_HOME, else
// $HOME/.local/share, else ".local/share" under the current folder (empty
// variables count as unset). Read afresh on every call; no trailing '/'.
std::string GetLocalAppDataFolder();

// True when a file or folder exists at the path.
bool PathExists(const std::string& path);

// Creates the folder and every missing folder on the way to it. True when
// the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Replaces the file at `path` with `size` bytes: they are written to a new
// file in the same folder, flushed to the disk and renamed over the old
// file. False on any failure, in which case the old file is unchanged and
// no temporary file is left behind.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

}  // namespace plat
