/*
 * Checks the full-screen request hand-over, colour packing, scene and present counters, and the
 * render-size rule. The request test uses its own device object, while the others work on
 * process-wide state and therefore compare relative counts or put values back.
 */
#include "gfx/device/device.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/device/display_settings.h"

namespace {

TEST(GfxDevice, FullscreenRequestIsAppliedOnceByPresent) {
  IDirect3DDevice9Wrapper d;
  int state = -1;
  EXPECT_FALSE(d.TakeFullscreenRequest(&state));  // idle
  // The word starts at 1 (idle), so the first post returns 1; the second finds the 0 left by the
  // first.
  EXPECT_EQ(d.SetFullscreenRequest(0), 1u);
  EXPECT_EQ(d.SetFullscreenRequest(1), 0u);  // the last request wins
  EXPECT_TRUE(d.TakeFullscreenRequest(&state));
  EXPECT_EQ(state, 1);
  EXPECT_FALSE(d.TakeFullscreenRequest(&state));
  d.SetFullscreenRequest(1);
  d.CancelFullscreenRequest();
  EXPECT_FALSE(d.TakeFullscreenRequest(&state));
}

TEST(GfxDevice, ColourPacking) {
  // 0.5 * 255 is 127.5, which truncates to 0x7F in the blue byte.
  EXPECT_EQ(GfxColorFromFloat4(1.0f, 0.0f, 0.5f, 1.0f), 0xFFFF007Fu);
  EXPECT_EQ(GfxColorFromFloat4(-1.0f, 2.0f, 0.0f, 0.0f), 0x0000FF00u);
  EXPECT_EQ(GfxColorFromFloat4(std::nanf(""), 0.0f, 0.0f, 1.0f), 0xFF000000u);
}

TEST(GfxDevice, SceneBracketsAndPresentCount) {
  GfxInit(nullptr);
  ASSERT_NE(GfxGetDevice(), nullptr);
  // The count is global to the process, so only its increase is checked.
  uint32_t before = GfxGetPresentCount();
  GfxBeginScene();
  EXPECT_EQ(GfxGetSceneDepth(), 1);
  GfxEndScene();
  EXPECT_EQ(GfxGetSceneDepth(), 0);
  GfxPresent();
  EXPECT_EQ(GfxGetPresentCount(), before + 1);
  EXPECT_NE(GfxLockDevice(), 0u);
  GfxUnlockDevice();
}

TEST(DisplaySettings, RenderSizeKeepsSixteenByNine) {
  struct Case {
    int x, y, w, h;
  } cases[] = {{2560, 1080, 2560, 1440}, {3440, 1440, 3440, 1935}, {5120, 1440, 2560, 1440},
               {1024, 768, 1024, 576},   {1920, 1080, 1920, 1080}};
  DisplaySettings& ds = GetDisplaySettings();
  // The getter returns the live record, so the cases edit it in memory and the copy restores it
  // afterwards.
  DisplaySettings saved = ds;
  for (const Case& c : cases) {
    ds.resX = c.x;
    ds.resY = c.y;
    EXPECT_EQ(GetRenderWidth(), c.w) << c.x << "x" << c.y;
    EXPECT_EQ(GetRenderHeight(), c.h) << c.x << "x" << c.y;
  }
  ds = saved;
  SetDisplayModeChanged(true);
  EXPECT_TRUE(IsDisplayModeChanged());
  SetDisplayModeChanged(false);
}

}  // namespace
