/*
 * Checks the arrow cursor and the shared default cursor through what they report and what they
 * submit, with no real input device or renderer. FakeInput supplies the device number and mouse
 * position that Draw reads, and StripRecorder collects the submitted strips so that their order,
 * priority and corners can be compared. The geometry tests work on the bar and matrix getters
 * directly.
 */
#include "ui/window/window_cursor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/window/window_test_util.h"

namespace {

TEST(WindowCursor, DefaultCursorDoesNothing) {
  window_test::StripRecorder recorder;
  IWindowCursor* c = GetDefaultWindowCursor();
  c->SetPositionXYZ(1, 2, 3);
  c->SetValue(10000, 5);
  c->SetFlag(10001, true);
  c->SetVisible(true);
  // The sevens are sentinels: GetPosition on the default cursor must leave the caller's array as
  // it was.
  float p[3] = {7, 7, 7};
  c->GetPosition(p);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(c->GetWidth(), 0);
  EXPECT_EQ(c->GetValue(10000), 0);
  EXPECT_FALSE(c->GetFlag(10001));
  EXPECT_FALSE(c->IsVisible());
  c->Draw(10);
  EXPECT_TRUE(recorder.strips().empty());
}

TEST(WindowCursor, BarGeometryAndKeys) {
  window_test::FakeInput input;
  CWindowCursorArrow c;
  EXPECT_EQ(c.GetWidth(), 128);
  EXPECT_EQ(c.GetHalfHeight(), 64);
  EXPECT_EQ(c.GetOffsetX(), -18);
  EXPECT_EQ(c.GetOffsetY(), 30);
  EXPECT_FALSE(c.GetFlag(10000));
  EXPECT_TRUE(c.GetFlag(10001));
  c.SetValue(10000, 200);
  // Key 10002 is not stored, so it reads back 0, while key 10000 keeps its 200.
  c.SetValue(10002, 99);
  EXPECT_EQ(c.GetValue(10002), 0);
  EXPECT_EQ(c.GetValue(10000), 200);
  c.SetBarPositionXYZ(100, 300, 0);
  const float target[3] = {50, 400, 0};
  c.SetBarTargetPosition(target);
  CWindowCursorArrow::BarQuad bar;
  EXPECT_FALSE(c.GetBarQuad(&bar));  // not pointing
  c.pointing = true;
  ASSERT_TRUE(c.GetBarQuad(&bar));
  // The bar is 9 wider than the 200 stored under key 10000.
  EXPECT_FLOAT_EQ(bar.width, 209);
  EXPECT_FLOAT_EQ(bar.height, 36);
  EXPECT_FLOAT_EQ(bar.left, 100);
  EXPECT_FLOAT_EQ(bar.top, 282);  // centred on y 300
  EXPECT_EQ(bar.alpha, 96);
  c.SetFlag(10000, true);  // moving: the bar follows its target
  ASSERT_TRUE(c.GetBarQuad(&bar));
  EXPECT_FLOAT_EQ(bar.left, 50);
  // The alpha may swing by 16 either side of its starting 96 while the cursor updates.
  for (int i = 0; i < 16; ++i) {
    c.Update();
    ASSERT_TRUE(c.GetBarQuad(&bar));
    EXPECT_GE(bar.alpha, 80);
    EXPECT_LE(bar.alpha, 112);
  }
  // Flag 10001 hides the bar even though pointing is still true.
  c.SetFlag(10001, false);
  EXPECT_FALSE(c.GetBarQuad(&bar));
}

TEST(WindowCursor, PointerFollowsTheMouseAndDrawsAbove) {
  window_test::FakeInput input;
  window_test::StripRecorder recorder;
  CWindowCursorArrow c;
  c.SetPositionXYZ(400, 300, 0);
  struct Case {
    int32_t device;
    float cx, cy;
    int clears;
  };
  // Only device 1 moves the pointer to the mouse, and the fractions are dropped: 321.5 and 123.25
  // give 321 and 123. Devices 3 and 4 keep the set position and clear the input once.
  for (const Case& k : {Case{1, 321, 123, 0}, Case{2, 400, 300, 0}, Case{3, 400, 300, 1}, Case{4, 400, 300, 1}}) {
    window_test::Input().device = k.device;
    window_test::Input().mouseX = 321.5f;
    window_test::Input().mouseY = 123.25f;
    window_test::Input().clears = 0;
    window_test::Strips().clear();
    c.Draw(40);
    ASSERT_EQ(recorder.strips().size(), 1u) << k.device;  // no bar: not pointing
    const window_test::RecordedStrip& s = recorder.strips()[0];
    EXPECT_EQ(s.priority, 41);
    EXPECT_TRUE(s.hasMatrix);
    ASSERT_EQ(s.vertices.size(), 4u);
    // The left edge lies half the size before the centre, then shifts by the offset: 321 - 64 - 18
    // = 239 for device 1.
    EXPECT_FLOAT_EQ(s.vertices[0].x, k.cx - 64 - 18) << k.device;
    EXPECT_FLOAT_EQ(s.vertices[0].y, k.cy - 64 + 30) << k.device;
    EXPECT_FLOAT_EQ(s.vertices[3].x, k.cx + 64 - 18) << k.device;
    EXPECT_EQ(window_test::Input().clears, k.clears) << k.device;
  }
  c.pointing = true;
  window_test::Input().device = 2;
  window_test::Strips().clear();
  c.Draw(40);
  ASSERT_EQ(recorder.strips().size(), 2u);
  EXPECT_EQ(recorder.strips()[0].priority, 40);  // bar first, at p
  EXPECT_EQ(recorder.strips()[0].vertices[0].color >> 24, 96u);
  EXPECT_EQ(recorder.strips()[0].vertices[0].color & 0xFFFFFFu, 0xD8843Du);
  c.SetVisible(false);
  window_test::Strips().clear();
  c.Draw(40);
  EXPECT_TRUE(recorder.strips().empty());
}

TEST(WindowCursor, Matrices) {
  window_test::FakeInput input;
  CWindowCursorArrow c;
  c.SetPositionXYZ(500, 200, 0);
  c.Update();
  // Bob: translation (4 s, -4 s, 0), s = sin 0.2.
  const float s = std::sin(0.2f);
  EXPECT_NEAR(c.GetBobMatrix().m[3][0], 4 * s, 1e-5f);
  EXPECT_NEAR(c.GetBobMatrix().m[3][1], -4 * s, 1e-5f);
  // Particles (row vectors): turned about Y, moved by 30, scaled by 128/60,
  // then placed at position + offset - half size.
  const float k = 128.0f / 60.0f;
  const Matrix4& p = c.GetParticleMatrix();
  EXPECT_NEAR(p.m[0][0], -k, 1e-4f);
  EXPECT_NEAR(p.m[1][1], k, 1e-4f);
  EXPECT_NEAR(p.m[2][2], -k, 1e-4f);
  // Since 30 * 128 / 60 is 64, the half size cancels out and the origin lands on position plus
  // offset: 482 here and 230 on the next line.
  EXPECT_NEAR(p.m[3][0], 30 * k + 500 - 18 - 64, 1e-3f);
  EXPECT_NEAR(p.m[3][1], 30 * k + 200 + 30 - 64, 1e-3f);
  // The bar particles: scaled to the bar, turned about X, centred on it.
  c.pointing = true;
  c.SetValue(10000, 200);
  c.SetBarPositionXYZ(100, 300, 0);
  c.Draw(10);
  const Matrix4& b = c.GetBarParticleMatrix();
  EXPECT_NEAR(b.m[0][0], 209.0f / 60, 1e-4f);
  EXPECT_NEAR(b.m[1][1], -36.0f / 60, 1e-4f);
  // Half of the 209 width is 104.5, so the centre sits at x 204.5.
  EXPECT_NEAR(b.m[3][0], 100 + 104.5f, 1e-3f);
  EXPECT_NEAR(b.m[3][1], 300, 1e-3f);
}

}  // namespace
