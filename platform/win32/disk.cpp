// Free space through statvfs.
#include "platform/win32/disk.h"

#include <sys/statvfs.h>

namespace platform::win32 {

bool GetDiskFreeBytes(const std::string& path, uint64_t* out) {
  struct statvfs st;
  if (!out || path.empty() || statvfs(path.c_str(), &st) != 0) return false;
  *out = uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
  return true;
}

}  // namespace platform::win32
