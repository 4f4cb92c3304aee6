/*
 * Formats an Error as one line, leaving out the file prefix when file is empty.
 */
#include "base/result.h"

#include <cstdio>

namespace base {

std::string Error::ToString() const {
  // Only the offset part goes through this buffer; what may be of any length.
  char buf[48];
  std::snprintf(buf, sizeof buf, " at offset %zu", offset);
  std::string s = file.empty() ? std::string() : file + ": ";
  return s + what + buf;
}

}  // namespace base
