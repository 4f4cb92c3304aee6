// Bounds-checked access to binary data: loads and stores of fixed-width
// values in either byte order, in-place swaps, and a reader over a buffer
// whose failures say what was being read and where.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace base {

enum class Endian : uint8_t { Little, Big };

// ---- raw loads and stores (caller has checked the bounds) -----------------

inline uint16_t LoadU16LE(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint16_t LoadU16BE(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t LoadU32LE(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline uint32_t LoadU32BE(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
inline uint64_t LoadU64LE(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint64_t(LoadU32LE(b)) | (uint64_t(LoadU32LE(b + 4)) << 32);
}
inline uint64_t LoadU64BE(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint64_t(LoadU32BE(b)) << 32) | uint64_t(LoadU32BE(b + 4));
}
inline float LoadF32LE(const void* p) {
  uint32_t u = LoadU32LE(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline float LoadF32BE(const void* p) {
  uint32_t u = LoadU32BE(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline uint16_t LoadU16(const void* p, Endian e) { return e == Endian::Big ? LoadU16BE(p) : LoadU16LE(p); }
inline uint32_t LoadU32(const void* p, Endian e) { return e == Endian::Big ? LoadU32BE(p) : LoadU32LE(p); }
inline uint64_t LoadU64(const void* p, Endian e) { return e == Endian::Big ? LoadU64BE(p) : LoadU64LE(p); }
inline float LoadF32(const void* p, Endian e) { return e == Endian::Big ? LoadF32BE(p) : LoadF32LE(p); }

inline void StoreU16LE(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
inline void StoreU16BE(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 8);
  b[1] = uint8_t(v);
}
inline void StoreU32LE(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}
inline void StoreU32BE(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 24);
  b[1] = uint8_t(v >> 16);
  b[2] = uint8_t(v >> 8);
  b[3] = uint8_t(v);
}
inline void StoreU64LE(void* p, uint64_t v) {
  StoreU32LE(p, uint32_t(v));
  StoreU32LE(static_cast<uint8_t*>(p) + 4, uint32_t(v >> 32));
}
inline void StoreU64BE(void* p, uint64_t v) {
  StoreU32BE(p, uint32_t(v >> 32));
  StoreU32BE(static_cast<uint8_t*>(p) + 4, uint32_t(v));
}
inline void StoreF32LE(void* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  StoreU32LE(p, u);
}
inline void StoreF32BE(void* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  StoreU32BE(p, u);
}
inline void StoreU16(void* p, uint16_t v, Endian e) { e == Endian::Big ? StoreU16BE(p, v) : StoreU16LE(p, v); }
inline void StoreU32(void* p, uint32_t v, Endian e) { e == Endian::Big ? StoreU32BE(p, v) : StoreU32LE(p, v); }
inline void StoreU64(void* p, uint64_t v, Endian e) { e == Endian::Big ? StoreU64BE(p, v) : StoreU64LE(p, v); }
inline void StoreF32(void* p, float v, Endian e) { e == Endian::Big ? StoreF32BE(p, v) : StoreF32LE(p, v); }

// A four-character code as stored in little-endian files ("DXT1", "DXBC").
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}
constexpr uint32_t FourCC(const char (&s)[5]) { return FourCC(s[0], s[1], s[2], s[3]); }

// ---- in-place byte swaps ------------------------------------------------

inline void Swap16InPlace(void* p) {
  uint8_t* b = static_cast<uint8_t*>(p);
  uint8_t t = b[0];
  b[0] = b[1];
  b[1] = t;
}
inline void Swap32InPlace(void* p) {
  uint8_t* b = static_cast<uint8_t*>(p);
  uint8_t t0 = b[0], t1 = b[1];
  b[0] = b[3];
  b[1] = b[2];
  b[2] = t1;
  b[3] = t0;
}
inline void Swap64InPlace(void* p) {
  uint8_t* b = static_cast<uint8_t*>(p);
  for (int i = 0; i < 4; ++i) {
    uint8_t t = b[i];
    b[i] = b[7 - i];
    b[7 - i] = t;
  }
}
// Swaps `count` consecutive 32-bit words starting at p.
inline void Swap32Array(void* p, size_t count) {
  uint8_t* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < count; ++i) Swap32InPlace(b + i * 4);
}

// ---- bounds -------------------------------------------------------------

// True when [pos, pos + len) lies inside a buffer of `size` bytes. Written so
// that no addition can overflow.
inline bool InBounds(size_t size, size_t pos, size_t len) { return pos <= size && len <= size - pos; }

// What went wrong in a read and where (offset into the buffer).
struct ByteError {
  std::string what;
  size_t where = 0;
  explicit operator bool() const { return !what.empty(); }
  std::string ToString() const;
};

// A view of bytes that hands out checked sub-views.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool Has(size_t pos, size_t len) const { return InBounds(size_, pos, len); }
  // The sub-view [pos, pos + len), or an empty view with ok = false.
  ByteView Sub(size_t pos, size_t len, bool* ok = nullptr) const {
    bool good = Has(pos, len);
    if (ok) *ok = good;
    return good ? ByteView(data_ + pos, len) : ByteView();
  }
  // Zero-terminated text starting at pos; false when no terminator lies
  // inside the view.
  bool CString(size_t pos, const char** out, size_t* len = nullptr) const;

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Sequential reader. The first failure is kept: later reads fail too and
// return zeros, so a parser may read a whole record and test ok() once.
class ByteReader {
 public:
  ByteReader(const void* data, size_t size, Endian e = Endian::Little) : view_(data, size), endian_(e) {}
  ByteReader(ByteView v, Endian e = Endian::Little) : view_(v), endian_(e) {}

  void SetEndian(Endian e) { endian_ = e; }
  Endian endian() const { return endian_; }
  size_t pos() const { return pos_; }
  size_t size() const { return view_.size(); }
  size_t remaining() const { return pos_ <= view_.size() ? view_.size() - pos_ : 0; }
  bool ok() const { return !error_; }
  const ByteError& error() const { return error_; }
  const ByteView& view() const { return view_; }

  // Fails with `what` at the current position (keeps an earlier failure).
  bool Fail(const std::string& what);

  bool Seek(size_t pos, const char* what = "seek");
  bool Skip(size_t len, const char* what = "skip");
  uint8_t U8(const char* what = "u8");
  uint16_t U16(const char* what = "u16");
  uint32_t U32(const char* what = "u32");
  uint64_t U64(const char* what = "u64");
  int8_t I8(const char* what = "i8") { return static_cast<int8_t>(U8(what)); }
  int16_t I16(const char* what = "i16") { return static_cast<int16_t>(U16(what)); }
  int32_t I32(const char* what = "i32") { return static_cast<int32_t>(U32(what)); }
  float F32(const char* what = "f32");
  // Copies len bytes out; false (and out zeroed) when they are not there.
  bool Bytes(void* out, size_t len, const char* what = "bytes");
  // A pointer to len bytes inside the buffer, or null.
  const uint8_t* Take(size_t len, const char* what = "bytes");

 private:
  bool Need(size_t len, const char* what);
  ByteView view_;
  size_t pos_ = 0;
  Endian endian_;
  ByteError error_;
};

}  // namespace base
