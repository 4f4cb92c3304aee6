/*
 * Builds RIFF and KRSF images in memory with the sound writer tools and checks what the chunk
 * walker and the KRSF reader make of them. Single headers come first, then a whole walk through
 * nested groups, since both KRSF tests depend on chunks being found at the right offsets. The
 * format answered by ReadKrsf is then handed to KrsfStreamRegion, which turns sample positions
 * into byte positions. Damaged images are made by changing one thing in a good one, so a refusal
 * points at that change.
 */
#include "sound/library/mixer/chunk.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/sound_writer.h"

using namespace sound::library::mixer;
using tools::Bytes;
using tools::ChunkOrder;

namespace {

// One little-endian header read: the input bytes, the expected return code and the three expected
// outputs.
struct WalkCase {
  const char* name;
  Bytes bytes;
  uint32_t rc;
  uint32_t id;
  uint32_t payload;
  uint32_t advance;
};

TEST(ChunkWalker, HeaderCases) {
  // Three payload bytes round up to 4, so the advance is 4 + 8 = 12.
  Bytes odd = tools::SoundChunk("abcd", Bytes(3, 1), ChunkOrder::Little);
  Bytes big = tools::SoundChunk("abcd", Bytes(4, 1), ChunkOrder::Big);
  Bytes riff = tools::SoundGroup("RIFF", "WAVE", {}, ChunkOrder::Little);
  // The header declares 10 bytes, which needs 18 in all. Cut to 12, the chunk overruns, and the
  // advance becomes the 12 bytes that are left.
  Bytes overrun = tools::SoundChunk("data", Bytes(10, 0), ChunkOrder::Little);
  overrun.resize(12);
  // Ten bytes hold a full 8-byte header but not the form type, so a group needing 12 counts as an
  // overrun and not as a short header.
  Bytes shortGroup = riff;
  shortGroup.resize(10);
  const std::vector<WalkCase> cases = {
      {"empty", {}, 0x80000002u, 0, 0, 0},
      {"three bytes", {1, 2, 3}, 0x80000002u, 0, 0, 3},
      {"four bytes", {1, 2, 3, 4}, 0x80000003u, 0, 0, 4},
      {"seven bytes", Bytes(7, 0), 0x80000003u, 0, 0, 7},
      {"odd chunk padded", odd, 0, ChunkId("abcd"), 4, 12},
      {"group answers its form", riff, 0, ChunkId("WAVE"), 4, 12},
      {"group cut short", shortGroup, 0x80000001u, 0, 0, 10},
      {"overrun", overrun, 0x80000001u, 0, 0, 12},
  };
  for (const WalkCase& c : cases) {
    // The outputs start at 99 so that an expected 0 proves the walker wrote them on its failure
    // paths too.
    uint32_t id = 99, payload = 99, advance = 99;
    uint32_t rc = ReadChunkHeader(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1, &id, &payload, &advance);
    EXPECT_EQ(rc, c.rc) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
    EXPECT_EQ(payload, c.payload) << c.name;
    EXPECT_EQ(advance, c.advance) << c.name;
  }
  // Big-endian sizes in any mode other than 1.
  uint32_t id, payload, advance;
  // Read little-endian, the size bytes 00 00 00 04 would give 0x04000000 and an overrun, so a
  // return of 0 already shows the byte order.
  EXPECT_EQ(ReadChunkHeader(big.data(), 12, 0, &id, &payload, &advance), 0u);
  EXPECT_EQ(payload, 4u);
}

TEST(ChunkWalker, WalkDescendsListAndStepsOverPadding) {
  // The 5-byte payload takes 6 bytes in the file. A walk that missed the padding would read the
  // "data" header one byte early.
  Bytes list = tools::SoundGroup("LIST", "INFO", {tools::SoundChunk("INAM", Bytes(5, 'x'), ChunkOrder::Little)},
                                 ChunkOrder::Little);
  Bytes image = tools::SoundGroup("RIFF", "WAVE",
                                  {tools::SoundChunk("odd ", Bytes(1, 7), ChunkOrder::Little), list,
                                   tools::SoundChunk("data", Bytes(4, 9), ChunkOrder::Little)},
                                  ChunkOrder::Little);
  std::vector<uint32_t> ids;
  std::vector<size_t> sizes;
  WalkChunks(base::ByteView(image.data(), image.size()), 1, [&](const Chunk& c) {
    ids.push_back(c.id);
    sizes.push_back(c.payload.size());
  });
  // Groups appear under their form types, ahead of their sub-chunks, in one flat list. The headers
  // lie at offsets 0, 12, 22, 34 and 48.
  std::vector<uint32_t> want = {ChunkId("WAVE"), ChunkId("odd "), ChunkId("INFO"), ChunkId("INAM"), ChunkId("data")};
  EXPECT_EQ(ids, want);
  EXPECT_EQ(sizes.back(), 4u);
}

TEST(Krsf, ReadsFormatLoopAndData) {
  tools::KrsfDesc d;
  // 6400 samples per channel are ten blocks of 640, and ten blocks of 120 bytes give the 1200 data
  // bytes below.
  d.channels = 2;
  d.sampleCount = 6400;
  d.blockSize = 120;
  d.loop = true;
  d.loopStart = 640;
  d.loopEnd = 3199;
  d.data = Bytes(1200, 0x55);
  Bytes image = tools::WriteKrsf(d);
  auto f = ReadKrsf(base::ByteView(image.data(), image.size()));
  ASSERT_TRUE(f.ok()) << f.error().ToString();
  EXPECT_EQ(f->channels, 2u);
  EXPECT_EQ(f->sampleRate, 32000u);
  EXPECT_EQ(f->sampleCount, 6400u);
  EXPECT_EQ(f->blockSize, 120u);
  EXPECT_EQ(f->samplesPerBlock, 640u);
  EXPECT_TRUE(f->looping);
  EXPECT_EQ(f->loopStart, 640u);
  EXPECT_EQ(f->loopEnd, 3199u);
  EXPECT_EQ(f->dataOffset, 64u);  // 12 + 28 + 16 + 8: the head fits 64 bytes
  EXPECT_EQ(f->dataSize, 1200u);
  EXPECT_EQ(f->dataInImage, 1200u);
  // A stream player's view: the loop in whole 640-sample blocks.
  auto layout = KrsfStreamRegion(*f);
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->loopStartBytes, 120u);       // block 1
  EXPECT_EQ(layout->loopLengthBytes, 4 * 120u);  // through block 4, which holds sample 3199
  // The loop end is inclusive: 3199 / 640 is block 4, so the player reads blocks 0 to 4, 5 * 120 =
  // 600 bytes, and leaves the rest of the 1200 unread.
  EXPECT_EQ(layout->dataSize, 600u);
  EXPECT_EQ(layout->dataOffset, 64u);
  KrsfFormat noBlocks = *f;
  noBlocks.samplesPerBlock = 0;
  EXPECT_FALSE(KrsfStreamRegion(noBlocks).ok());

