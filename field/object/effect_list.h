// The effect list "common/effectlist.dat": at byte 12 the offset of a table
// of 64-bit string offsets, at 16 the entry count, at 20 the offset of the
// string area. Every offset and string is checked against the file before
// the list is kept; the names are copied.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "base/result.h"

class EffectList {
 public:
  static base::Result<EffectList> Parse(const void* image, size_t size);
  int Count() const { return int(names_.size()); }
  // Null for an index out of range.
  const char* Name(int index) const;
  // The first entry equal to the name, -1 when absent or for null.
  int Find(const char* name) const;

 private:
  std::vector<std::string> names_;
};
