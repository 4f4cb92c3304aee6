// The boot task on the work side and the logo passes on a draw thread of
// their own: they meet only through flag 18, the logo clock and the drawing
// flag (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "engine/timer.h"
#include "field/event/screen_fade.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/render_system.h"
#include "menu/framework/menu_system.h"
#include "menu/scene/title_boot.h"

namespace {

namespace ms = menu::scene;

std::atomic<int> gPasses{0};

TEST(TitleBootThreads, TheTaskWaitsForTheDrawSideBeforeItGoesOn) {
  TimerInit();
  TaskSystemInit();
  ResetSystemFlags();
  RenderSystem::Get().ResetForTest();
  ResetFrameHandOverForTest();
  CameraPoolInit();
  ResetFadeForTest();
  TitleBootSetGameDataInit(nullptr);
  ms::SetSkipLogosOption(false);
  std::atomic<uint8_t> stop{0};
  static constexpr ms::BootLogoDrawHooks kHooks{nullptr, [] { gPasses.fetch_add(1); }, nullptr};
  std::thread draw([&] { ms::DrawBootLogos(&stop, &kHooks); });
  ms::TitleBootRegister();
  for (int i = 0; i < 5 && ms::TitleBootStep() != 2; ++i) TaskRunQueue(1);  // steps 0 and 1
  ASSERT_EQ(ms::TitleBootStep(), 2);
  // Near the end of the table: the draw side's passes carry the clock past
  // it while the work side skips (its presses write the clock too).
  ms::SetBootLogoClock(14.95f);
  bool sawDrawing = false;
  while (ms::TitleBootStep() == 2 || ms::TitleBootStep() == 3) {
    const bool drawing = ms::IsBootLogoDrawing();
    sawDrawing = sawDrawing || drawing;
    const int before = ms::TitleBootStep();
    TaskRunQueue(1);
    // Step 3 goes on only once the draw side has let go of the pictures.
    if (before == 3 && ms::TitleBootStep() != 3) EXPECT_FALSE(ms::IsBootLogoDrawing());
    ThreadSleep(1);
  }
  draw.join();
  EXPECT_TRUE(sawDrawing);
  EXPECT_GT(gPasses.load(), 0);
  EXPECT_FALSE(GetSystemFlag(kFlagBootLogos));
  // The draw side's last act: 10 s past the table.
  EXPECT_GT(ms::GetBootLogoClock(), 25.0f);
  ResetFadeForTest();
  TaskSystemInit();
  ResetSystemFlags();
}

}  // namespace
