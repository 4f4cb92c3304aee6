/*
 * Tests the packed-block calls against blocks built by the tools writers and against blocks
 * patched or written out by hand. A typical test makes plain data, packs it, perhaps rewrites
 * header fields or cuts bytes off, and passes it to Unpack, which calls Decompress twice and
 * reports the result, the destination bytes and the state of the guard bytes. Destinations start
 * out filled with kSentinel, so Untouched can tell that a refused block wrote nothing. The data
 * comes from fixed seeds and no state is shared between tests, so they can run in any order.
 */
#include "engine/packed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "base/bytes.h"
#include "tools/packed_writer.h"

namespace engine {
namespace {

using base::LoadU16LE;
using base::LoadU32LE;
using base::StoreU32LE;
using tools::Bytes;

// The standard fixes the output of mt19937 for a given seed, so the same n and seed give the same
// bytes on every platform. The cast keeps the low 8 bits of each 32-bit number.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Words from a small vocabulary with the odd random byte: packs well, but not
// to nothing.
Bytes Compressible(size_t n, uint32_t seed) {
  static const char* const kWords[] = {"sword ", "shield ", "potion ", "the ", "of ", "gald ", "arte ", "\n"};
  std::mt19937 rng(seed);
  Bytes out;
  out.reserve(n);
  while (out.size() < n) {
    // About one round in sixteen adds a raw byte instead of a word.
    if (rng() % 16 == 0) {
      out.push_back(static_cast<uint8_t>(rng()));
      continue;
    }
    // The size test inside the word loop cuts the last word short, so the result has exactly n
    // bytes and never n plus the rest of a word.
    for (const char* w = kWords[rng() % 8]; *w && out.size() < n; ++w) out.push_back(static_cast<uint8_t>(*w));
  }
  return out;
}

// Fill value for destinations before unpacking; a byte that still holds it counts as not written.
constexpr uint8_t kSentinel = 0xA5;

struct Unpacked {
  int result = 0;
  Bytes data;       // the first `room` bytes of the destination
  // Has no default value, so Unpack must assign it before reading it. It also turns false when the
  // second run returns a different result from the first.
  bool tailIntact;  // the guard bytes past `room` are untouched
};

// Unpacks from an exact-size copy of `src` into a heap destination of exactly
// `room` bytes (so that the sanitizer sees any access outside either), then
// once more into a larger destination to check nothing lands past `room`.
Unpacked Unpack(const Bytes& src, size_t room, const volatile uint8_t* abort = nullptr) {
  // An array of exactly src.size() bytes is used because a vector may own spare capacity, which
  // would hide a read just past the end. For an empty block, new still returns a non-null pointer,
  // so Decompress sees size 0 and not a null source.
  std::unique_ptr<uint8_t[]> in(new uint8_t[src.size()]);
  // data() of an empty vector may be null, and memcpy does not accept a null pointer even for zero
  // bytes.
  if (!src.empty()) std::memcpy(in.get(), src.data(), src.size());
  std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
  std::memset(out.get(), kSentinel, room);
  Unpacked u;
  u.result = Decompress(out.get(), room, in.get(), src.size(), abort);
  u.data.assign(out.get(), out.get() + room);

  constexpr size_t kGuard = 32;
  // The buffer has 32 bytes more than Decompress is told about, so a write just past room lands in
  // owned memory and shows up as a changed sentinel.
  Bytes wide(room + kGuard, kSentinel);
  const int again = Decompress(wide.data(), room, in.get(), src.size(), abort);
  // Both runs get the same input and capacity and must agree; a decoder that carried state from
  // one call into the next could differ here.
  u.tailIntact = again == u.result;
  for (size_t i = room; i < wide.size(); ++i) u.tailIntact = u.tailIntact && wide[i] == kSentinel;
  return u;
}

// Returns true for an empty buffer, so with a room of 0 this check says nothing.
bool Untouched(const Bytes& b) {
  for (uint8_t x : b)
    if (x != kSentinel) return false;
  return true;
}

enum class Codec { Zlib, Lzma, Stored };

// Zlib and Lzma give blocks with the 24-byte "KWZC" header, Stored gives one with the 9-byte
// header. Tests that compare packed sizes must allow for this, since the two headers count their
// own length differently.
Bytes Pack(Codec c, const Bytes& data) {
  switch (c) {
    case Codec::Zlib: return tools::WriteKwzcZlib(data);
    case Codec::Lzma: return tools::WriteKwzcLzma(data);
    case Codec::Stored: return tools::WritePackedStored(data);
  }
  return {};
}

const char* Name(Codec c) { return c == Codec::Zlib ? "zlib" : c == Codec::Lzma ? "lzma" : "stored"; }

// Table entries of a method-4 block made by the writer.
std::vector<uint16_t> LzmaTable(const Bytes& block) {
  // Trusts the header and does no bounds checks, so the block must be a complete method-4 block.
  // The entry count rounds up: 65537 unpacked bytes give (65537 + 65535) / 65536 = 2 entries, and
  // 0 bytes give none.
  const uint32_t unpacked = base::LoadU32LE(block.data() + 12);
  const size_t n = (unpacked + kLzmaBlockSize - 1) / kLzmaBlockSize;
  std::vector<uint16_t> t;
  for (size_t i = 0; i < n; ++i) t.push_back(base::LoadU16LE(block.data() + kKwzcHeaderSize + kLzmaPropsSize + i * 2));
  return t;
}

TEST(Packed, RealEncodersRoundTripByteExactly) {
  // The sizes sit on both sides of the 64 KB LZMA block: 65535 and 65536 need one table entry,
  // 65537 needs two, and the largest needs 49 with a last block of 777 bytes. Size 0 checks that a
  // block holding only an empty payload still round-trips.
  const size_t sizes[] = {0, 1, 65535, 65536, 65537, 48 * 65536 + 777};
  for (Codec codec : {Codec::Zlib, Codec::Lzma, Codec::Stored}) {
    for (bool random : {true, false}) {
      for (size_t size : sizes) {
        SCOPED_TRACE(std::string(Name(codec)) + (random ? " random " : " text ") + std::to_string(size));
        const Bytes data = random ? RandomBytes(size, 7) : Compressible(size, 7);
        const Bytes block = Pack(codec, data);
        ASSERT_FALSE(block.empty());
        const bool kwzc = codec != Codec::Stored;
        EXPECT_EQ(IsKwzcHeader(block.data(), block.size()), kwzc);
        EXPECT_EQ(GetDecompressedSize(block.data(), block.size()), int64_t(size));
        EXPECT_EQ(GetCompressedSize(block.data(), block.size()),
                  int64_t(kwzc ? block.size() : block.size() - kPackedHeaderSize));
        const Unpacked u = Unpack(block, size);
        // ASSERT leaves the whole test, so the remaining codecs and sizes do not run after a
        // failure here; the scoped trace names the one that failed.
        ASSERT_EQ(u.result, kPackedOk);
        EXPECT_TRUE(u.data == data);
        EXPECT_TRUE(u.tailIntact);
      }
    }
  }
}

TEST(Packed, LzmaTableHasOneEntryPerBlockAndStoresWhatDoesNotShrink) {
  // 65537 bytes: two entries, the second block unpacks to one byte.
  const Bytes text = Compressible(65537, 3);
  const Bytes packedText = tools::WriteKwzcLzma(text);
  const std::vector<uint16_t> t1 = LzmaTable(packedText);
  ASSERT_EQ(t1.size(), 2u);
  EXPECT_NE(t1[0], 0);
  EXPECT_NE(t1[1], 0);

  // Random data does not shrink: the full block is stored (entry 0), the
  // one-byte tail is still an LZMA stream.
  const Bytes noise = RandomBytes(65537, 4);
  const Bytes packedNoise = tools::WriteKwzcLzma(noise);
  const std::vector<uint16_t> t2 = LzmaTable(packedNoise);
  ASSERT_EQ(t2.size(), 2u);
  EXPECT_EQ(t2[0], 0);
  EXPECT_NE(t2[1], 0);
  const Unpacked u = Unpack(packedNoise, noise.size());
  ASSERT_EQ(u.result, kPackedOk);
  EXPECT_TRUE(u.data == noise);

  // A block table of stored entries only, made by hand.
  Bytes manual(kKwzcHeaderSize, 0);
  std::memcpy(manual.data(), "KWZC", 4);
  // The method is the byte at offset 5, and the LZMA value sends the block to the table decoder.
  // Bytes left at 0 in this header are accepted by the unpacker.
  manual[5] = kKwzcMethodLzma;
  base::StoreU32LE(manual.data() + 12, 65536 + 3);
  // Nine bytes: 5 of properties, then two u16 entries. Two are needed because 65539 bytes make one
  // full block and a tail of 3; a 0 entry takes its length from the unpacked size, not from the
  // table.
  const uint8_t props[] = {0x5D, 0, 0, 1, 0, 0, 0, 0, 0};  // properties + two 0 entries
  manual.insert(manual.end(), props, props + sizeof props);
  const Bytes raw = RandomBytes(65536 + 3, 5);
  manual.insert(manual.end(), raw.begin(), raw.end());
  // The total size counts the header, so it can be stored only after the table and data are
  // appended: 24 + 9 + 65539 = 65572.
  base::StoreU32LE(manual.data() + 8, static_cast<uint32_t>(manual.size()));
  const Unpacked m = Unpack(manual, raw.size());
  ASSERT_EQ(m.result, kPackedOk);
  EXPECT_TRUE(m.data == raw);
}

// One hand-made LZSS stream. A flag byte covers up to eight items, lowest bit first, with 1 for a
// literal. A reference is two bytes: the window position is the first byte plus the high four bits
// of the second as bits 8 to 11, and the length is the low four bits plus 3. So EE F0 copies 3
// bytes from 0xFEE.
struct LzssCase {
  const char* what;
  uint8_t method;
  // The stream without its 9-byte header. It may end at any item boundary, even with flag bits
  // left over, as in 00 EE F0, where one of eight items is present.
  Bytes packed;
  Bytes expected;
};

Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }
// Takes the first argument by value, so the caller's bytes stay as they were.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// strlen leaves out the terminating zero, so none ends up in a packed stream or an expected
// result.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// In variant B a low nibble of F marks a run. With a non-zero high nibble the count is that nibble
// plus 3, so 41 2F is 5 times 0x41. With a high nibble of 0 the first byte plus 19 is the count
// and a third byte is the value: 05 0F 20 gives 24 bytes, FF 0F 7E gives 255 + 19 = 274. A copy
// therefore stops at 17 bytes in B, against 18 in A.
TEST(Packed, LzssDecodesWindowReferencesLiteralsAndRuns) {
  // The first cases read the window's initial fill. E4 8D means position 0x8E4 and length 16;
  // 0x8E4 is 228 past 2048, or 32 rows of 7 plus 4, so it starts at the fifth byte of row 0x20 and
  // runs into rows 0x21 and 0x22. In the wrap case 18 literals fill 0xFEE to 0xFFF and 's' lands
  // at 0; FE F2 then copies 5 bytes from 0xFFE, giving "qrsqr", the last two bytes being ones the
  // copy itself has just written.
  const LzssCase cases[] = {
      {"A: zeros at 0xFEE", 1, {0x00, 0xEE, 0xF0}, {0, 0, 0}},
      {"A: the 8-byte rows", 1, {0x00, 0x08, 0x01}, {1, 0, 1, 0}},
      {"A: the 7-byte rows at 2048", 1, {0x00, 0x00, 0x80}, {0, 0xFF, 0}},
      {"A: 7-byte rows, across a row end",
       1,
       {0x00, 0xE4, 0x8D},
       {0x20, 0xFF, 0x20, 0x21, 0xFF, 0x21, 0xFF, 0x21, 0xFF, 0x21, 0x22, 0xFF, 0x22, 0xFF, 0x22, 0xFF}},
      {"A: copy re-reads what it writes", 1, {0x03, 'a', 'b', 0xEE, 0xF3}, Text("abababab")},
      {"A: nine literals take a second flag byte",
       1,
       {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'},
       Text("123456789")},
      {"A: write position wraps to window start", 1,
       Concat(Concat({0xFF}, Text("abcdefgh")),
              Concat(Concat({0xFF}, Text("ijklmnop")), Concat({0x07}, Concat(Text("qrs"), {0xFE, 0xF2})))),
       Text("abcdefghijklmnopqrsqrsqr")},
      {"A: a flag byte with nothing after it ends the data", 1, Concat(Concat({0xFF}, Text("12345678")), {0x00}),
       Text("12345678")},
      {"B: short run", 3, {0x00, 0x41, 0x2F}, Repeat(0x41, 5)},
      {"B: long run", 3, {0x00, 0x05, 0x0F, 0x20}, Repeat(0x20, 24)},
      {"B: longest run", 3, {0x00, 0xFF, 0x0F, 0x7E}, Repeat(0x7E, 274)},
      {"B: run then copy of the run from 0xFEF", 3, {0x00, 0x41, 0x2F, 0xEF, 0xFE}, Repeat(0x41, 22)},
      {"B: copy of 17", 3, {0x00, 0xEF, 0xFE}, Repeat(0, 17)},
      {"A: literal lands at 0xFEE", 1, {0x01, 'z', 0xEF, 0xF0}, {'z', 0, 0, 0}},
      {"B: literal lands at 0xFEF", 3, {0x01, 'z', 0xEF, 0xF0}, {'z', 'z', 'z', 'z'}},
  };
  for (const LzssCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected size serves both as the size in the header and as the room, so a decoder that
    // makes one byte more or less gives an error and not kPackedOk.
    const Bytes block = tools::WritePackedBlock(c.method, c.packed, static_cast<uint32_t>(c.expected.size()));
    const Unpacked u = Unpack(block, c.expected.size());
    ASSERT_EQ(u.result, kPackedOk);
    EXPECT_TRUE(u.data == c.expected);
    EXPECT_TRUE(u.tailIntact);
  }
}

TEST(Packed, StoredCopiesExactlyThePackedBytes) {
  const Bytes data = RandomBytes(100, 9);
  const Bytes block = Concat(tools::WritePackedStored(data), RandomBytes(50, 10));  // trailing bytes not copied
  const Unpacked u = Unpack(block, data.size());
  ASSERT_EQ(u.result, kPackedOk);
  EXPECT_TRUE(u.data == data);
  EXPECT_TRUE(u.tailIntact);
}

TEST(Packed, StoredBlockClaimingMoreThanItHoldsCopiesWhatItHolds) {
  const Bytes data = RandomBytes(100, 11);
  Bytes block = tools::WritePackedStored(data);
  // Raises the unpacked size at +5 from 100 to 130 while the packed size at +1 stays 100. For a
  // stored block this is no error, unlike LZSS, which returns kPackedShort; the caller's last 30
  // bytes are left as they were.
  base::StoreU32LE(block.data() + 5, 130);
  const Unpacked u = Unpack(block, 130);
  ASSERT_EQ(u.result, kPackedOk);
  EXPECT_TRUE(Bytes(u.data.begin(), u.data.begin() + 100) == data);
  EXPECT_TRUE(Untouched(Bytes(u.data.begin() + 100, u.data.end())));
}

// The unpacked size a loader may allocate: what the packed bytes can make.
TEST(Packed, UnpackedSizeIsCheckedAgainstWhatThePackedBytesCanMake) {
  const Bytes text = Compressible(200000, 3);
  // Takes the block by value, so the shared fixtures are not changed. The caller must make sure
  // that pos + 4 lies inside the block.
  auto with32 = [](Bytes b, size_t pos, uint32_t v) {
    base::StoreU32LE(b.data() + pos, v);
    return b;
  };
  const Bytes zlib = tools::WriteKwzcZlib(text);
  const Bytes lzma = tools::WriteKwzcLzma(text);
  const Bytes lzss = tools::WritePackedBlock(3, {0x00, 0xFF, 0x0F, 'x'}, 274);  // one 274-byte run
  struct Case {
    const char* what;
    Bytes block;
    bool ok;
    // Part of the expected error text; not looked at when ok is true.
    const char* reason;
  };
  // The 4 GiB claim breaks both the size limit and the ratio, and the expected text shows that the
  // limit is reported first. At 1032 to one, 200000 bytes need at least 194 packed bytes, far more
  // than ten equal bytes pack to. 1000000 bytes of LZMA would need 16 table entries, or 32 bytes
  // of table. Four LZSS bytes can make at most 4 * 92 = 368. A stored block may claim more than it
  // holds, here 300000 for 200000.
  const Case cases[] = {
      {"zlib as written", zlib, true, ""},
      {"lzma as written", lzma, true, ""},
      {"lzss run at its longest", lzss, true, ""},
      {"stored claiming more", with32(tools::WritePackedStored(text), 5, 300000), true, ""},
      {"zlib claiming 4 GiB", with32(zlib, 12, 0xFFFFFFF0u), false, "beyond the limit"},
      {"zlib claiming past its ratio", with32(tools::WriteKwzcZlib(Bytes(10, 1)), 12, 200000), false, "can make"},
      {"lzma claiming more blocks than its table", with32(tools::WriteKwzcLzma(Bytes(10, 1)), 12, 1000000), false,
       "can make"},
      {"lzss claiming past its ratio", with32(lzss, 5, 100000), false, "can make"},
      {"unknown 9-byte method", tools::WritePackedBlock(7, {1}, 1), false, "unknown"},
      {"header cut", Bytes(lzss.begin(), lzss.begin() + 5), false, "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base::Result<uint64_t> r = CheckUnpackedSize(c.block.data(), c.block.size());
    EXPECT_EQ(r.ok(), c.ok);
    if (r.ok())
      EXPECT_EQ(int64_t(*r), GetDecompressedSize(c.block.data(), c.block.size()));
    else
      EXPECT_NE(r.error().what.find(c.reason), std::string::npos) << r.error().what;
  }
}

TEST(Packed, SizeQueriesNeedTheWholeHeader) {
  const Bytes kwzc = tools::WriteKwzcZlib(Compressible(1000, 1));
  const Bytes nine = tools::WritePackedBlock(7, Bytes(5, 0), 1234);  // method not checked by the queries
  EXPECT_EQ(GetCompressedSize(kwzc.data(), kwzc.size()), int64_t(kwzc.size()));
  // The 24 header bytes are enough: the queries do not demand that the packed data they describe
  // is present.
  EXPECT_EQ(GetDecompressedSize(kwzc.data(), kKwzcHeaderSize), 1000);
  EXPECT_EQ(GetCompressedSize(nine.data(), kPackedHeaderSize), 5);
  EXPECT_EQ(GetDecompressedSize(nine.data(), kPackedHeaderSize), 1234);
  // Cuts from 9 to 23 matter most: they would cover a 9-byte header, but the magic is there, so
  // the full 24 bytes are required. Below 4 bytes the magic cannot be seen and the 9-byte rule
  // refuses the block instead.
  for (size_t cut = 0; cut < kKwzcHeaderSize; ++cut) {
    EXPECT_EQ(GetDecompressedSize(kwzc.data(), cut), kPackedTruncated) << cut;
    EXPECT_EQ(GetCompressedSize(kwzc.data(), cut), kPackedTruncated) << cut;
  }
  for (size_t cut = 0; cut < kPackedHeaderSize; ++cut) {
    EXPECT_EQ(GetDecompressedSize(nine.data(), cut), kPackedTruncated) << cut;
    EXPECT_EQ(GetCompressedSize(nine.data(), cut), kPackedTruncated) << cut;
  }
  EXPECT_EQ(GetDecompressedSize(nullptr, 100), kPackedTruncated);
  EXPECT_FALSE(IsKwzcHeader("KWZ", 3));
  EXPECT_TRUE(IsKwzcHeader("KWZC", 4));
}

TEST(Packed, AbortFlagStopsContainersOnly) {
  const Bytes data = Compressible(200000, 2);
  const volatile uint8_t set = 1;
  const volatile uint8_t clear = 0;
  for (Codec codec : {Codec::Zlib, Codec::Lzma}) {
    SCOPED_TRACE(Name(codec));
    const Bytes block = Pack(codec, data);
    // The flag is set before the call, so no timing is involved.
    const Unpacked stopped = Unpack(block, data.size(), &set);
    EXPECT_EQ(stopped.result, kPackedAborted);
    EXPECT_TRUE(Untouched(stopped.data));  // tested before the first step
    const Unpacked ran = Unpack(block, data.size(), &clear);
    EXPECT_EQ(ran.result, kPackedOk);
    EXPECT_TRUE(ran.data == data);
  }
  // The 9-byte methods do not look at the flag, so the same set flag still gives a full copy.
  const Unpacked stored = Unpack(tools::WritePackedStored(data), data.size(), &set);
  EXPECT_EQ(stored.result, kPackedOk);
  EXPECT_TRUE(stored.data == data);
}

// Where to cut a block: everywhere in a small one; in a large one the header
// and table, both sides of every LZMA block boundary, the end, and a stride.
std::vector<size_t> CutPoints(const Bytes& block) {
  std::vector<size_t> cuts;
  if (block.size() <= 4096) {
    // Stops at size - 1: the full length is not a cut and would unpack without error.
    for (size_t i = 0; i < block.size(); ++i) cuts.push_back(i);
    return cuts;
  }
  for (size_t i = 0; i < 64; ++i) cuts.push_back(i);
  // Cannot wrap below zero, since blocks of 4096 bytes or less have already returned.
  for (size_t i = block.size() - 64; i < block.size(); ++i) cuts.push_back(i);
  for (size_t i = 64; i < block.size() - 64; i += 509) cuts.push_back(i);
  if (IsKwzcHeader(block.data(), block.size()) && block[5] == kKwzcMethodLzma) {
    const std::vector<uint16_t> table = LzmaTable(block);
    const uint32_t unpacked = base::LoadU32LE(block.data() + 12);
    size_t pos = kKwzcHeaderSize + kLzmaPropsSize + table.size() * 2;
    for (size_t i = 0; i < table.size(); ++i) {
      // Pushes the block start and two bytes on either side. The start is pushed twice when d is
      // 0, which only repeats a check.
      for (size_t d = 0; d < 3; ++d) cuts.push_back(pos + d), cuts.push_back(pos - d);
      // A 0 entry gives no length, so it is worked out from the unpacked size: for 65536 + 40
      // bytes a stored second block would be min(65536, 40) = 40 long.
      pos += table[i] != 0 ? table[i] : std::min<size_t>(kLzmaBlockSize, unpacked - i * kLzmaBlockSize);
    }
  }
  return cuts;
}

// Every prefix of a block is refused: once as cut (the header sizes then
// reach past the bytes), once with the header's size rewritten to the cut, so
// that the decoder itself meets the end of the data.
TEST(Packed, EveryTruncationIsAnError) {
  struct Fixture {
    const char* what;
    Bytes block;
    size_t size;
  };
  const Bytes text = Compressible(3000, 11);
  const Bytes twoBlocks = Compressible(65536 + 900, 12);
  const Bytes noise = RandomBytes(65536 + 40, 13);
  // The LZSS sizes are the sums of their items. In A, flags 9A give 3 + 1 + 18 + 1 + 1 + 3 + 4 + 1
  // = 32; in B, flags 3C give 5 + 24 + 4 literals + 3 + 24 = 60. A size that did not match would
  // make the whole block fail before any cut is tried.
  const Fixture fixtures[] = {
      {"zlib", tools::WriteKwzcZlib(text), text.size()},
      {"lzma", tools::WriteKwzcLzma(twoBlocks), twoBlocks.size()},
      {"lzma stored block", tools::WriteKwzcLzma(noise), noise.size()},
      {"stored", tools::WritePackedStored(text), text.size()},
      {"lzss A",
       tools::WritePackedBlock(1, {0x9A, 0xEE, 0xF0, 'a', 0xEE, 0xFF, 'b', 'c', 0x00, 0x80, 0x08, 0x01, 'f'}, 32), 32},
      {"lzss B",
       tools::WritePackedBlock(
           3, {0x3C, 0x41, 0x2F, 0x05, 0x0F, 0x20, 'q', 'r', 's', 't', 0x00, 0x80, 0x05, 0x0F, 0x20}, 60),
       60},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.what);
    // The uncut block has to unpack first, or the errors below would prove nothing about the cuts.
    ASSERT_EQ(Unpack(f.block, f.size).result, kPackedOk);
    const bool kwzc = IsKwzcHeader(f.block.data(), f.block.size());
    for (size_t cut : CutPoints(f.block)) {
      Bytes b(f.block.begin(), f.block.begin() + cut);
      const Unpacked plain = Unpack(b, f.size);
      EXPECT_LT(plain.result, 0) << "cut " << cut;
      // Holds because the sizes in the header are compared with the bytes given before any output
      // is written.
      EXPECT_TRUE(Untouched(plain.data)) << "cut " << cut;
      // The total at +8 counts the 24-byte header, so it becomes the cut itself; the packed size
      // at +1 does not count its 9 bytes, so they are taken off. Shorter cuts have no complete
      // header to rewrite and are skipped.
      if (kwzc && cut >= kKwzcHeaderSize)
        base::StoreU32LE(b.data() + 8, static_cast<uint32_t>(cut));
      else if (!kwzc && cut >= kPackedHeaderSize)
        base::StoreU32LE(b.data() + 1, static_cast<uint32_t>(cut - kPackedHeaderSize));
      else
        continue;
      // A stored block whose packed size says it was cut copies what it holds.
      if (!kwzc && f.block[0] == kPackedMethodStored) continue;
      // The decoder may write valid output before it reaches the end, so only the error and the
      // guard bytes are checked. An LZSS cut between items gives kPackedShort and one inside an
      // item kPackedTruncated; both are below 0.
      const Unpacked resized = Unpack(b, f.size);
      EXPECT_LT(resized.result, 0) << "resized cut " << cut;
      EXPECT_TRUE(resized.tailIntact) << "resized cut " << cut;
    }
  }
}

TEST(Packed, MalformedBlocksGiveTheirErrors) {
  const Bytes data = Compressible(70000, 21);
  const Bytes zlib = tools::WriteKwzcZlib(data);
  const Bytes lzma = tools::WriteKwzcLzma(data);
  const Bytes lzss = tools::WritePackedBlock(1, {0x00, 0xEE, 0xF0}, 3);
  // 24 + 5 + 4 = 33. The 4 is two table entries, which 70000 bytes need; a change of the data size
  // across a 64 KB boundary would move this offset.
  const size_t lzmaData = kKwzcHeaderSize + kLzmaPropsSize + 2 * 2;  // first block's stream

  struct Case {
    const char* what;
    Bytes block;
    size_t room;
    int expected;
    // False means the output is not checked, not that something must have been written.
    bool untouched;  // nothing may be written
  };
  auto with = [](Bytes b, size_t pos, std::initializer_list<uint8_t> bytes) {
    // at() throws when a patch would fall outside the block, instead of making it longer.
    for (uint8_t x : bytes) b.at(pos++) = x;
    return b;
  };
  auto with32 = [](Bytes b, size_t pos, uint32_t v) {
    base::StoreU32LE(b.data() + pos, v);
    return b;
  };
  // Read from the good block so that one case can halve it. The entry is patched low byte first,
  // and the first stream then ends too soon even though the table still fits the data.
  const uint16_t firstEntry = LzmaTable(lzma)[0];
  // Errors found in a header or table leave the output alone: a last table entry of 0xFFFF is
  // refused before block one is decoded. Errors inside a stream can come after output, as with the
  // zlib checksum, which follows all the data. LZSS checks a whole item before writing it, so a
  // copy of 3 into 2 writes nothing, while two literals into 1 write 'a' and fail on 'b'.
  const Case cases[] = {
      {"9-byte method 2", tools::WritePackedBlock(2, {1, 2, 3}, 3), 3, kPackedUnknownMethod, true},
      {"9-byte method 0xFF", tools::WritePackedBlock(0xFF, {1, 2, 3}, 3), 3, kPackedUnknownMethod, true},
      {"KWZC method 3 is refused", with(zlib, 5, {3}), data.size(), kPackedUnknownMethod, true},
      {"zlib larger than the room", zlib, data.size() - 1, kPackedDestTooSmall, true},
      {"lzma larger than the room", lzma, data.size() - 1, kPackedDestTooSmall, true},
      {"lzss larger than the room", lzss, 2, kPackedDestTooSmall, true},
      {"KWZC total inside its header", with32(zlib, 8, 23), data.size(), kPackedCorrupt, true},
      {"KWZC total past the block", with32(zlib, 8, uint32_t(zlib.size() + 1)), data.size(), kPackedTruncated, true},
      {"zlib stream ends early", with32(zlib, 12, uint32_t(data.size() + 1)), data.size() + 1, kPackedShort, false},
      {"zlib stream runs over", with32(zlib, 12, uint32_t(data.size() - 1)), data.size() - 1, kPackedOverrun, false},
      {"zlib bad stream header", with(zlib, kKwzcHeaderSize, {0x79}), data.size(), kPackedCorrupt, true},
      {"zlib bad checksum", with(zlib, zlib.size() - 1, {uint8_t(zlib.back() ^ 1)}), data.size(), kPackedCorrupt,
       false},
      {"lzma bad properties", with(lzma, kKwzcHeaderSize, {0xFF}), data.size(), kPackedCorrupt, true},
      {"lzma stream not starting with 0", with(lzma, lzmaData, {1}), data.size(), kPackedCorrupt, true},
      {"lzma table past the data", with(lzma, kKwzcHeaderSize + kLzmaPropsSize + 2, {0xFF, 0xFF}), data.size(),
       kPackedTruncated, true},
      {"lzma block cut by its table entry",
       with(lzma, kKwzcHeaderSize + kLzmaPropsSize, {uint8_t(firstEntry / 2), uint8_t((firstEntry / 2) >> 8)}),
       data.size(), kPackedTruncated, false},
      {"lzma table cut", with32(lzma, 8, uint32_t(kKwzcHeaderSize + kLzmaPropsSize + 1)), data.size(), kPackedTruncated,
       true},
      {"stored packed larger than unpacked", with32(tools::WritePackedStored(data), 5, 69999), 69999, kPackedOverrun,
       true},
      {"lzss runs over", tools::WritePackedBlock(1, {0x00, 0xEE, 0xF0}, 2), 2, kPackedOverrun, true},
      {"lzss literal runs over", tools::WritePackedBlock(1, {0x03, 'a', 'b'}, 1), 1, kPackedOverrun, false},
      {"lzss ends early", tools::WritePackedBlock(1, {0x00, 0xEE, 0xF0}, 4), 4, kPackedShort, false},
      {"lzss reference cut", tools::WritePackedBlock(1, {0x00, 0xEE}, 3), 3, kPackedTruncated, true},
      {"lzss long run without its byte", tools::WritePackedBlock(3, {0x00, 0x05, 0x0F}, 24), 24, kPackedTruncated,
       true},
      {"9-byte packed past the block", with32(lzss, 1, 4), 3, kPackedTruncated, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Unpacked u = Unpack(c.block, c.room);
    EXPECT_EQ(u.result, c.expected);
    EXPECT_TRUE(u.tailIntact);
    if (c.untouched) EXPECT_TRUE(Untouched(u.data));
  }

  // A null destination has no room.
  EXPECT_EQ(Decompress(nullptr, 100, lzss.data(), lzss.size()), kPackedDestTooSmall);
  // With an unpacked size of 0 nothing is written, so a null destination with no room is accepted.
  const Bytes empty = tools::WriteKwzcZlib({});
  EXPECT_EQ(Decompress(nullptr, 0, empty.data(), empty.size()), kPackedOk);
}

}  // namespace
}  // namespace engine
