// Camera quakes: length and fade, noise and waves, the strongest offset per
// axis, held act quakes and a wave kept in phase across a step of zero
// frames.
#include "battle/present/camera_quake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/present/camera_test_world.h"

namespace {

using CameraQuakes = camtest::CameraFixture;

// Gives the first quake under the parent, or null when there is none. The cast holds because only
// quake tasks are put under that parent.
BTL::CBtlCameraQuakeTask* OnlyQuake(BTL::CBtlCameraTask* cam) {
  return static_cast<BTL::CBtlCameraQuakeTask*>(cam->GetQuakeParent()->GetFirstChild());
}

TEST_F(CameraQuakes, OneShotFadesOverItsEnd) {
  struct Case {
    int32_t frames;
    uint32_t fade;
  };
  // The expected fades follow CBtlCameraTask::Quake: half the length below 60 frames, rounded
  // down, and 30 from there on, so 40 gives 20, 7 gives 3 and 100 gives 30.
  for (const Case& c : {Case{40, 20}, Case{100, 30}, Case{7, 3}}) {
    cam->Quake(50, 50, 0.5f, c.frames);
    BTL::CBtlCameraQuakeTask* q = OnlyQuake(cam);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetLength(), uint32_t(c.frames));
    EXPECT_EQ(q->GetFade(), c.fade);
    float loud = 0.0f;
    // The loop stops one step short of the length, because the step that reaches it marks the
    // quake dead.
    for (int32_t f = 1; f < c.frames; ++f) {
      q->Step(cam);
      // The limit is the amplitude times the share of the fade that is left: at frame 30 of 40
      // with a fade of 20 it is 50 * 10/20 = 25.
      const float limit = 50.0f * std::fmin(1.0f, float(c.frames - f) / float(c.fade));
      EXPECT_LE(std::fabs(q->GetOffsetX()), limit + 1e-4) << c.frames << " frame " << f;
      if (c.frames - f > int32_t(c.fade)) loud = std::fmax(loud, std::fabs(q->GetOffsetX()));
    }
    if (c.frames > 20) EXPECT_GT(loud, 40.0f);  // full strength before the fade
    EXPECT_FALSE(q->IsDead());
    q->Step(cam);  // the length reached: the quake ends
    EXPECT_TRUE(q->IsDead());
    // The dead quake has to be reaped before the next case, or OnlyQuake would find it instead of
    // the new one.
    system.Reap();
  }
}

TEST_F(CameraQuakes, NoiseStaysWithinTheAmplitude) {
  // A period of 1 or less selects noise, zero and negative values included.
  for (float period : {1.0f, 0.0f, -3.0f}) {
    auto* q = new BTL::CBtlCameraQuakeTask(cam->GetQuakeParent(), 0);
    q->SetActQuakeStep(20, 8, period, 0);
    // The amplitudes are already in place, so this adds a length of 1000 steps that glides between
    // equal values and, with a fade of 0, stays at full strength.
    q->EndQuakeOver(1000, 0);
    float lo = 0, hi = 0;
    for (int i = 0; i < 1000; ++i) {
      q->Step(cam);
      EXPECT_GE(q->GetOffsetX(), -20.0f);
      EXPECT_LT(q->GetOffsetX(), 20.0f);
      EXPECT_LT(std::fabs(q->GetOffsetY()), 8.0f + 1e-6);
      lo = std::fmin(lo, q->GetOffsetX());
      hi = std::fmax(hi, q->GetOffsetX());
    }
    EXPECT_LT(lo, -15.0f);
    EXPECT_GT(hi, 15.0f);
  }
}

TEST_F(CameraQuakes, WaveRedrawsItsLengthEachCycle) {
  auto* q = new BTL::CBtlCameraQuakeTask(cam->GetQuakeParent(), 0);
  q->SetActQuakeStep(10, 10, 20, 0);
  q->EndQuakeOver(2000, 0);
  for (int i = 0; i < 1000; ++i) {
    q->Step(cam);
    // Each redrawn wave is 0.75 to 1.25 times the period, so a period of 20 gives 15 to 25; the
    // first wave is exactly 20 long.
    EXPECT_GE(q->GetWaveLength(0), 15.0f - 1e-4f);
    EXPECT_LE(q->GetWaveLength(0), 25.0f + 1e-4f);
    EXPECT_LT(q->GetPhase(0), q->GetWaveLength(0));
    EXPECT_LE(std::fabs(q->GetOffsetX()), 10.0f + 1e-4f);
  }
}

