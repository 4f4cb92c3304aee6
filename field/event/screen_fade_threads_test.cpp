// The fade's draw side on a thread of its own while the work side starts,
// steps and ends fades: the draw side reads only values the work side
// publishes atomically (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_skip.h"
#include "field/event/screen_fade.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/render/named_camera.h"

namespace {

TEST(ScreenFadeThreads, DrawSideReadsWhileTheWorkSideFades) {
  TaskSystemInit();
  ResetSystemFlags();
  CameraPoolInit();
  ResetFadeForTest();
  SetEventRunningQuery([] { return false; });
  SetFadeOnTop(true);
  std::atomic<bool> stop{false};
  std::thread draw([&] {
    SysPrimitiveVertex quad[4];
    while (!stop.load()) {
      BuildFadeQuad(quad);
      const uint32_t color = GetFadeColor();
      (void)FadeDrawsDirect();
      EXPECT_LE(GetFadeAlpha(), 1.0f);
      const uint32_t rgb = quad[3].color & 0x00FFFFFFu;
      EXPECT_TRUE(rgb == 0u || rgb == 0x00102030u) << rgb;
      EXPECT_EQ(color & 0x00FFFFFFu, color == 0 ? 0u : 0x00102030u);
    }
  });
  for (int round = 0; round < 40; ++round) {
    StartFadeOut(round % 2 ? 0.0f : 0.1f, 0xFF102030u);
    for (int i = 0; i < 8; ++i) TaskRunQueue(1);
    StartFadeIn(round % 3 ? 0.1f : 0.0f);
    for (int i = 0; i < 8; ++i) TaskRunQueue(1);
  }
  stop.store(true);
  draw.join();
  EXPECT_EQ(FadeWorkTask(), 0u);
  ResetFadeForTest();
  SetEventRunningQuery(nullptr);
}

}  // namespace
