// The video configuration page through the menu manager, over the front
// end's device on the Direct3D 11 stand-in with a mode list of its own and
// a set desktop size: the resolution list, the rows read from the display
// settings, the borderless mode, closing without a change, applying
// without the timed box, the timed box running out or confirmed, and
// "settings.ini".
#include "menu/book/config/config_video.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "menu/book/config/config_test_util.h"
#include "menu/scene/install.h"
#include "menu/system/message_box.h"
#include "platform/d3d11/standin.h"
#include "platform/window/window.h"

namespace {

using namespace config_test;

// With the frequency of 1000 below, 1000 ticks are one second. Tests only add to the count, so it
// does not run backwards between them.
uint64_t gTicks = 1000;
uint64_t FakeTicks() { return gTicks; }
float FakeFrequency() { return 1000.0f; }

DXGI_MODE_DESC Mode(UINT w, UINT h) {
  DXGI_MODE_DESC m{};
  m.Width = w;
  m.Height = h;
  return m;
}

class ConfigVideoTest : public ConfigFixture {
 protected:
  static void SetUpTestSuite() {
    ConfigFixture::SetUpTestSuite();
    // A function-local static runs its initialiser once, so the device is started a single time
    // even if the suite setup is entered again.
    static const bool started = [] {
      platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
      // 640x480 and 700x700 are too small and drop out, and the adjacent pairs of 800x600 and
      // 1280x720 merge. The second 1024x768 is not next to the first and stays, which leaves six
      // entries.
      platform::d3d11::GetConfig().modes = {Mode(640, 480),  Mode(800, 600),  Mode(800, 600),  Mode(1024, 768),
                                            Mode(600, 800),  Mode(1280, 720), Mode(1280, 720), Mode(1920, 1080),
                                            Mode(1024, 768), Mode(700, 700)};
      gfx::device::StartDevice(800, 600, 0);
      return true;
    }();
    (void)started;
  }
  void SetUp() override {
    ConfigFixture::SetUp();
    platform::window::SetScreenSizeForTest(1280, 720);
    SetMenuClock({FakeTicks, FakeFrequency});
    DisplaySettings& ds = GetDisplaySettings();
    // Gives the rows 0, 0, 1, 2, 1, 1, 2 that the tests start from. It is set before Open so that
    // no row is built from an earlier test's settings.
    ds = DisplaySettings{1, 800, 600, 0, 1, 1, 1, 4, 2};
    // Both flags are cleared so that a later true can only come from the test's own steps.
    SetDisplayModeChanged(false);
    SetDisplayResetPending(false);
    Open();
  }
  void TearDown() override {
    SetMenuClock({});
    platform::window::SetScreenSizeForTest(0, 0);
    ConfigFixture::TearDown();
  }
  CMenuObjConfigVideo* video() { return root->video; }
  // Returns nothing because the ASSERT macros need a void function; a failure ends this helper,
  // not the calling test.
  void OpenVideo() {
    CursorTo(kConfigRowVideo);
    Step({kConfirm});
    ASSERT_EQ(manager->GetFocus(), video());
  }
  std::vector<int32_t> Values() {
    std::vector<int32_t> v;
    for (const VideoOption& o : video()->options) v.push_back(o.value);
    return v;
  }
  // Answers the root's plain message box (or the timed one).
  void Answer(CMenuObjMessageBox* box, bool yes) {
    ASSERT_EQ(manager->GetFocus(), box);
    // The box opens on the "no" answer, so "yes" takes one step up before the confirm.
    if (yes) Step({kUp});
    Step({kConfirm});
    Step();  // the focus back
    Step();  // the page reads the answer
  }
};

TEST_F(ConfigVideoTest, TheResolutionsAreTheDevicesSizesInOrderWithoutSmallOnes) {
  OpenVideo();
  EXPECT_EQ(video()->labels[0],
            (std::vector<std::string>{"800x600", "1024x768", "600x800", "1280x720", "1920x1080", "1024x768"}));
  // 800x600 is entry 0, vertical sync 1 is label 1, and an anisotropic value of 4 becomes row
  // value 2.
  EXPECT_EQ(Values(), (std::vector<int32_t>{0, 0, 1, 2, 1, 1, 2}));
  for (const VideoOption& o : video()->options) EXPECT_EQ(o.value, o.initialValue);
  // The settings' size at its first place in the list; an absent size reads 0.
  GetDisplaySettings().resX = 1280;
  GetDisplaySettings().resY = 720;
  video()->Show();
  EXPECT_EQ(video()->options[0].value, 3);
  // 1000x720 is not in the list, so the row falls back to 0 from the 3 it had.
  GetDisplaySettings().resX = 1000;
  video()->Show();
  EXPECT_EQ(video()->options[0].value, 0);
}

TEST_F(ConfigVideoTest, AnisotropicFilteringReadsOnlyItsFiveValues) {
  // The last four stored values are not in the table and must all read as row 0, including a
  // negative one and one above the largest.
  const struct {
    int32_t stored, row;
  } cases[] = {{0, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {3, 0}, {-1, 0}, {32, 0}, {1, 0}};
  for (const auto& c : cases) {
    GetDisplaySettings().anisotropic = c.stored;
    EXPECT_EQ(VideoAnisotropicRow(c.stored), c.row) << c.stored;
    // Calling the build directly checks the path through ReadSettingValue as well, without opening
    // the page.
    video()->BuildOptions();
    EXPECT_EQ(video()->options[6].value, c.row) << c.stored;
  }
  // Going from row to value and back must give the same row for all five.
  for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(VideoAnisotropicRow(VideoAnisotropicValue(row)), row);
  EXPECT_EQ(VideoAnisotropicValue(5), 0);
}

TEST_F(ConfigVideoTest, BorderlessGreysTheResolutionAndTakesTheDesktopSize) {
  OpenVideo();
  // Moves go in the third list of Step, since the page reads left and right with ActionRepeat;
  // cancel and confirm go in the first, matching ActionPressed.
  Step({}, {}, {kDown});
  ASSERT_EQ(video()->CursorIndex(), 1);
  Step({}, {}, {kRight});
  EXPECT_TRUE(video()->options[0].enabled);
  ClearSounds();
  Step({}, {}, {kRight});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{1});
  EXPECT_EQ(video()->options[1].value, 2);
  EXPECT_FALSE(video()->options[0].enabled);
  // The desktop size set in SetUp is 1280x720, so locking the row moves it from entry 0 to entry
  // 3.
  EXPECT_EQ(video()->labels[0][size_t(video()->options[0].value)], "1280x720");
  Step({}, {}, {kRight});
  EXPECT_EQ(video()->options[1].value, 2) << "the last label";
  // A disabled row's title is drawn grey.
  bool grey = false;
  for (const menu_test::Text& t : draws.posts().texts)
    if (t.text == ConfigText(30674) && t.color0 == 0x80808080u) grey = true;
  EXPECT_TRUE(grey);
  Step({}, {}, {kUp});
  ClearSounds();
  // Row 0 is at entry 3 of 6 and could still move right, so only the disabled flag can be what
  // stops it.
  Step({}, {}, {kRight});
  EXPECT_TRUE(Sounds().empty()) << "a disabled row does not move";
  Step({}, {}, {kDown});
  // Going from mode 2 to mode 1 must unlock the resolution row.
  Step({}, {}, {kLeft});
  EXPECT_TRUE(video()->options[0].enabled);
  // A desktop size the list lacks keeps the row's value.
  platform::window::SetScreenSizeForTest(1366, 768);
  const int32_t before = video()->options[0].value;
  // Enters mode 2 again, now with a desktop size that matches no label.
  Step({}, {}, {kRight});
  EXPECT_FALSE(video()->options[0].enabled);
  EXPECT_EQ(video()->options[0].value, before);
}

TEST_F(ConfigVideoTest, LeavingUnchangedClosesAtOnceAndStillWritesTheFile) {
  OpenVideo();
  Step();  // the list base's first frame sounds its cursor
  // Removed first, so that finding the file afterwards proves that this closing wrote it.
  std::filesystem::remove(gfx::device::SettingsPath());
  ClearSounds();
  Step({kCancel});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{3});
  EXPECT_TRUE(video()->IsHiddenNow());
  EXPECT_FALSE(root->list->IsHiddenNow());
  EXPECT_TRUE(std::filesystem::exists(gfx::device::SettingsPath()));
  // The focus change asked for on closing is seen one frame later.
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
  EXPECT_FALSE(IsDisplayModeChanged());
}

