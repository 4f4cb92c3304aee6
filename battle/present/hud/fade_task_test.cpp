// Screen fades: priorities, short fades, continuing from the current alpha,
// freezing, flushes and their key pool.
#include "battle/present/hud/fade_task.h"

#include <gtest/gtest.h>

#include "battle/present/hud/hud_test_world.h"
#include "engine/sysflag.h"

namespace {

// Drives one fade task by hand, calling Step, CheckFreeze and Render directly so that each call
// stands for one update. Alpha looks a key up in the live list and gives -1 when it is absent, a
// value no fade in these tests reaches, so a removed fade can be told from a clear one.
struct Fades : ::testing::Test, hudtest::Fixture {
  BTL::CBtl2DFadeTask* fade = nullptr;
  void SetUp() override { fade = new BTL::CBtl2DFadeTask(root, 15); }
  float Alpha(int32_t key) {
    for (const auto& f : fade->GetFades()) {
      if (f.key == key) return BTL::CBtl2DFadeTask::CurrentAlpha(f);
    }
    return -1.0f;
  }
};

TEST_F(Fades, ShortFadesAreFullAtTheNextUpdateAndZeroDurationIsComplete) {
  for (uint32_t frames : {0u, 1u}) {
    fade->FadeOut(7, frames, 0xFFFFFF);
    fade->FadeIn(7, 0);
    fade->Step();  // a fade-in of 0 frames goes at once
    EXPECT_EQ(Alpha(7), -1.0f);
    fade->FadeOut(7, frames, 0x000000);
    EXPECT_FLOAT_EQ(Alpha(7), 0.0f);
    fade->Step();
    // FadeOut raises a duration of 0 or 1 to 1, so the alpha is 0 right after the call and full
    // one step later in both cases.
    EXPECT_FLOAT_EQ(Alpha(7), 1.0f) << frames;
    fade->FadeIn(7, 1);
    fade->Step();
  }
  // A fade whose duration is 0 reads as complete, not 0 / 0.
  BTL::CBtl2DFadeTask::Fade f{1, 0, 1, 0, 0, 0.5f};
  EXPECT_FLOAT_EQ(BTL::CBtl2DFadeTask::CurrentAlpha(f), 0.0f);
  f.direction = 0;
  EXPECT_FLOAT_EQ(BTL::CBtl2DFadeTask::CurrentAlpha(f), 1.0f);
}

TEST_F(Fades, AFadeOutOverAHalfDoneFadeInContinuesFromItsAlpha) {
  fade->FadeOut(3, 4, 0x102030);
  for (int i = 0; i < 4; ++i) fade->Step();
  fade->FadeIn(3, 10);
  for (int i = 0; i < 5; ++i) fade->Step();
  EXPECT_FLOAT_EQ(Alpha(3), 0.5f);
  fade->FadeOut(3, 10, 0x102030);
  EXPECT_FLOAT_EQ(Alpha(3), 0.5f);
  fade->Step();
  // The new fade starts from 0.5 and covers the other half in 10 frames: 0.5 + 0.5 x 0.1 = 0.55.
  EXPECT_FLOAT_EQ(Alpha(3), 0.55f);
  fade->FadeIn(99, 3);  // no such key: nothing
  EXPECT_EQ(fade->GetFades().size(), 1u);
}

TEST_F(Fades, AFlushTakesOutHoldAndInUpdatesAndGivesItsKeyBack) {
  struct Case {
    uint32_t o, h, i;
  };
  for (const Case c : {Case{3, 2, 4}, Case{1, 0, 1}, Case{0, 5, 2}}) {
    ASSERT_TRUE(fade->Flush(c.o, c.h, c.i, 0xFFFFFF));
    EXPECT_EQ(fade->GetFreeKeyCount(), 31u);
    const uint32_t total = c.o + c.h + c.i;
    // One step short of the total the fade must still be there. For 0, 5, 2 that is six steps, and
    // the seventh removes the fade and its record together.
    for (uint32_t n = 1; n < total; ++n) {
      fade->Step();
      EXPECT_FALSE(fade->GetFades().empty()) << n;
    }
    fade->Step();
    EXPECT_TRUE(fade->GetFades().empty()) << c.o << " " << c.h << " " << c.i;
    EXPECT_TRUE(fade->GetFlushes().empty());
    EXPECT_EQ(fade->GetFreeKeyCount(), 32u);
  }
  // A 33rd simultaneous flush is refused.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(fade->Flush(5, 5, 5, 0));
  // The pool is empty now, so the call must fail without adding a record.
  EXPECT_FALSE(fade->Flush(5, 5, 5, 0));
  EXPECT_EQ(fade->GetFlushes().size(), 32u);
}

TEST_F(Fades, PausedFadesAreDrawnAndStandStill) {
  fade->FadeOut(1, 10, 0x00FF00);
  fade->Step();
  SetSystemFlag(kFlagPaused, 1);
  // Setting the system flag does not stop Step by itself; CheckFreeze has to copy the state into
  // the task first, and again after the flag is cleared.
  fade->CheckFreeze();
  fade->Step();
  EXPECT_FLOAT_EQ(Alpha(1), 0.1f);
  fade->Render();
  ASSERT_EQ(batch.GetVertexCount(), 4);
  EXPECT_EQ(batch.GetVertices()[0].color, 0x1900FF00u);  // trunc(0.1 x 255) = 25
  EXPECT_FLOAT_EQ(batch.GetVertices()[0].y, -720.0f);
  EXPECT_FLOAT_EQ(batch.GetVertices()[3].y, 1440.0f);
  SetSystemFlag(kFlagPaused, 0);
  fade->CheckFreeze();
  fade->Step();
  EXPECT_FLOAT_EQ(Alpha(1), 0.2f);
}

TEST_F(Fades, TheManagerPrioritiesAreKept) {
  for (int32_t p : {-1, 15, 23}) {
    BTL::CBtl2DFadeTask t(root, p);
    EXPECT_EQ(t.GetPriority(), p);
  }
}

}  // namespace
