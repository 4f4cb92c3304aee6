// A row of a field data file, read in place: the rows hold 64-bit fields at
// unaligned offsets, so fields are read through the shared byte loads
// rather than through a cast. A row is null when a query finds nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

class FieldRow {
 public:
  FieldRow() = default;
  explicit FieldRow(const uint8_t* bytes) : p_(bytes) {}
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const FieldRow& o) const { return p_ == o.p_; }
  const uint8_t* bytes() const { return p_; }

  uint8_t U8(size_t at) const { return p_[at]; }
  int16_t I16(size_t at) const { return int16_t(base::LoadU16LE(p_ + at)); }
  uint16_t U16(size_t at) const { return base::LoadU16LE(p_ + at); }
  int32_t I32(size_t at) const { return int32_t(base::LoadU32LE(p_ + at)); }
  uint32_t U32(size_t at) const { return base::LoadU32LE(p_ + at); }
  uint64_t U64(size_t at) const { return base::LoadU64LE(p_ + at); }
  float F32(size_t at) const { return base::LoadF32LE(p_ + at); }

 private:
  const uint8_t* p_ = nullptr;
};