TEST_F(ConfigVideoTest, RowsTwoToSixApplyWithoutTheTimedBox) {
  OpenVideo();
  for (int32_t row = 2; row <= 6; ++row) {
    video()->SetCursorIndex(row);
    // Vertical sync starts at its last label and can only go left. Level of detail also starts at
    // its last label, so its step right leaves it at 2, while rows 4 to 6 each go up by one.
    Step({}, {}, {row == 2 ? kLeft : kRight});
  }
  EXPECT_EQ(Values(), (std::vector<int32_t>{0, 0, 0, 2, 2, 2, 3}));
  EXPECT_EQ(GetDisplaySettings().vsync, 1) << "nothing is applied while editing";
  ClearSounds();
  Step({kCancel});
  EXPECT_EQ(Sounds(), std::vector<int32_t>{2});
  EXPECT_EQ(root->messageBox->message, ConfigText(30669));
  Answer(root->messageBox, true);
  const DisplaySettings& ds = GetDisplaySettings();
  EXPECT_EQ(ds.vsync, 0);
  EXPECT_EQ(ds.lod, 2);
  EXPECT_EQ(ds.shadow, 2);
  EXPECT_EQ(ds.antialiasing, 2);
  // Row value 3 is stored as 8, not as the index.
  EXPECT_EQ(ds.anisotropic, 8);
  EXPECT_TRUE(IsDisplayResetPending());
  EXPECT_TRUE(root->timedBox->IsHiddenNow()) << "no timed box";
  EXPECT_TRUE(video()->IsHiddenNow());
  // Reads the file back, since the checks above look only at the settings in memory.
  const std::string text = gfx::device::ReadSettings();
  EXPECT_NE(text.find("anisotropic=8"), std::string::npos) << text;
  EXPECT_NE(text.find("vsync=0"), std::string::npos) << text;
}

