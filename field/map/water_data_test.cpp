// The water data view: refusing malformed files, the surfaces by key, the
// cross-fade of the fog record and of a surface (integers truncated), and
// the map's fix-up of a surface, applied only inside the map's data.
#include "field/map/water_data.h"

#include <gtest/gtest.h>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "tools/env_data_writer.h"

namespace {

// Builds small water files in memory, binds them through WaterDataView and checks what the lookups
// and the surface patch give back. Sample supplies the base description, which tests alter before
// writing an image, so the expected numbers refer back to it. The fixture sets the play time to
// 1000, and the fade test moves that clock by hand because a fade's progress follows it. Views
// read their image in place, so each image has to outlive the views bound to it.
float F(const uint8_t* e, size_t at) { return base::LoadF32LE(e + at); }
int32_t I(const uint8_t* e, size_t at) { return int32_t(base::LoadU32LE(e + at)); }

tools::WaterDataDesc Sample() {
  tools::WaterDataDesc d;
  d.fog.height = 40;
  d.fog.color[0] = 100;
  d.fog.hasFog2 = 0;
  // Key 2 appears twice so that a lookup has to choose between entries. Field 132 gets 0, 1 and 2,
  // since the size is read before the push.
  for (int32_t key : {2, 0, 2}) {
    tools::WaterSurfaceDesc s;
    s.key = key;
    s.fields.F(132, float(d.surfaces.size()));
    d.surfaces.push_back(s);
  }
  return d;
}

struct WaterFixture : ::testing::Test {
  void SetUp() override {
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    GetGameData().SetPlayTime(1000);
  }
  void TearDown() override { ResetSystemFlags(); }
};

TEST_F(WaterFixture, SurfacesAreFoundByKeyAndMalformedFilesRefused) {
  const tools::Bytes image = tools::WriteWaterData(Sample());
  WaterDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  EXPECT_EQ(F(v.GetFog(), 4), 40.0f);
  EXPECT_EQ(v.FindSurface(2), v.SurfaceAt(0));
  EXPECT_EQ(v.FindSurface(0), v.SurfaceAt(1));
  EXPECT_EQ(v.FindSurface(1), nullptr);
  // Each case overwrites one header word. The fog record needs 276 bytes and is left 100; one
  // surface needs 1408 and is left 1000. A count of 0x40000000 times 1408 is 0 in 32-bit
  // arithmetic, so a check that wrapped would let it through.
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {{"fog record", 12, uint32_t(image.size() - 100)},
               {"surfaces", 16, uint32_t(image.size() - 1000)},
               {"count", 20, 0x40000000},
               {"negative count", 20, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes bad = image;
    base::StoreU32LE(bad.data() + c.at, c.value);
    WaterDataView w;
    EXPECT_FALSE(w.Bind(bad.data(), bad.size()));
    EXPECT_EQ(w.GetFog(), nullptr);
    EXPECT_EQ(w.FindSurface(2), nullptr);
  }
  WaterDataView w;
  EXPECT_FALSE(w.Bind(image.data(), 20));
  EXPECT_FALSE(w.Bind(nullptr, 0));
}

TEST_F(WaterFixture, FogHalfwayGivesColoursHalfwayAndPresenceFromTheNewImage) {
  tools::WaterDataDesc oldDesc = Sample(), newDesc = Sample();
  newDesc.fog.color[0] = 200;
  newDesc.fog.height = 60;
  newDesc.fog.hasFog2 = 1;
  newDesc.fog.fog2 = 3;
  newDesc.surfaces[0].fields.I(160, 10).F(640, 8.0f).I(1152 + 20, -9).F(1152 + 72, 4.0f);
  newDesc.surfaces[0].fields.F(1152 + 76, 6.0f);  // past the wave values: not faded
  const tools::Bytes oldImage = tools::WriteWaterData(oldDesc), newImage = tools::WriteWaterData(newDesc);
  WaterDataView previous, v;
  ASSERT_TRUE(previous.Bind(oldImage.data(), oldImage.size()));
  ASSERT_TRUE(v.Bind(newImage.data(), newImage.size()));
  v.StartCrossFade(&previous, 0.5f);
  // 15 of the 30 ticks in 0.5 s have passed, so colour 100 to 200 reads 150 and height 40 to 60
  // reads 50.
  GetGameData().SetPlayTime(1015);
  const uint8_t* fog = v.GetFog();
  EXPECT_EQ(F(fog, 128), 150.0f);
  EXPECT_EQ(F(fog, 4), 50.0f);
  EXPECT_EQ(fog[144], 1);
  EXPECT_EQ(fog[145], 3);
  const uint8_t* s = v.FindSurface(2);
  EXPECT_EQ(I(s, 160), 5);
  EXPECT_EQ(F(s, 640), 4.0f);
  EXPECT_EQ(I(s, 1152 + 20), -4);  // -4.5 toward zero
  EXPECT_EQ(F(s, 1152 + 72), 2.0f);
  EXPECT_EQ(F(s, 1152 + 76), 6.0f);
  GetGameData().SetPlayTime(1030);
  EXPECT_EQ(F(v.GetFog(), 128), 200.0f);
}

TEST(WaterPatch, AppliedOnlyToARecordWhollyInsideTheBlock) {
  tools::WaterDataDesc d = Sample();
  d.surfaces[0].switches[4] = d.surfaces[0].switches[5] = d.surfaces[0].switches[6] = 1;  // bytes 8, 9, 10
  d.surfaces[1].switches[4] = d.surfaces[1].switches[5] = 1;                              // byte 10 clear
  tools::Bytes image = tools::WriteWaterData(d);
  uint8_t* first = image.data() + tools::kWaterSurfacesAt;
  EXPECT_TRUE(PatchWaterSurface(image.data(), image.size(), first));
  EXPECT_EQ(first[7], 1);
  EXPECT_EQ(F(first, 640), 0.2f);
  EXPECT_EQ(F(first, 656), 50.0f);
  EXPECT_FALSE(PatchWaterSurface(image.data(), image.size(), first + 1408));
  EXPECT_EQ(first[1408 + 7], 0);
  // Not wholly inside the block: left alone.
  const tools::Bytes before = image;
  // The third record ends with the image, so a block one byte shorter no longer holds all of it.
  uint8_t* last = image.data() + tools::kWaterSurfacesAt + 2 * 1408;
  last[8] = last[9] = last[10] = 1;
  const tools::Bytes marked = image;
  EXPECT_FALSE(PatchWaterSurface(image.data(), image.size() - 1, last));
  EXPECT_FALSE(PatchWaterSurface(image.data() + 1, image.size() - 1, image.data()));
  EXPECT_FALSE(PatchWaterSurface(image.data(), image.size(), nullptr));
  EXPECT_EQ(image, marked);
  // The same record is accepted at the full size, which shows that the bounds, not its bytes,
  // caused the refusals above.
  EXPECT_TRUE(PatchWaterSurface(image.data(), image.size(), last));
}

}  // namespace