TEST_F(CameraQuakes, TheStrongestOffsetPerAxisNotTheSum) {
  // Each quake is strong on a different axis, so taking one quake's offset whole would fail on the
  // other axis.
  cam->Quake(30, 2, 40, 200);
  cam->Quake(2, 30, 40, 200);
  for (int i = 0; i < 100; ++i) {
    // One update clears the old offset and steps both quakes, so the offsets read below are those
    // the camera has just compared.
    cam->PreCameraUpdate();
    Vec2 o;
    cam->GetQuakeScreenOffset(&o);
    auto* a = OnlyQuake(cam);
    auto* b = static_cast<BTL::CBtlCameraQuakeTask*>(a->GetNext());
    // On a tie the first quake wins, as AddQuakeOffset replaces its value only with a strictly
    // larger one.
    const float wantX = std::fabs(a->GetOffsetX()) >= std::fabs(b->GetOffsetX()) ? a->GetOffsetX() : b->GetOffsetX();
    const float wantY = std::fabs(a->GetOffsetY()) >= std::fabs(b->GetOffsetY()) ? a->GetOffsetY() : b->GetOffsetY();
    EXPECT_FLOAT_EQ(o.x, wantX / 2560.0f);
    EXPECT_FLOAT_EQ(o.y, wantY / 1440.0f);
  }
}

TEST_F(CameraQuakes, ActQuakesEndAfterEveryHoldIsGone) {
  cam->StartActQuake(9000);
  cam->StartActQuake(9000);
  BTL::CBtlCameraQuakeTask* q = cam->FindActQuake(9000);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetNext(), nullptr);  // one quake, held twice
  q->SetActQuakeStep(10, 10, 0.5f, 10);
  // The length of 10 is long past after 50 frames, and the two holds alone keep the quake alive.
  Frames(50);
  EXPECT_FALSE(q->IsDead());
  cam->EndActQuake(9000, 10);
  Frames(50);
  EXPECT_FALSE(q->IsDead());
  EXPECT_EQ(cam->FindActQuake(9000), q);
  cam->EndActQuake(9000, 10);
  // The last release clears the id, so the quake can no longer be found although it still fades
  // for 10 frames.
  EXPECT_EQ(cam->FindActQuake(9000), nullptr);
  // Nine steps leave the count at 9 of 10; the tenth marks the quake dead and the frame after that
  // reaps it.
  Frames(9);
  EXPECT_FALSE(q->IsDead());
  Frame();
  EXPECT_TRUE(q->IsDead());
  Frame();
  EXPECT_EQ(cam->GetQuakeParent()->GetFirstChild(), nullptr);  // reaped
  cam->EndActQuake(9000, 10);                                  // nothing held: nothing happens
}

TEST_F(CameraQuakes, StepOfZeroFramesKeepsThePhase) {
  cam->StartActQuake(5);
  BTL::CBtlCameraQuakeTask* q = cam->FindActQuake(5);
  q->SetActQuakeStep(10, 10, 30, 0);
  for (int i = 0; i < 7; ++i) q->Step(cam);
  // The place in the wave is compared as a fraction, because phase and wave length both change
  // with the period.
  const float where = q->GetPhase(0) / q->GetWaveLength(0);
  // Going from period 30 to 60 doubles phase and wave length alike, so their ratio stays the same.
  q->SetActQuakeStep(40, 40, 60, 0);
  EXPECT_EQ(q->GetAmpX(), 40.0f);
  EXPECT_NEAR(q->GetPhase(0) / q->GetWaveLength(0), where, 1e-6);
  EXPECT_NEAR(q->GetWaveLength(0) / 60.0f, 1.0f, 0.26f);
}

TEST_F(CameraQuakes, ResultEndsHeldQuakesOverThirtyFrames) {
  LeaderAndEnemy();
  cam->StartActQuake(9000);
  BTL::CBtlCameraQuakeTask* q = cam->FindActQuake(9000);
  q->SetActQuakeStep(10, 10, 0.5f, 0);
  // The counter is static so that the lambda can reach it without a capture.
  static int resets = 0;
  const SystemFlagHooks kept = GetSystemFlagHooks();
  SystemFlagHooks hooks = kept;
  hooks.resetCameraHistory = [] { ++resets; };
  SetSystemFlagHooks(hooks);
  cam->StartResult();
  // The kept hooks go back before the checks, so that a failing check can't leave the counting
  // hook to later tests.
  SetSystemFlagHooks(kept);
  EXPECT_EQ(resets, 1);  // the result cuts: the previous view is forgotten
  EXPECT_EQ(q->GetLength(), 30u);
  EXPECT_EQ(q->GetFade(), 30u);
  // The result gives the quake a length and a fade but takes no hold away, so it still counts as
  // held.
  EXPECT_TRUE(q->IsHeldActQuake());
}

}  // namespace
