// Free space of the file system that holds a path.
#pragma once
#include <cstdint>
#include <string>

namespace platform::win32 {

// The bytes available to the user on the file system of `path`; false when
// the query fails.
bool GetDiskFreeBytes(const std::string& path, uint64_t* out);

}  // namespace platform::win32
