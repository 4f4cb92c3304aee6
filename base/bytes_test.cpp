/*
 * Checks the byte helpers on small literal arrays, where the expected result can be read off the
 * bytes. The load, store and swap calls are played against each other, so a value stored in one
 * order must survive a swap and come back in the other. The remaining tests cover the edges: sums
 * that wrap in the bounds check, the first error kept by ByteReader, and strings or slices that
 * run past a ByteView.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace base {
namespace {

TEST(Bytes, LoadsStoresAndSwapsInBothOrders) {
  const uint8_t b[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  EXPECT_EQ(LoadU16LE(b), 0x0201);
  EXPECT_EQ(LoadU16BE(b), 0x0102);
  EXPECT_EQ(LoadU32LE(b), 0x04030201u);
  EXPECT_EQ(LoadU32BE(b), 0x01020304u);
  EXPECT_EQ(LoadU64LE(b), 0x0807060504030201ull);
  EXPECT_EQ(LoadU64BE(b), 0x0102030405060708ull);

  uint8_t out[8];
  StoreU32BE(out, 0x3F800000u);
  EXPECT_EQ(LoadF32BE(out), 1.0f);
  StoreF32LE(out, -2.5f);
  EXPECT_EQ(LoadF32LE(out), -2.5f);
  StoreU64BE(out, 0x0102030405060708ull);
  Swap64InPlace(out);
  EXPECT_EQ(LoadU64LE(out), 0x0102030405060708ull);

  uint8_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The count is in 32-bit words, so 2 covers all eight bytes.
  Swap32Array(words, 2);
  EXPECT_EQ(LoadU32LE(words), 0x01020304u);
  EXPECT_EQ(LoadU32LE(words + 4), 0x05060708u);
  Swap16InPlace(words);
  // The first word is now 4, 3, 2, 1, and swapping its first pair puts 3 in front.
  EXPECT_EQ(words[0], 3);
}

TEST(Bytes, BoundsNeverOverflow) {
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  struct Case {
    size_t size, pos, len;
    bool ok;
  } cases[] = {
      {10, 0, 10, true},    {10, 10, 0, true},    {10, 11, 0, false},         {10, 5, 6, false},
      {10, 1, kMax, false}, {10, kMax, 1, false}, {kMax, kMax - 1, 2, false}, {0, 0, 0, true},
  };
  // In the kMax rows pos + len wraps to 0, so comparing the plain sum with size would accept them.
  for (const Case& c : cases) EXPECT_EQ(InBounds(c.size, c.pos, c.len), c.ok) << c.pos << "+" << c.len;
}

TEST(Bytes, ReaderKeepsTheFirstErrorWithItsOffset) {
  std::vector<uint8_t> data = {0, 0, 0, 1, 0xAB, 0xCD};
  ByteReader r(data.data(), data.size(), Endian::Big);
  EXPECT_EQ(r.U32("count"), 1u);
  EXPECT_EQ(r.U16("flags"), 0xABCD);
  EXPECT_TRUE(r.ok());
  // The six bytes are used up; a failed read yields 0 and records the offset where it began.
  EXPECT_EQ(r.U32("entry offset"), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error().what, "truncated entry offset");
  EXPECT_EQ(r.error().where, 6u);
  EXPECT_EQ(r.U8("later"), 0);  // sticky
  EXPECT_EQ(r.error().what, "truncated entry offset");
  EXPECT_EQ(r.error().ToString(), "truncated entry offset at offset 6");

  ByteReader s(data.data(), data.size());
  EXPECT_FALSE(s.Seek(7, "table"));
  // The error holds the offset asked for, not the reader's position.
  EXPECT_EQ(s.error().where, 7u);
  ByteReader t(data.data(), data.size());
  EXPECT_EQ(t.Take(7), nullptr);
  uint8_t buf[3] = {9, 9, 9};
  ByteReader u(data.data(), 2);
  EXPECT_FALSE(u.Bytes(buf, 3));
  // A failed read clears the caller's buffer, so the old 9 must be gone.
  EXPECT_EQ(buf[0], 0);
}

TEST(Bytes, ViewSubAndCString) {
  const char text[] = "abc\0de";
  ByteView v(text, 6);  // "de" has no terminator inside the view
  const char* s = nullptr;
  size_t len = 0;
  ASSERT_TRUE(v.CString(0, &s, &len));
  EXPECT_EQ(len, 3u);
  EXPECT_FALSE(v.CString(4, &s));
  // Offset 6 is the end of the view, although the array itself has its terminator there.
  EXPECT_FALSE(v.CString(6, &s));
  bool ok = true;
  EXPECT_TRUE(v.Sub(2, 4, &ok).size() == 4 && ok);
  v.Sub(3, 4, &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace base