  // Only the head given: the data is known by its offset and size.
  auto head = ReadKrsf(base::ByteView(image.data(), 64));
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->dataOffset, 64u);
  EXPECT_EQ(head->dataSize, 1200u);
  // The image stops right after the "sdat" header. ReadChunkHeader calls such a chunk an overrun,
  // yet ReadKrsf still has to report its offset and declared size.
  EXPECT_EQ(head->dataInImage, 0u);

  // A loop before the format is switched off by it.
  d.loopBeforeFormat = true;
  Bytes early = tools::WriteKrsf(d);
  auto g = ReadKrsf(base::ByteView(early.data(), early.size()));
  ASSERT_TRUE(g.ok());
  EXPECT_FALSE(g->looping);
  // Without a loop the end stands at the sample count itself, not at the last sample.
  EXPECT_EQ(g->loopEnd, 6400u);
}

TEST(Krsf, RefusesBadContainers) {
  tools::KrsfDesc good;
  good.sampleCount = 640;
  good.data = Bytes(60, 0);
  // Applies one change to a copy of the good description, so the cases cannot affect each other.
  auto with = [&](auto change) {
    tools::KrsfDesc d = good;
    change(d);
    return tools::WriteKrsf(d);
  };
  Bytes wrongMagic = tools::WriteKrsf(good);
  wrongMagic[0] = 'X';
  Bytes wrongForm = tools::WriteKrsf(good);
  // The form type starts at byte 8, after the magic and the container size.
  wrongForm[8] = 'X';
  Bytes noFormat =
      tools::SoundGroup("KRSF", "IS14", {tools::SoundChunk("sdat", Bytes(8, 0), ChunkOrder::Big)}, ChunkOrder::Big);
  Bytes noData = tools::WriteKrsf(good);
  // 12 + 28 bytes end before any "sdat" header, unlike the 64-byte head accepted in the test
  // above.
  noData.resize(40);  // header and "sfmt" only
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"wrong magic", wrongMagic},
      {"wrong form", wrongForm},
      {"no sfmt", noFormat},
      {"no sdat", noData},
      {"no channels", with([](tools::KrsfDesc& d) { d.channels = 0; })},
      {"nine channels", with([](tools::KrsfDesc& d) { d.channels = 9; })},
      {"zero block", with([](tools::KrsfDesc& d) { d.blockSize = 0; })},
      {"short", Bytes(8, 0)},
  };
  for (const auto& [name, bytes] : cases)
    EXPECT_FALSE(ReadKrsf(base::ByteView(bytes.data(), bytes.size())).ok()) << name;

  // Loop points past the sound are cut to it.
  Bytes longLoop = with([](tools::KrsfDesc& d) {
    d.loop = true;
    d.loopStart = 100;
    d.loopEnd = 5000;
  });
  auto f = ReadKrsf(base::ByteView(longLoop.data(), longLoop.size()));
  ASSERT_TRUE(f.ok());
  EXPECT_TRUE(f->looping);
  // The sound has 640 samples and the end is inclusive, so 5000 is cut to 639.
  EXPECT_EQ(f->loopEnd, 639u);
}

}  // namespace
