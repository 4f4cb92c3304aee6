// The ground break's marks: where a mark lands in the render target, the
// pending clear of a preparation, the 32 marks a frame, marks kept over a
// command-ring overflow, and the scene names.
#include "battle/core/stage/ground_break.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Records the draw calls as text in call order, so a test can check the sequence by index. The
// overflow switch changes what Overflowed reports and nothing else; the calls are still logged.
struct Canvas : BTL::GroundBreakCanvas {
  std::vector<std::string> log;
  std::vector<std::vector<BTL::GroundBreakVertex>> quads;
  bool overflow = false;
  void Begin() override { log.push_back("begin"); }
  void Clear(const float c[4], uint32_t flags) override {
    char line[64];
    std::snprintf(line, sizeof line, "clear %.1f %.1f %.1f %.1f %u", c[0], c[1], c[2], c[3], flags);
    log.push_back(line);
  }
  void Quad(const BTL::GroundBreakVertex q[4]) override {
    log.push_back("quad");
    // The four vertices are copied, so the tests can read them after Draw has returned.
    quads.emplace_back(q, q + 4);
  }
  void End() override { log.push_back("end"); }
  bool Overflowed() const override { return overflow; }
};

// Draw takes its angle from a function, so a fixed value here makes the marks repeatable.
int32_t gDegrees = 0;
int32_t NextDegrees() { return gDegrees; }

TEST(GroundBreak, AWorldPointsPlaceInTheTarget) {
  // The cases fit u = x / 3200 + 0.5, and v likewise from z: 800 gives 0.75 and -400 gives 0.375.
  const struct { float x, z, u, v; } cases[] = {{0, 0, 0.5f, 0.5f}, {-1600, 1600, 0, 1}, {800, -400, 0.75f, 0.375f}};
  for (const auto& c : cases) {
    float u, v;
    BTL::GroundBreakTexturePoint(c.x, c.z, &u, &v);
    EXPECT_FLOAT_EQ(u, c.u) << c.x;
    EXPECT_FLOAT_EQ(v, c.v) << c.z;
  }
}

TEST(GroundBreak, ASize320MarkAtTheCentreIsASquareOfHalfSideOneTenthTurned) {
  for (int32_t deg : {0, 37, 90, 359}) {
    BTL::GroundBreakVertex q[4];
    BTL::GroundBreakMarkQuad(0, 0, 320, deg, q);
    for (int k = 0; k < 4; ++k) {
      const float dx = q[k].x - 0.5f, dy = q[k].y - 0.5f;
      // Size 320 over the 3200 units of the target is a half side of 0.1, so a corner lies 0.1 x
      // sqrt(2), about 0.141, from the centre.
      EXPECT_NEAR(std::hypot(dx, dy), 0.1f * std::sqrt(2.0f), 1e-5) << deg << " " << k;
      // The corner of (h, h) turned by the angle plus k quarter turns.
      const float want = float(deg + 90 * k + 45) * float(M_PI) / 180.0f;
      // The remainder folds whole turns away: 359 + 270 + 45 is 674 degrees, which atan2 reports
      // as -46.
      EXPECT_NEAR(std::remainder(std::atan2(dy, dx) - want, 2 * float(M_PI)), 0.0f, 1e-4) << deg << " " << k;
    }
  }
}

TEST(GroundBreak, TheFirstDrawClearsToGreyThenTheMarksAndAtMost32Wait) {
  BTL::CBtlBgBreakMarks marks;
  EXPECT_EQ(marks.Count(), 1u) << "one pending clear";
  // The pending clear takes one of the 32 places, so marks 0 to 30 are accepted and the rest
  // refused.
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(marks.Add(float(i), 0, 100), i < 31) << i;
  EXPECT_EQ(marks.Count(), 32u);
  Canvas canvas;
  gDegrees = 725;  // taken modulo 360
  marks.Draw(canvas, NextDegrees);
  // One begin, one clear, 31 quads and one end make 34.
  ASSERT_EQ(canvas.log.size(), 34u);
  EXPECT_EQ(canvas.log[0], "begin");
  EXPECT_EQ(canvas.log[1], "clear 0.5 0.5 0.5 1.0 7");
  EXPECT_EQ(canvas.log[33], "end");
  EXPECT_EQ(marks.Count(), 0u);
  canvas.log.clear();
  marks.Draw(canvas, NextDegrees);
  EXPECT_TRUE(canvas.log.empty()) << "nothing waiting, nothing drawn";
}

TEST(GroundBreak, AnOverflowedRingKeepsTheMarksForTheNextFrame) {
  BTL::CBtlBgBreakMarks marks;
  marks.Add(0, 0, 320);
  Canvas canvas;
  canvas.overflow = true;
  marks.Draw(canvas, NextDegrees);
  // The clear waits again together with the mark, hence two.
  EXPECT_EQ(marks.Count(), 2u);
  canvas.overflow = false;
  // Quads recorded by the overflowed draw are dropped, so the count below belongs to the second
  // draw alone.
  canvas.quads.clear();
  marks.Draw(canvas, NextDegrees);
  EXPECT_EQ(canvas.quads.size(), 1u);
  EXPECT_EQ(marks.Count(), 0u);
}

TEST(GroundBreak, GroundTexturesAndSceneNames) {
  EXPECT_TRUE(BTL::IsGroundBreakTexture("B_GB_X"));
  EXPECT_FALSE(BTL::IsGroundBreakTexture("B_GB_")) << "longer than five characters";
  EXPECT_FALSE(BTL::IsGroundBreakTexture("A_GB_XYZ"));
  EXPECT_TRUE(BTL::KeepsOwnGroundTexture("B_GB_HIS_D00_P00"));
  // The ground name also counts behind a prefix, while D02 below is refused where D00 and D01
  // pass.
  EXPECT_TRUE(BTL::KeepsOwnGroundTexture("X_B_GB_HIS_D01_P00"));
  EXPECT_FALSE(BTL::KeepsOwnGroundTexture("B_GB_HIS_D02_P00"));
  char names[4][BTL::kGroundBreakSceneName];
  ASSERT_TRUE(BTL::FormatGroundBreakSceneNames("E", names));
  EXPECT_STREQ(names[2], "E/E_02");
  EXPECT_STREQ(names[0], "E/E_00");
  // 30 characters twice with the slash and the suffix make 64: too long.
  EXPECT_TRUE(BTL::FormatGroundBreakSceneNames(std::string(29, 'a').c_str(), names));
  EXPECT_FALSE(BTL::FormatGroundBreakSceneNames(std::string(30, 'a').c_str(), names));
  // The buffer still held the name from the 29 character call, so this shows that a failure
  // empties it.
  EXPECT_EQ(names[0][0], '\0') << "a name that does not fit prepares nothing";
  EXPECT_FALSE(BTL::FormatGroundBreakSceneNames("", names));
}

}  // namespace
