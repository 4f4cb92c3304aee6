// The byte ring buffer: wrapping writes and reads, the runs up to the wrap
// point, and refused over-writes and over-reads.
#include "script/commands/byte_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string ReadAll(ByteRing& r) {
  std::string out(r.Used(), '\0');
  EXPECT_TRUE(r.Read(out.data(), r.Used()));
  return out;
}

TEST(ByteRing, WritesAndReadsWrapAround) {
  uint8_t buffer[8];
  ByteRing r;
  EXPECT_EQ(r.Capacity(), 0u);
  EXPECT_FALSE(r.Write("a", 1));
  r.Init(buffer, 8);
  EXPECT_TRUE(r.Write("abcdef", 6));
  char out[8] = {};
  EXPECT_TRUE(r.Read(out, 4));
  EXPECT_STREQ(out, "abcd");
  // 2 used at offset 4; a 5-byte write wraps after 2 bytes.
  EXPECT_EQ(r.FreeRun(), 2u);
  EXPECT_TRUE(r.Write("ghijk", 5));
  EXPECT_EQ(r.Used(), 7u);
  EXPECT_EQ(r.Free(), 1u);
  EXPECT_EQ(r.UsedRun(), 4u);   // "efgh" up to the wrap point
  EXPECT_EQ(r.UsedRun(3), 3u);  // clamped to the request
  EXPECT_EQ(r.FreeRun(), 1u);   // between the write and read pointers
  EXPECT_EQ(r.ReadPointer(), buffer + 4);
  EXPECT_EQ(r.WritePointer(), buffer + 3);
  EXPECT_EQ(ReadAll(r), "efghijk");
  r.Reset();
  EXPECT_EQ(r.Used(), 0u);
  EXPECT_EQ(r.WritePointer(), buffer);
}

TEST(ByteRing, OverWritesAndOverReadsAreRefused) {
  uint8_t buffer[4];
  ByteRing r;
  r.Init(buffer, 4);
  EXPECT_TRUE(r.Write("abc", 3));
  std::memset(buffer + 3, 'z', 1);
  EXPECT_FALSE(r.Write("de", 2));  // 1 free
  char out[8] = {};
  EXPECT_FALSE(r.Read(out, 4));  // 3 used
  EXPECT_FALSE(r.Commit(2));
  EXPECT_FALSE(r.Consume(4));
  EXPECT_FALSE(r.Skip(4));
  EXPECT_FALSE(r.Drop(4));
  EXPECT_EQ(r.Used(), 3u);
  EXPECT_EQ(buffer[3], 'z');
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ReadAll(r), "abc");
}

TEST(ByteRing, CommitConsumeSkipDropAndMove) {
  uint8_t a[6], b[4];
  ByteRing r, to;
  r.Init(a, 6);
  to.Init(b, 4);
  // Writing in place: fill the run at the write pointer, then commit it.
  std::memcpy(r.WritePointer(), "xyz", 3);
  EXPECT_TRUE(r.Commit(3));
  EXPECT_TRUE(r.Consume(1));  // "yz"
  EXPECT_TRUE(r.Skip(1));     // read pointer on one, used stays 2
  EXPECT_EQ(r.Used(), 2u);
  EXPECT_EQ(*r.ReadPointer(), 'z');
  EXPECT_TRUE(r.Drop(1));
  EXPECT_EQ(r.Used(), 1u);
  EXPECT_TRUE(r.Write("1234", 4));  // wraps: 5 used
  EXPECT_FALSE(r.MoveTo(to));       // 5 do not fit into 4
  EXPECT_EQ(r.Used(), 5u);
  EXPECT_TRUE(r.Consume(1));
  EXPECT_TRUE(r.MoveTo(to));
  EXPECT_EQ(r.Used(), 0u);
  EXPECT_EQ(ReadAll(to), "1234");
}

}  // namespace
