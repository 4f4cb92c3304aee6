// memset and memcpy: plain copies, the word swap between DREMA image data and
// native memory, the struct maps kept in step, and ranges outside script
// memory.
#include <cstring>

#include "base/bytes.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_struct.h"

namespace script::commands::test {
namespace {

using MemoryCommands = GeneralCommands;

TEST_F(MemoryCommands, CopyAndFillInCScriptMemory) {
  CScriptCaller s("a: .byte 1 2 3 4 5 6 7 8\nb: .space 8\n");
  s.Call("memcpy", {Ptr(s.At("b")), Ptr(s.At("a")), 7});
  EXPECT_EQ(std::memcmp(s.At("b"), "\x01\x02\x03\x04\x05\x06\x07\x00", 8), 0);
  s.Call("memset", {Ptr(s.At("b")), 0x1AB, 3});  // the low byte of the value
  EXPECT_EQ(std::memcmp(s.At("b"), "\xAB\xAB\xAB\x04", 4), 0);
  // Overlapping ranges copy as if through a buffer.
  s.Call("memcpy", {Ptr(s.At("a") + 2), Ptr(s.At("a")), 4});
  EXPECT_EQ(std::memcmp(s.At("a"), "\x01\x02\x01\x02\x03\x04\x07\x08", 8), 0);
  // Refused: past the end of the data area, into native memory, from native
  // memory, a negative length.
  uint8_t native[16] = {};
  const uint8_t before[16] = {};
  s.Call("memset", {Ptr(s.At("b")), 0xEE, 9});
  s.Call("memcpy", {Ptr(s.At("b")), Ptr(s.At("a")), 9});
  s.Call("memset", {Ptr(native), 0xEE, 4});
  s.Call("memcpy", {Ptr(native), Ptr(s.At("a")), 4});
  s.Call("memcpy", {Ptr(s.At("b")), Ptr(native), 4});
  s.Call("memset", {Ptr(s.At("b")), 0xEE, uint32_t(-1)});
  EXPECT_EQ(std::memcmp(native, before, 16), 0);
  EXPECT_EQ(std::memcmp(s.At("b"), "\xAB\xAB\xAB\x04", 4), 0);
}

TEST_F(MemoryCommands, CopiesBetweenImageAndNativeSwapWords) {
  DremaCaller d("words: .be32 0x01020304 0x05060708 0x0A0B0C0D\ncopy: .space 12\n");
  uint8_t* stack = d.Stack();
  // Image to stack: each word swapped; 11 bytes move (11 - 4) / 4 + 1 = 2 words.
  std::memset(stack, 0, 16);
  d.Call("memcpy", {Ptr(stack), Ptr(d.At("words")), 11});
  EXPECT_EQ(base::LoadU32LE(stack), 0x01020304u);
  EXPECT_EQ(base::LoadU32LE(stack + 4), 0x05060708u);
  EXPECT_EQ(base::LoadU32LE(stack + 8), 0u);
  // Stack back into the image: big-endian again.
  base::StoreU32LE(stack, 0xCAFEF00D);
  d.Call("memcpy", {Ptr(d.At("copy")), Ptr(stack), 4});
  EXPECT_EQ(base::LoadU32BE(d.At("copy")), 0xCAFEF00Du);
  // Image to image, and native to native: plain bytes; handles are resolved.
  const uint32_t handle = DremaRegisterPtr(Ptr(d.At("copy")));
  d.Call("memcpy", {handle, Ptr(d.At("words")), 12});
  EXPECT_EQ(std::memcmp(d.At("copy"), d.At("words"), 12), 0);
  d.Call("memcpy", {Ptr(stack + 16), Ptr(stack), 4});
  EXPECT_EQ(base::LoadU32LE(stack + 16), 0xCAFEF00Du);
  // Fewer than 4 bytes between the byte orders: no whole word, nothing moves.
  d.Call("memcpy", {Ptr(stack + 16), Ptr(d.At("words")), 3});
  EXPECT_EQ(base::LoadU32LE(stack + 16), 0xCAFEF00Du);
  // memset through a handle.
  d.Call("memset", {handle, 0, 12});
  EXPECT_EQ(base::LoadU32BE(d.At("copy") + 8), 0u);
}

TEST_F(MemoryCommands, CopiesKeepStructMapsInStep) {
  // A type-4 record: a handle field, then 16 bytes (script size 20).
  DremaCaller d("rec: .be32 0\n.be32 0x11111111 0x22222222 0x33333333 0x44444444\n");
  const uint64_t native = DremaMapStruct(d.instance(), Ptr(d.At("rec")), 4, 1, &d.instance()->context);
  ASSERT_NE(native, 0u);
  uint8_t* stack = d.Stack();
  // A copy into the mapped script record is taken into the native copy (the
  // 16-byte field is kept as bytes).
  base::StoreU32LE(stack, 0x12345678);
  d.Call("memcpy", {Ptr(d.At("rec") + 4), Ptr(stack), 4});
  EXPECT_EQ(base::LoadU32BE(d.At("rec") + 4), 0x12345678u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(native) + 8, d.At("rec") + 4, 4), 0);
  // A copy out of it first refreshes the script side from the native copy.
  base::StoreU32BE(reinterpret_cast<uint8_t*>(native) + 12, 0x77665544);
  d.Call("memcpy", {Ptr(stack), Ptr(d.At("rec") + 8), 4});
  EXPECT_EQ(base::LoadU32LE(stack), 0x77665544u);
}

}  // namespace
}  // namespace script::commands::test
