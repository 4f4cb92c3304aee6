// The sky views: the sky data's lookups and its one fix-up of the first
// part D entry, and the 2D sky data swapped once from big-endian, both
// refusing malformed files untouched.
#include "field/map/sky_data.h"

#include <gtest/gtest.h>

#include <string>

#include "base/bytes.h"
#include "tools/env_data_writer.h"

namespace {

// Builds sky files in memory with the tools writers, binds them and compares both the lookups and
// the image bytes afterwards. The samples carry duplicate keys to show which entry wins, and the
// big-endian variants are bound twice to show that the swap happens once. The refusal tests damage
// one header word at a time in a good image and expect the bytes to stay as they were.
float F(const uint8_t* e, size_t at) { return base::LoadF32LE(e + at); }
uint32_t U(const uint8_t* e, size_t at) { return base::LoadU32LE(e + at); }

// Each family gets the keys 2, 1, 2 with different values at byte 36 of the two entries keyed 2,
// so a lookup that took the last match would show.
tools::SkyDataDesc SkySample() {
  tools::SkyDataDesc d;
  d.values[0] = 10;
  d.keys = {{0.0f, {1, 2, 3}}, {0.5f, {4, 5, 6}}};
  d.gradients.resize(3);
  d.gradients[2].value2 = 7;
  for (int p = 0; p < 4; ++p) {
    tools::SkyPartDesc first, second, third;
    first.key = 2;
    first.fields.F(36, 1.0f);
    second.key = 1;
    third.key = 2;
    third.fields.F(36, 2.0f);
    d.parts[p] = {first, second, third};
  }
  // The 8 at byte 40 is what the byte-order test looks at: stored little-endian it reads as 8 and
  // stays, stored big-endian it reads as 0x08000000 and triggers the swap. This also replaces the
  // 1.0 at byte 36 for family D.
  d.parts[3][0].fields.F(32, 100.0f).F(36, 50.0f).I(40, 8);
  return d;
}

TEST(SkyData, LookupsByPositionAndByKeyTakeTheFirst) {
  tools::Bytes image = tools::WriteSkyData(SkySample());
  SkyDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  EXPECT_EQ(F(v.GetHeader(), 4), 10.0f);
  EXPECT_EQ(F(v.GetColorKey(1), 0), 0.5f);
  EXPECT_EQ(v.GetColorKey(2), nullptr);
  EXPECT_EQ(v.GetColorKey(-1), nullptr);
  EXPECT_EQ(F(v.GetGradient(2), 4), 7.0f);
  EXPECT_EQ(v.GetGradient(3), nullptr);
  EXPECT_NE(v.GetExtra1(), nullptr);
  EXPECT_NE(v.GetExtra2(), nullptr);
  for (SkyPart p : {SkyPart::A, SkyPart::B, SkyPart::C, SkyPart::D}) {
    ASSERT_NE(v.FindPart(p, 2), nullptr);
    EXPECT_EQ(v.FindPart(p, 1)[0], 1);
    EXPECT_EQ(v.FindPart(p, 3), nullptr);
  }
  EXPECT_EQ(F(v.FindPartA(2), 36), 1.0f);
  // An unbound view has zero counts and null pointers, so its lookups return null without reading
  // memory.
  SkyDataView unbound;
  EXPECT_EQ(unbound.GetHeader(), nullptr);
  EXPECT_EQ(unbound.FindPartD(2), nullptr);
}

TEST(SkyData, OnlyTheFirstPartDEntrysThreeWordsAreFixedUpOnce) {
  tools::SkyDataDesc d = SkySample();
  d.partDBigEndian = true;
  // The second entry gets a value of its own, so a fix-up that ran past the first entry would
  // spoil it.
  d.parts[3][1].fields.F(32, 9.0f);
  tools::Bytes image = tools::WriteSkyData(d);
  const tools::Bytes little = tools::WriteSkyData(SkySample());
  SkyDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  const uint8_t* first = v.FindPartD(2);
  EXPECT_EQ(F(first, 32), 100.0f);
  EXPECT_EQ(F(first, 36), 50.0f);
  EXPECT_EQ(U(first, 40), 8u);
  EXPECT_EQ(F(v.FindPartD(1), 32), 9.0f);  // never swapped
  // Taken after the first bind: the second must find the words already in order and change
  // nothing.
  const tools::Bytes once = image;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  EXPECT_EQ(image, once);
  // A little-endian file is used as stored.
  tools::Bytes plain = little;
  ASSERT_TRUE(v.Bind(plain.data(), plain.size()));
  EXPECT_EQ(plain, little);
}

TEST(SkyData, MalformedFilesAreRefusedUntouched) {
  tools::SkyDataDesc d = SkySample();
  d.partDBigEndian = true;
  const tools::Bytes good = tools::WriteSkyData(d);
  // Several values are picked to wrap in 32 bits. Extra record 1 at 2^32 - 20 plus its 40 bytes
  // would come to 20, and three part D entries at 2^32 - 256 would end at 512, both looking like
  // valid ends unless the sum is wider.
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"colour keys", 16, 0x100000},  {"negative keys", 16, 0xFFFFFFFF},  {"gradient", 36, 0xFFFFFFF0},
      {"extra 1", 20, uint32_t(-20)}, {"extra 2", 28, 0x7FFFFFFF},        {"part A", 48, 0x01000000},
      {"part D", 68, uint32_t(-256)}, {"part D over the header", 68, 28},  // its fixed-up word at 40 is the table's
                                                                           // offset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes image = good;
    base::StoreU32LE(image.data() + c.at, c.value);
    // Copied after the damage, so the comparison below shows only what Bind itself wrote.
    const tools::Bytes before = image;
    SkyDataView v;
    EXPECT_FALSE(v.Bind(image.data(), image.size()));
    EXPECT_FALSE(v.IsBound());
    EXPECT_EQ(image, before);
  }
  tools::Bytes image = good;
  SkyDataView v;
  // The main record ends at 256 + 248 = 504, so 500 bytes are too few although the magic is right.
  EXPECT_FALSE(v.Bind(image.data(), 500));
  image[6] = 'E';
  EXPECT_FALSE(v.Bind(image.data(), image.size()));
}

