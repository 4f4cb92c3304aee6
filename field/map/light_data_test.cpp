// The light data view: binding and refusing malformed files, the blocks and
// keyed entries, and their cross-fade.
#include "field/map/light_data.h"

#include <gtest/gtest.h>

#include <string>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "tools/env_data_writer.h"

namespace {

// Offsets are in bytes, so 4 is the second float. In a keyed entry the key takes the first four
// bytes, which puts its first value at 4 and its fourth at 16.
float F(const uint8_t* p, size_t at) { return base::LoadF32LE(p + at); }

// Nearly every value is proportional to `scale`, so halfway between Sample(1) and Sample(3) lies
// the value of Sample(2). The exceptions are the camera byte, 0 for scale 1 and 1 for scale 3, and
// the second entry with key 5, whose -1 values show up if a search returns the wrong one.
tools::LightDataDesc Sample(float scale) {
  tools::LightDataDesc d;
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 4; ++k) d.typed[t][k] = scale * float(10 * t + k);
  for (int k = 0; k < 4; ++k) d.ambient[k] = scale * float(k + 1);
  d.intensity[0] = 0.2f * scale;
  d.intensity[1] = 0.6f * scale;
  d.direction[0][1] = -scale;
  d.direction[1][0] = scale;
  d.cameraRelative = scale > 1 ? 1 : 0;
  for (int k = 0; k < 25; ++k) d.current[k] = scale * float(k);
  d.keyed = {{5, {scale, 0, 0, 0}}, {7, {scale * 2, 0, 0, scale}}, {5, {-1, -1, -1, -1}}};
  return d;
}

struct LightFixture : ::testing::Test {
  // The fade runs on play time, which the tests set by hand: from 500, a one-second fade is half
  // done at 530 and over at 560.
  void SetUp() override {
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    GetGameData().SetPlayTime(500);
  }
  void TearDown() override { ResetSystemFlags(); }
};

TEST_F(LightFixture, MalformedFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    void (*damage)(tools::Bytes&);
    const char* reason;
  };
  // Each case damages a fresh, valid image, and `reason` is a piece of text the error must
  // contain. 400 bytes is short of the 484 of the fixed blocks; 0x80000000 is negative as int32_t;
  // 0xFFFFFFF0 plus three 64-byte entries would wrap to 176 in 32 bits and seem to fit.
  const Case cases[] = {
      {"magic", [](tools::Bytes& b) { b[5] = 'X'; }, "magic"},
      {"fixed blocks cut", [](tools::Bytes& b) { b.resize(400); }, "blocks"},
      {"negative count", [](tools::Bytes& b) { base::StoreU32LE(b.data() + 16, 0x80000000u); }, "negative"},
      {"table past the end", [](tools::Bytes& b) { b.resize(b.size() - 1); }, "keyed"},
      {"table offset past the end", [](tools::Bytes& b) { base::StoreU32LE(b.data() + 12, 0xFFFFFFF0u); }, "keyed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes b = tools::WriteLightData(Sample(1));
    c.damage(b);
    LightDataView v;
    const base::Status s = v.Bind(b.data(), b.size());
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().what.find(c.reason), std::string::npos) << s.error().what;
    EXPECT_EQ(v.GetHeader(), nullptr);
    EXPECT_EQ(v.GetAmbient(), nullptr);
    EXPECT_EQ(v.GetCurrent(), nullptr);
    EXPECT_EQ(v.GetByType(0), nullptr);
    EXPECT_EQ(v.FindByKey(5), nullptr);
  }
  LightDataView v;
  EXPECT_FALSE(v.Bind(nullptr, 0));
}

TEST_F(LightFixture, BlocksAndKeyedEntries) {
  const tools::Bytes b = tools::WriteLightData(Sample(1));
  LightDataView v;
  ASSERT_TRUE(v.Bind(b.data(), b.size()));
  EXPECT_EQ(F(v.GetHeader(), 12), 4.0f);
  EXPECT_EQ(F(v.GetAmbient(), 4), 0.6f);
  // Two intensities fill bytes 0 to 7 and three floats per light follow, so 12 is the second
  // component of the first direction and 20 the first of the second.
  EXPECT_EQ(F(v.GetAmbient(), 12), -1.0f);
  EXPECT_EQ(F(v.GetCurrent(), 20), 5.0f);
  EXPECT_EQ(F(v.FindByKey(5), 4), 1.0f);  // the first of two with the key
  EXPECT_EQ(F(v.FindByKey(7), 16), 1.0f);
  EXPECT_EQ(v.FindByKey(6), nullptr);
  for (int32_t type : {0, 1, 2}) EXPECT_EQ(F(v.GetByType(type), 4), float(10 * type + 1)) << type;
  for (int32_t type : {-1, 3}) EXPECT_EQ(v.GetByType(type), nullptr) << type;
}

TEST_F(LightFixture, CrossFadeMixesTheFadedFieldsOnly) {
  const tools::Bytes oldImage = tools::WriteLightData(Sample(1)), newImage = tools::WriteLightData(Sample(3));
  LightDataView previous, v;
  ASSERT_TRUE(previous.Bind(oldImage.data(), oldImage.size()));
  ASSERT_TRUE(v.Bind(newImage.data(), newImage.size()));
  v.StartCrossFade(&previous, 1.0f);
  GetGameData().SetPlayTime(530);
  float t = 0;
  ASSERT_TRUE(v.GetFadeProgress(&t));
  EXPECT_EQ(t, 0.5f);
  const uint8_t* dir = v.GetAmbient();
  EXPECT_FLOAT_EQ(F(dir, 0), 0.4f);  // intensities halfway
  EXPECT_FLOAT_EQ(F(dir, 4), 1.2f);
  EXPECT_EQ(F(dir, 12), -2.0f);
  EXPECT_EQ(F(dir, 20), 2.0f);
  EXPECT_EQ(dir[32], 1);  // the camera byte comes from the new image
  const uint8_t* cur = v.GetCurrent();
  EXPECT_EQ(F(cur, 20), 10.0f);  // sixth value faded
  EXPECT_EQ(F(cur, 24), 18.0f);  // seventh from the new image
  EXPECT_EQ(F(cur, 96), 72.0f);
  // Fourth float of block 2: 23 in the old image and 69 in the new, mean 46.
  EXPECT_EQ(F(v.GetByType(2), 12), 46.0f);
  EXPECT_EQ(F(v.GetHeader(), 0), 3.0f);  // the ambient block is not faded
  const uint8_t* keyed = v.FindByKey(7);
  EXPECT_EQ(F(keyed, 4), 4.0f);
  EXPECT_EQ(F(keyed, 16), 2.0f);
  GetGameData().SetPlayTime(560);
  EXPECT_FALSE(v.GetFadeProgress(&t));
  // After the fade the block is the new image's: 0.2 times 3.
  EXPECT_EQ(F(v.GetAmbient(), 0), 0.6f);
  // The same image, no time or no previous view start nothing.
  LightDataView same;
  ASSERT_TRUE(same.Bind(newImage.data(), newImage.size()));
  v.StartCrossFade(&same, 1.0f);
  v.StartCrossFade(&previous, 0.0f);
  v.StartCrossFade(nullptr, 1.0f);
  EXPECT_FALSE(v.GetFadeProgress(&t));
}

}  // namespace