TEST_F(ConfigVideoTest, DecliningTheQuestionClosesAndTheNextOpeningShowsTheSettings) {
  OpenVideo();
  video()->SetCursorIndex(4);
  Step({}, {}, {kRight});
  Step({kCancel});
  Answer(root->messageBox, false);
  EXPECT_TRUE(video()->IsHiddenNow());
  // The edited shadow value of 2 was not applied.
  EXPECT_EQ(GetDisplaySettings().shadow, 1);
  Step();
  ASSERT_EQ(manager->GetFocus(), root->list);
  // The root's cursor is still on the video row, so a confirm alone opens the page again.
  Step({kConfirm});
  EXPECT_EQ(Values(), (std::vector<int32_t>{0, 0, 1, 2, 1, 1, 2}));
}

TEST_F(ConfigVideoTest, TheTimedBoxRunningOutPutsResolutionAndModeBack) {
  OpenVideo();
  Step({}, {}, {kRight});  // 1024x768
  video()->SetCursorIndex(2);
  Step({}, {}, {kLeft});  // vsync off
  Step({kCancel});
  Answer(root->messageBox, true);
  ASSERT_EQ(manager->GetFocus(), root->timedBox);
  EXPECT_EQ(video()->state, CMenuObjConfigVideo::kTimedConfirmation);
  EXPECT_EQ(root->timedBox->duration, 20u);
  EXPECT_EQ(GetDisplaySettings().resX, 1024);
  EXPECT_TRUE(IsDisplayModeChanged());
  // Cleared here so that the check after the restore proves that putting the mode back raised the
  // flag a second time.
  SetDisplayModeChanged(false);
  // 19 seconds in total, one short of the limit; the 1500 ticks added later bring it to 20.5.
  gTicks += 19000;
  Step();
  EXPECT_EQ(manager->GetFocus(), root->timedBox) << "still counting";
  gTicks += 1500;
  Step();  // it runs out
  Step();  // the focus back
  Step();  // the page restores
  EXPECT_EQ(GetDisplaySettings().resX, 800);
  EXPECT_EQ(GetDisplaySettings().resY, 600);
  EXPECT_EQ(GetDisplaySettings().windowMode, 0);
  EXPECT_TRUE(IsDisplayModeChanged());
  EXPECT_EQ(video()->state, CMenuObjConfigVideo::kEditing);
  EXPECT_FALSE(video()->IsHiddenNow());
  EXPECT_EQ(manager->GetFocus(), video());
  // Resolution and window mode are back at 0, but vertical sync stays off because the restore
  // leaves rows 2 to 6 as chosen.
  EXPECT_EQ(Values(), (std::vector<int32_t>{0, 0, 0, 2, 1, 1, 2})) << "rows 2 to 6 show the applied values";
  EXPECT_EQ(GetDisplaySettings().vsync, 0);
}