tools::Sky2DDataDesc Sky2DSample() {
  tools::Sky2DDataDesc d;
  d.origin[1] = 100;
  d.scale = 2;
  // The position is taken from the list's size before the push, giving 0, 10 and 20. The first
  // layer with key 5 is therefore the one at 10.
  for (uint8_t key : {0, 5, 5}) {
    tools::Sky2DLayerDesc l;
    l.key = key;
    l.position[0] = 10.0f * float(d.a.size());
    l.speed = 3;
    d.a.push_back(l);
  }
  tools::Sky2DLayerDesc b;
  b.key = 7;
  b.angles[2] = 90;
  d.b = {b};
  return d;
}

TEST(Sky2DData, BigEndianFileIsSwappedOnceIntoTheLittleEndianFile) {
  const tools::Bytes little = tools::WriteSky2DData(Sky2DSample());
  tools::Bytes big = tools::WriteSky2DData(Sky2DSample(), base::Endian::Big);
  // Guards the test itself: if the writer gave the same bytes for both orders, the comparisons
  // below would prove nothing.
  ASSERT_NE(big, little);
  Sky2DDataView v;
  ASSERT_TRUE(v.Bind(big.data(), big.size()));
  EXPECT_EQ(big, little);
  ASSERT_TRUE(v.Bind(big.data(), big.size()));
  EXPECT_EQ(big, little);  // unchanged at the second bind
  EXPECT_EQ(F(v.GetHeader(), 72), 100.0f);
  EXPECT_EQ(F(v.GetHeader(), 80), 2.0f);
  EXPECT_EQ(F(v.FindLayerA(5), 4), 10.0f);  // the first of two
  EXPECT_EQ(F(v.FindLayerA(5), 48), 3.0f);
  EXPECT_EQ(F(v.FindLayerB(7), 24), 90.0f);
  EXPECT_EQ(v.FindLayerB(5), nullptr);
  EXPECT_EQ(v.LayerCount(0), 3u);
  // Set numbers other than 0 and 1 count zero layers instead of indexing past the array.
  EXPECT_EQ(v.LayerCount(2), 0u);
}

TEST(Sky2DData, MalformedFilesAreRefusedUntouched) {
  const tools::Bytes good = tools::WriteSky2DData(Sky2DSample(), base::Endian::Big);
  // Set B at 0xFFFFFF80 plus one layer of 128 bytes is exactly 2^32, which would wrap to 0 in 32
  // bits. Set B at 256 covers 256..384 and so hits the header record's swapped words at 324..340.
  const struct {
    const char* what;
    size_t at;
    uint32_t value;  // stored big-endian
  } cases[] = {
      {"set A leaves", 16, 0x01000000},          {"set B leaves", 20, 0xFFFFFF80}, {"set A over the header", 12, 0},
      {"set B over the header record", 20, 256}, {"sets overlap", 20, 384 + 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes image = good;
    // The good image is big-endian, so the damaged word must be too, or Bind would read another
    // number than the one listed.
    base::StoreU32BE(image.data() + c.at, c.value);
    const tools::Bytes before = image;
    Sky2DDataView v;
    const base::Status bound = v.Bind(image.data(), image.size());
    EXPECT_FALSE(bound);
    EXPECT_FALSE(v.IsBound());
    EXPECT_EQ(image, before);
  }
  tools::Bytes image = good;
  Sky2DDataView v;
  // The header record ends at 256 + 84 = 340, past these 300 bytes.
  EXPECT_FALSE(v.Bind(image.data(), 300));
  EXPECT_FALSE(v.Bind(nullptr, 0));
}

}  // namespace
