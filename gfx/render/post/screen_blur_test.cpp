// The blur's transitions: exact at the end of a transition, the fade-out
// disabling and snapping, pause freezing, the draw parameters.
#include "gfx/render/post/screen_blur.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"

namespace {

// The object is used without Init, so no tasks, capture texture or device are needed; only the
// work side runs.
TEST(ScreenBlur, TransitionsReachTheirTargetsExactly) {
  CScreenBlur blur;
  blur.Reset(true);
  EXPECT_EQ(blur.GetStrength(true), 0.75f);
  blur.SetTarget(4, 0.1f);
  blur.SetParamB(4, 1.3f);
  blur.SetTint(4, 300, -5, 77);  // clamped
  // Each update moves the strength by (0.1 - 0.75) / 4 = -0.1625.
  const float strengths[4] = {0.5875f, 0.425f, 0.2625f, 0.1f};
  for (int f = 0; f < 4; ++f) {
    // The target is reported from the first frame on, while the current value is still moving.
    EXPECT_EQ(blur.GetStrength(false), 0.1f);
    blur.Update();
    EXPECT_NEAR(blur.GetStrength(true), strengths[f], 1e-6f) << f;
  }
  EXPECT_EQ(blur.GetStrength(true), 0.1f);  // exact on the 4th update
  EXPECT_EQ(blur.GetParamB(true), 1.3f);
  EXPECT_EQ(blur.GetParamC(true), 255.0f);
  EXPECT_EQ(blur.GetParamD(true), 0.0f);
  // The clamped tint 255, 0, 77 packs to FF, 00, 4D below an alpha of FF.
  EXPECT_EQ(blur.GetDrawParams().color, 0xFFFF004Du);
  EXPECT_EQ(blur.GetDrawParams().strength, 0.1f);

  blur.ResetStrength(0);  // defaults at once
  float x, y;
  blur.GetParamPairA(true, &x, &y);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(blur.GetStrength(true), 0.75f);
  EXPECT_EQ(blur.GetParamE(true), 255.0f);
}

TEST(ScreenBlur, FadeOutDisablesAndSnaps) {
  CScreenBlur blur;
  blur.Reset(true);
  blur.SetParamPairC(100, 40, 20);
  blur.FadeOut(3);
  blur.Update();
  blur.Update();
  EXPECT_TRUE(blur.IsEnabled());
  // Two of three fade frames are done: 0.75 - 0.75 * 2/3 = 0.25.
  EXPECT_NEAR(blur.GetStrength(true), 0.25f, 1e-6f);
  blur.Update();
  EXPECT_FALSE(blur.IsEnabled());
  EXPECT_EQ(blur.GetStrength(true), 0.0f);
  float x, y;
  blur.GetParamPair(true, &x, &y);
  // After 3 of 100 frames the offset would be only 1.2 without the snap.
  EXPECT_EQ(x, 40.0f);  // the offset snapped to its target
  EXPECT_EQ(y, 20.0f);

  blur.Reset(true);
  blur.FadeOut(0);
  EXPECT_FALSE(blur.IsEnabled());
}

TEST(ScreenBlur, PauseFreezesEverything) {
  CScreenBlur blur;
  blur.Reset(true);
  blur.SetTarget(2, 0.0f);
  blur.FadeOut(2);
  SetSystemFlag(kFlagPaused, 1);
  for (int i = 0; i < 5; ++i) blur.Update();
  EXPECT_EQ(blur.GetStrength(true), 0.75f);
  EXPECT_TRUE(blur.IsEnabled());
  SetSystemFlag(kFlagPaused, 0);
  // The paused updates did not count, so the fade still needs both of its frames.
  blur.Update();
  blur.Update();
  EXPECT_FALSE(blur.IsEnabled());
}

}  // namespace