TEST_F(ConfigVideoTest, AConfirmedResolutionStaysAndIsWritten) {
  OpenVideo();
  Step({}, {}, {kRight});
  Step({}, {}, {kRight});  // 600x800
  Step({kCancel});
  Answer(root->messageBox, true);
  // The second answer goes to the timed box; "yes" is the only one that keeps the new size.
  Answer(root->timedBox, true);
  EXPECT_TRUE(video()->IsHiddenNow());
  EXPECT_EQ(GetDisplaySettings().resX, 600);
  EXPECT_EQ(GetDisplaySettings().resY, 800);
  // Nine "key=value" lines without a section, read by a plain reader.
  EXPECT_EQ(RunAnchor("settings '" + gfx::device::SettingsPath() + "'"),
            "vsync 1\nresX 600\nresY 800\nwindowMode 0\nantialiasing 1\nshadow 1\ndrawDist 1\nanisotropic 4\n"
            "lod 2\n");
}

TEST_F(ConfigVideoTest, AnOutsideModeSwitchReReadsRowsZeroAndOneAndKeepsTheRest) {
  OpenVideo();
  video()->SetCursorIndex(4);
  Step({}, {}, {kRight});
  Step({}, {}, {kDown});
  Step({}, {}, {kRight});
  // Holds 0, 0, 1, 2, 2, 2, 2: shadows and antialiasing are edited but not applied.
  const std::vector<int32_t> pending = Values();
  GetDisplaySettings().windowMode = 1;
  GetDisplaySettings().resX = 1920;
  GetDisplaySettings().resY = 1080;
  // The earlier frames had set the bit, so the first take returns 1 and the second finds it
  // cleared.
  EXPECT_EQ(ConfigVideoTakeChanged(GetConfigVideoPage()), 1);
  EXPECT_EQ(ConfigVideoTakeChanged(GetConfigVideoPage()), 0) << "taken once";
  // The next frame sees the cleared bit and rebuilds the rows.
  Step();
  std::vector<int32_t> expected = pending;
  // 1920x1080 is entry 4 of the list. The other expected values are the pending ones, unchanged.
  expected[0] = 4;
  expected[1] = 1;
  EXPECT_EQ(Values(), expected);
  EXPECT_EQ(video()->options[1].initialValue, 1);
  // The row shows the pending 2 while its initial value is still 1, so leaving would still ask
  // whether to apply.
  EXPECT_EQ(video()->options[4].initialValue, 1) << "the initial values are the settings'";
  EXPECT_EQ(ConfigVideoTakeChanged(nullptr), 0);
}

}  // namespace
