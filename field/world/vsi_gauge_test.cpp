// The gauge display: the fill by the value, the red pulse at 0, the
// portrait by the leader, and the display closing itself off its maps.
#include "field/world/vsi_gauge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/world/navi_canvas.h"
#include "field/world/world_test_util.h"

namespace {

using namespace field::world;

class Gauge : public world_test::World {};

TEST_F(Gauge, TheFillFollowsTheValueAndZeroPulsesRed) {
  struct Case {
    float value;
    float top;
  };
  for (const Case c : {Case{100, 165}, Case{50, 316}}) {
    canvas_.Clear();
    DrawVsiGauge(c.value, 0);
    const auto q = canvas_.Quads(false, kNaviGaugeEntry0);
    ASSERT_EQ(q.size(), 4u);  // three frame pieces, then the fill
    EXPECT_FLOAT_EQ(q[3].y0, c.top);
    EXPECT_FLOAT_EQ(q[3].y1, 467.0f);
    EXPECT_TRUE(canvas_.Quads(false, kNaviNoTexture).empty());
  }
  // At 0 an untextured red bar pulses in its place: 50, then sin(0.05) x 30 + 50.
  for (int frame = 0; frame < 2; ++frame) {
    canvas_.Clear();
    DrawVsiGauge(0.0f, 0);
    EXPECT_EQ(canvas_.Quads(false, kNaviGaugeEntry0).size(), 3u);
    const auto red = canvas_.Quads(false, kNaviNoTexture);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].y0, 162.0f);
    EXPECT_EQ(red[0].color & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(red[0].color >> 24, frame == 0 ? 50u : uint32_t(std::sin(0.05f) * 30.0f + 50.0f));
  }
}

TEST_F(Gauge, ThePortraitFollowsTheLeader) {
  canvas_.Clear();
  DrawVsiGauge(10, 3);
  const auto first = canvas_.Quads(false, kNaviGaugeEntry0 + 1), pulse = canvas_.Quads(false, kNaviGaugeEntry0 + 2);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(pulse.size(), 1u);
  EXPECT_FLOAT_EQ(first[0].u0, 160.0f / 256.0f);
  EXPECT_FLOAT_EQ(first[0].x0, 1110.0f);
  EXPECT_EQ(canvas_.screenBlends.size(), 2u);  // additive around the pulse
  // Leader 8 keeps its (0, 0); 0 draws none.
  canvas_.Clear();
  DrawVsiGauge(10, 8);
  EXPECT_FLOAT_EQ(canvas_.Quads(false, kNaviGaugeEntry0 + 1)[0].u0, 0.0f);
  canvas_.Clear();
  DrawVsiGauge(10, 0);
  EXPECT_TRUE(canvas_.Quads(false, kNaviGaugeEntry0 + 1).empty());
}

TEST_F(Gauge, OpeningTwiceMakesOneTaskAndClosingWhenClosedDoesNothing) {
  OpenVsiMap();
  OpenVsiMap();
  EXPECT_TRUE(IsVsiMapOpen());
  EXPECT_EQ(TaskQueueGetTaskCount(6), 1);
  CloseVsiMap();
  CloseVsiMap();
  EXPECT_FALSE(IsVsiMapOpen());
  // Off the gauge maps (no map under the party here) nothing is drawn.
  SetSystemFlag(kFlagGameRunning, 1);
  Chara(Vec3{0, 0, 0}, 0, true);
  canvas_.Clear();
  VsiMapDrawStep();
  EXPECT_TRUE(canvas_.items.empty());
}

}  // namespace
