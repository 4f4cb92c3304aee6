// The stage's colours: a tint darkening at once and brightening by its
// speed, degenerations lowering the background channel-wise while they
// live, and the gradation following the camera's pitch.
#include "battle/core/stage/stage_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/model/chara_object.h"

namespace {

// Stands in for the map renderer's tint; the hook hands out its address.
float gBackgroundTint[3] = {1, 1, 1};

class StageColorTest : public ::testing::Test {
 protected:
  // The hook has to be set before Bind, which reads the tint through it to save it and to set the
  // colours.
  void SetUp() override {
    gBackgroundTint[0] = gBackgroundTint[1] = gBackgroundTint[2] = 1.0f;
    BTL::BtlStageTintHooks h;
    h.backgroundTint = [] { return gBackgroundTint; };
    BTL::SetBtlStageTintHooks(h);
    background.Bind(0);
    BTL::SetStageBackgroundColor(&background);
  }
  // The registered pointer and the hooks are globals that outlive the fixture, so they are cleared
  // before its background member is destroyed.
  void TearDown() override {
    BTL::SetStageBackgroundColor(nullptr);
    BTL::SetBtlStageTintHooks({});
  }
  // One stage frame: the degenerations lower the target, the colour steps,
  // and the target goes back to white for the next frame.
  void Frame(BTL::CTask* container) {
    for (BTL::CTask* t = container->GetFirstChild(); t; t = t->GetNext())
      if (!t->IsDead()) t->Update();
    background.Update();
    // Not immediate: the current colour stays where it is and climbs from there in the next frame
    // unless a degeneration lowers the target again.
    background.SetColor(255, 255, 255, false);
  }
  BTL::CBtlBgBaseColor background;
};

TEST_F(StageColorTest, DarkeningIsAtOnceAndBrighteningTakesSixtySteps) {
  background.SetColor(0, 0, 0, false);
  background.Update();
  EXPECT_FLOAT_EQ(gBackgroundTint[0], 0.0f) << "a lower target is taken at once";
  background.SetColor(255, 255, 255, false);
  for (int i = 1; i <= 60; ++i) {
    background.Update();
    EXPECT_NEAR(gBackgroundTint[1], std::fmin(4.25f * float(i), 255.0f) / 255.0f, 1e-5) << i;
  }
  EXPECT_FLOAT_EQ(gBackgroundTint[2], 1.0f) << "white after 60 steps of 4.25";
  background.SetMultiplyEnable(true);
  background.SetMultiply(0.5f, 2.0f, -1.0f);
  // Apply without Update takes no step, so the current colour is still white and the tint shows
  // the clamped multipliers 0.5, 1 and 0.
  background.Apply();
  EXPECT_FLOAT_EQ(gBackgroundTint[0], 0.5f);
  EXPECT_FLOAT_EQ(gBackgroundTint[1], 1.0f) << "multipliers within 0..1";
  EXPECT_FLOAT_EQ(gBackgroundTint[2], 0.0f);
  // Being immediate, the clamped values can be read back as the current colour without an Update.
  background.SetColor(300, -20, 128, true);
  float r, g, b;
  background.GetColor(&r, &g, &b, true);
  EXPECT_EQ(r, 255.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 128.0f);
}

TEST_F(StageColorTest, TheCharacterTintIsSavedAndRestored) {
  // The character tint is a global shared with other tests, so all four floats are kept here and
  // copied back below.
  const float saved[4] = {gCharaRenderTint[0], gCharaRenderTint[1], gCharaRenderTint[2], gCharaRenderTint[3]};
  gCharaRenderTint[0] = gCharaRenderTint[1] = gCharaRenderTint[2] = 0.5f;
  BTL::CBtlBgBaseColor chara;
  chara.Bind(1);
  // Bind turns the tint of 0.5 into 0.5 x 255.
  EXPECT_FLOAT_EQ(chara.GetColorValues(true)[0], 127.5f);
  chara.SetColor(255, 255, 255, true);
  chara.Update();
  EXPECT_FLOAT_EQ(gCharaRenderTint[2], 1.0f);
  chara.Restore();
  EXPECT_FLOAT_EQ(gCharaRenderTint[2], 0.5f);
  std::memcpy(gCharaRenderTint, saved, sizeof saved);
  BTL::CBtlBgBaseColor none;
  none.Bind(2);
  // Target 2 has no tint storage, so the Update below steps the colour and then returns from
  // Apply.
  EXPECT_EQ(none.GetTint(), nullptr);
  none.Update();  // writes nothing
}

TEST_F(StageColorTest, AThirtyFrameDegenerationIsBlackOnItsThirtiethUpdate) {
  BTL::CTask container(static_cast<BTL::CTask*>(nullptr));
  auto* d = new BTL::CBtlBgDegenerateTask(&container, 1);
  d->SetColor(0, 0, 0);
  // The default step is 255 / 30 = 8.5, and 29 of them leave 255 - 246.5 = 8.5. These values are
  // exact in a float, so the thirtieth lands on 0.
  for (int i = 1; i <= 29; ++i) Frame(&container);
  EXPECT_TRUE(d->IsFading());
  EXPECT_FLOAT_EQ(d->GetCurrent()[0], 8.5f);
  // A lower target is taken at once, so the tint follows the degeneration within the same frame.
  EXPECT_NEAR(gBackgroundTint[0], 8.5f / 255.0f, 1e-6);
  Frame(&container);
  EXPECT_FALSE(d->IsFading());
  EXPECT_FLOAT_EQ(gBackgroundTint[0], 0.0f);
  EXPECT_FALSE(d->IsDead()) << "it holds the background black until its owner ends it";
  // Killed at black, the background is white again 60 frames later.
  delete d;
  // With the task gone the target stays white, and 59 steps of 4.25 reach 250.75, just short of
  // 255.
  for (int i = 1; i <= 59; ++i) Frame(&container);
  EXPECT_LT(gBackgroundTint[0], 1.0f);
  Frame(&container);
  EXPECT_FLOAT_EQ(gBackgroundTint[0], 1.0f);
}

TEST_F(StageColorTest, FramesZeroOrOneAreBlackAtOnceAndALimitEndsTheTask) {
  for (int32_t n : {0, 1}) {
    BTL::CTask container(static_cast<BTL::CTask*>(nullptr));
    auto* d = new BTL::CBtlBgDegenerateTask(&container, 1);
    // No colour is set, as the target is black by default. Both counts give a step of 255, which
    // covers the whole range in one update.
    d->SetFrames(n);
    Frame(&container);
    EXPECT_FALSE(d->IsFading()) << n;
    EXPECT_FLOAT_EQ(gBackgroundTint[1], 0.0f) << n;
  }
  BTL::CTask container(static_cast<BTL::CTask*>(nullptr));
  auto* d = new BTL::CBtlBgDegenerateTask(&container, 1);
  d->SetLimit(5);
  // The limit does not wait for the fade: after five steps of 8.5 the colour is only down to
  // 212.5.
  for (int i = 0; i < 4; ++i) Frame(&container);
  EXPECT_FALSE(d->IsDead());
  Frame(&container);
  EXPECT_TRUE(d->IsDead()) << "a limit counts the updates";
  auto* e = new BTL::CBtlBgDegenerateTask(&container, 1);
  // Two frames give a step of 127.5, so the colour is at 127.5 after the first update and at 0
  // after the second, where the request takes effect.
  e->SetFrames(2);
  e->RequestEnd(true);
  Frame(&container);
  EXPECT_FALSE(e->IsDead()) << "an end request waits for the target";
  Frame(&container);
  EXPECT_TRUE(e->IsDead());
}

TEST_F(StageColorTest, TwoDegenerationsLowerTheBackgroundChannelWise) {
  BTL::CTask container(static_cast<BTL::CTask*>(nullptr));
  auto* red = new BTL::CBtlBgDegenerateTask(&container, 1);
  // Neither colour is black, but red holds green and blue at 0 and blue holds red and green at 0.
  // The lowest value per channel wins, so the background ends black.
  red->SetColor(128, 0, 0);
  auto* blue = new BTL::CBtlBgDegenerateTask(&container, 1);
  blue->SetColor(0, 0, 128);
  for (int i = 0; i < 30; ++i) Frame(&container);
  EXPECT_FALSE(red->IsFading());
  EXPECT_FALSE(blue->IsFading());
  EXPECT_FLOAT_EQ(gBackgroundTint[0], 0.0f);
  EXPECT_FLOAT_EQ(gBackgroundTint[1], 0.0f);
  EXPECT_FLOAT_EQ(gBackgroundTint[2], 0.0f);
  // A new one started from the background's colour starts where it is.
  auto* next = new BTL::CBtlBgDegenerateTask(&container, 0);
  // The frame has already set the target back to white, so a 0 here shows that the start comes
  // from the current colour.
  EXPECT_FLOAT_EQ(next->GetCurrent()[0], 0.0f);
}

TEST_F(StageColorTest, TheGradationFollowsThePitchLookingUp) {
  BTL::CBtlBgGradation g;
  g.SetBase(50.0f);
  g.Update(0.5f);
  // Not even the base is taken over; the value keeps its initial 0.
  EXPECT_EQ(g.GetValue(), 0.0f) << "unbound: nothing";
  g.Bind(true);
  g.Update(0.5f);
  // sin(0.5) is about 0.479, so the value is about 529.4.
  EXPECT_NEAR(g.GetValue(), std::sin(0.5f) * 1000.0f + 50.0f, 1e-3);
  g.Update(-0.3f);
  EXPECT_EQ(g.GetValue(), 50.0f) << "looking down: the base";
  uint32_t words[4] = {};
  g.Apply(words);
  float v;
  std::memcpy(&v, &words[2], sizeof v);
  EXPECT_EQ(v, 50.0f);
  // Pitch: positive looking up, negative looking down, by the angle.
  const float up = BTL::GetCameraPitch({0, 0, 0}, {0, 100, 100});
  // A rise of 100 over a level run of 100 is 45 degrees.
  EXPECT_NEAR(up, float(M_PI) / 4.0f, 1e-3);
  EXPECT_NEAR(BTL::GetCameraPitch({0, 100, 0}, {100, 0, 0}), -float(M_PI) / 4.0f, 1e-3);
  EXPECT_EQ(BTL::GetCameraPitch({0, 0, 0}, {0, 100, 0}), 0.0f) << "straight up has no level direction";
  // Any heading: only the rise over the level run counts.
  const struct {
    Vec3 eye, focus;
    float pitch;
  } cases[] = {
      {{10, 0, 10}, {10 - 50, 100 * std::sqrt(3.0f), 10 - 86.60254f}, float(M_PI) / 3.0f},
      {{0, 500, 0}, {0, 0, -500 * std::sqrt(3.0f)}, -float(M_PI) / 6.0f},
      {{0, 7, 0}, {3, 7, -4}, 0.0f},
      {{1, 2, 3}, {1, 2, 3}, 0.0f},
  };
  // The first case has a level run of 100, from 50 and 86.6, and a rise of 173.2, which is 60
  // degrees. The second falls 500 over 866, which is -30 degrees. The last has its eye on its
  // focus and gives 0.
  for (const auto& c : cases) EXPECT_NEAR(BTL::GetCameraPitch(c.eye, c.focus), c.pitch, 1e-3) << c.pitch;
}

}  // namespace
