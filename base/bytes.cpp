/*
 * Does the checking behind the byte view and the sequential reader. Reads and skips pass through
 * Need, which tests the range before pos_ moves, so a failed read leaves the position where it
 * was. Seek tests its target itself, and nothing here clears error_ once it is set.
 */
#include "base/bytes.h"

#include <cstdio>

namespace base {

std::string ByteError::ToString() const {
  // The text takes 11 characters and a 64-bit offset at most 20 digits, so 48 bytes suffice.
  char buf[48];
  std::snprintf(buf, sizeof buf, " at offset %zu", where);
  return what + buf;
}

// The search ends with the view. In the bytes 'a', 'b', 0, 'c', position 0 gives length 2 and
// position 3 fails.
bool ByteView::CString(size_t pos, const char** out, size_t* len) const {
  if (pos >= size_) return false;
  const void* nul = std::memchr(data_ + pos, 0, size_ - pos);
  if (!nul) return false;
  if (out) *out = reinterpret_cast<const char*>(data_ + pos);
  if (len) *len = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (data_ + pos));
  return true;
}

bool ByteReader::Fail(const std::string& what) {
  if (!error_) {
    error_.what = what;
    error_.where = pos_;
  }
  return false;
}

bool ByteReader::Need(size_t len, const char* what) {
  if (error_) return false;
  if (!view_.Has(pos_, len)) {
    error_.what = std::string("truncated ") + what;
    error_.where = pos_;
    return false;
  }
  return true;
}

bool ByteReader::Seek(size_t pos, const char* what) {
  if (error_) return false;
  // The end itself is a valid target. The error records the position asked for, not the current
  // one.
  if (pos > view_.size()) {
    error_.what = std::string("out of range ") + what;
    error_.where = pos;
    return false;
  }
  pos_ = pos;
  return true;
}

bool ByteReader::Skip(size_t len, const char* what) {
  if (!Need(len, what)) return false;
  pos_ += len;
  return true;
}

uint8_t ByteReader::U8(const char* what) {
  if (!Need(1, what)) return 0;
  return view_.data()[pos_++];
}
uint16_t ByteReader::U16(const char* what) {
  if (!Need(2, what)) return 0;
  uint16_t v = LoadU16(view_.data() + pos_, endian_);
  pos_ += 2;
  return v;
}
uint32_t ByteReader::U32(const char* what) {
  if (!Need(4, what)) return 0;
  uint32_t v = LoadU32(view_.data() + pos_, endian_);
  pos_ += 4;
  return v;
}
uint64_t ByteReader::U64(const char* what) {
  if (!Need(8, what)) return 0;
  uint64_t v = LoadU64(view_.data() + pos_, endian_);
  pos_ += 8;
  return v;
}
float ByteReader::F32(const char* what) {
  if (!Need(4, what)) return 0.0f;
  float v = LoadF32(view_.data() + pos_, endian_);
  pos_ += 4;
  return v;
}
bool ByteReader::Bytes(void* out, size_t len, const char* what) {
  if (!Need(len, what)) {
    if (out && len) std::memset(out, 0, len);
    return false;
  }
  // An empty read may come with null pointers, which memcpy must not get.
  if (len) std::memcpy(out, view_.data() + pos_, len);
  pos_ += len;
  return true;
}
const uint8_t* ByteReader::Take(size_t len, const char* what) {
  if (!Need(len, what)) return nullptr;
  const uint8_t* p = view_.data() + pos_;
  pos_ += len;
  return p;
}

}  // namespace base
