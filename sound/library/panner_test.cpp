/*
 * Compares the panner's gains with values worked out by hand for a default, a mono and a folded
 * layout, then checks the channel rows and the error codes. The panner keeps its state between
 * calls, so the fixture resets it around each test. The layout tests store integer angles, rebuild
 * the mode and select it, in that order, because panning uses angles copied at selection.
 */
#include "sound/library/panner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sound/library/sound_util.h"

using namespace sound::library;

namespace {

// The mono test compares this exactly, so it must be the same float as the panner's own constant.
constexpr float kH = 0.70710677f;

struct PannerTest : ::testing::Test {
  void SetUp() override { ResetPanner(); }
  void TearDown() override { ResetPanner(); }
};

TEST_F(PannerTest, DefaultLayoutCases) {
  struct Case {
    float azimuth, depth, centre;
    float want[6];
  };
  // At depth 0 the pair gains of 0.7071 are split by another 0.7071 between near and far, so each
  // corner gets 0.5.
  const Case cases[] = {
      {0, 1, 0, {kH, kH, 0, 0, 0, 0}},           {30, 1, 0, {0, 1, 0, 0, 0, 0}},
      {70, 1, 0, {0, kH, 0, 0, 0, kH}},          {180, 1, 0, {0, 0, 0, 0, kH, kH}},
      {0, 0, 0, {0.5f, 0.5f, 0, 0, 0.5f, 0.5f}}, {0, 1, 1, {0, 0, 1, 0, 0, 0}},
      {-30, 1, 0, {1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    float out[6];
    EXPECT_EQ(woSoundPan(c.azimuth, c.depth, c.centre, out), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], c.want[i], 1e-5f) << c.azimuth << " " << c.depth << " " << i;
  }
  // A negative depth mirrors front to back.
  float mirrored[6], direct[6];
  woSoundPan(20, -0.6f, 0, mirrored);
  woSoundPan(160, 0.6f, 0, direct);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(mirrored[i], direct[i]);
  // Sector midpoints of the default layout: 0, 70, 180, 290 (full depth
  // there gives equal gains on the sector's pair).
  woSoundPan(290, 1, 0, direct);
  EXPECT_NEAR(direct[4], kH, 1e-5f);
  EXPECT_NEAR(direct[0], kH, 1e-5f);
}

TEST_F(PannerTest, MonoAndFoldedLayouts) {
  float out[6];
  ASSERT_EQ(woSoundSetSpeakerLayoutInt(1, 0, 0, 0, 0, 0), 0u);
  ASSERT_EQ(woSoundRebuildSpeakerLayout(1), 0u);
  woSoundSelectSpeakerLayout(1);
  // The direction and the centre mix of 0.5 must make no difference in mono.
  for (float az : {0.0f, 90.0f, 200.0f}) {
    woSoundPan(az, 1, 0.5f, out);
    EXPECT_EQ(out[0], kH);
    EXPECT_EQ(out[1], kH);
    EXPECT_EQ(out[2] + out[4] + out[5], 0.0f);
  }
  // Stereo: the rear speakers stand on the front pair; the rear gains fold
  // into the front ones 3 dB down.
  woSoundSetSpeakerLayoutInt(2, -30, 30, 0, -30, 30);
  woSoundRebuildSpeakerLayout(2);
  float layout[6];
  woSoundGetSpeakerLayout(2, layout);
  EXPECT_EQ(layout[4], 330.0f);
  woSoundSelectSpeakerLayout(2);
  woSoundPan(180, 1, 0, out);
  // The rear pair now stands at 330 and 30, so 180 is its middle and each rear gain is 0.7071
  // before folding; the front gains are 0 there.
  float folded = woSoundDbToGain(woSoundGainToDb(kH) - 3.0f);
  EXPECT_NEAR(out[0], folded, 1e-5f);
  EXPECT_NEAR(out[1], folded, 1e-5f);
  EXPECT_EQ(out[4], 0.0f);
  EXPECT_EQ(out[5], 0.0f);
}

TEST_F(PannerTest, ChannelRowsAndLayoutChecks) {
  float rows[36];
  // The filler shows whether a refused call wrote anything.
  for (float& r : rows) r = 7;
  EXPECT_EQ(woSoundPanChannels(0, 0, 0, 1, 0, 0, rows), 0x80000000u);
  EXPECT_EQ(rows[0], 7.0f);  // nothing written
  EXPECT_EQ(woSoundPanChannels(1, 30, 0, 1, 0, 0.25f, rows), 0u);
  for (int r = 0; r < 6; ++r) {
    EXPECT_NEAR(rows[6 * r + 1], 1.0f, 1e-6f);
    EXPECT_EQ(rows[6 * r + 3], 0.25f);
  }
  woSoundPanChannels(2, 0, 0, 1, 0, 0, rows);
  EXPECT_NEAR(rows[0], 1.0f, 1e-6f);  // left at -30
  EXPECT_NEAR(rows[7], 1.0f, 1e-6f);  // right at +30
  EXPECT_EQ(rows[12], 0.0f);
  woSoundPanChannels(6, 0, 0, 1, 0, 0, rows);
  EXPECT_NEAR(rows[0], 1.0f, 1e-6f);
  EXPECT_NEAR(rows[6 * 4 + 4], 1.0f, 1e-6f);  // SL row at -110
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[18 + i], 0.0f);

  float angle;
  EXPECT_EQ(woSoundSetSpeakerLayout(10, 0, 0, 0, 0, 0), kWoSoundBadLayout);
  EXPECT_EQ(woSoundSelectSpeakerLayout(-1), kWoSoundBadLayout);
  EXPECT_EQ(woSoundSetSpeakerAngle(0, 6, 10), kWoSoundBadSpeaker);
  EXPECT_EQ(woSoundGetSpeakerAngle(0, 0, nullptr), kWoSoundNoPlace);
  EXPECT_EQ(woSoundGetSpeakerAngle(0, 5, &angle), 0u);
  EXPECT_EQ(angle, 110.0f);
  // Setting a layout leaves the current angles until it is selected.
  woSoundSetSpeakerLayout(0, -45, 45, 0, -135, 135);
  float current[6];
  woSoundGetSpeakerAngles(current);
  // -30 wraps to 330, still the angle from the reset.
  EXPECT_EQ(current[0], 330.0f);
  woSoundSelectSpeakerLayout(0);
  woSoundGetSpeakerAngles(current);
  EXPECT_EQ(current[0], 315.0f);
  // This call reaches the angles in use without a selection.
  EXPECT_EQ(woSoundSetSpeakerAngles(-30, 30, 0, -110, 110), 0u);
  woSoundGetSpeakerAngles(current);
  EXPECT_EQ(current[4], 250.0f);
}

}  // namespace
