// The video page's one cross-thread value: the window procedure's Alt+Enter
// taking rowsCurrent on another thread while the menu frames run, then the
// page re-reading resolution and window mode and keeping its other pending
// values (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gfx/device/front/display_settings.h"
#include "menu/book/config/config_test_util.h"
#include "menu/book/config/config_video.h"

namespace {

using namespace config_test;

class ConfigVideoThreadsTest : public ConfigFixture {};

TEST_F(ConfigVideoThreadsTest, AltEnterFromTheWindowThreadRebuildsRowsZeroAndOneOnTheNextFrame) {
  GetDisplaySettings() = DisplaySettings{1, 800, 600, 0, 1, 1, 1, 4, 2};
  Open();
  CursorTo(kConfigRowVideo);
  Step({kConfirm});
  CMenuObjConfigVideo* page = root->video;
  ASSERT_EQ(manager->GetFocus(), page);
  page->SetCursorIndex(2);
  Step({}, {}, {kLeft});  // vsync pending off
  ASSERT_EQ(page->options[2].value, 0);

  std::atomic<bool> stop{false};
  std::atomic<int32_t> taken{0};
  std::thread window([&] {
    while (!stop.load()) taken += ConfigVideoTakeChanged(GetConfigVideoPage());
  });
  for (int i = 0; i < 200; ++i) Step();
  stop = true;
  window.join();
  EXPECT_GT(taken.load(), 0) << "the frames set the bit again after each take";

  // The window procedure's switch, then its take.
  GetDisplaySettings().windowMode = 1;
  ConfigVideoTakeChanged(GetConfigVideoPage());
  Step();
  EXPECT_EQ(page->options[1].value, 1) << "the window mode re-read";
  EXPECT_EQ(page->options[2].value, 0) << "the pending vsync kept";
  EXPECT_EQ(page->options[2].initialValue, 1);
  EXPECT_EQ(page->rowsCurrent.load() & 1, 1);
}

}  // namespace
