/*
 * These tests run the settings code against a real settings file: a test writes or removes the
 * file, reloads, and compares the resulting record and sometimes the text left on disk. The
 * record, the file, the mode flags and the screen override are shared by the whole process, so a
 * reload has to forget the earlier load first, and tests that change the record in memory put it
 * back. The pure rules (valid sizes, number parsing, the resolution list) are checked from tables
 * without touching the file.
 */
#include "gfx/device/front/display_settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "gfx/device/front/front_test_env.h"
#include "platform/window/window.h"

namespace {

using gfx::device::ReadSettings;
using gfx::device::SettingsPath;
using gfx::device::WriteSettings;

struct Screen {
  int x, y;
};
// Asks for the same two metrics the loader uses, so the expected sizes fit whatever display the
// tests run on.
Screen ScreenSize() {
  return {platform::window::GetSystemMetrics(platform::window::SM_CXSCREEN),
          platform::window::GetSystemMetrics(platform::window::SM_CYSCREEN)};
}

// DisplaySettings has no equality operator; as a vector in file order, a whole record can be
// compared and printed in one check.
std::vector<int32_t> Fields(const DisplaySettings& s) {
  return {s.vsync, s.resX, s.resY, s.windowMode, s.antialiasing, s.shadow, s.drawDist, s.anisotropic, s.lod};
}

// Loads the file afresh, as the first GetDisplaySettings of a process does.
DisplaySettings& Reload() {
  // Only the loaded and desktop flags are cleared here. GetDisplaySettings then refills the record
  // with the defaults before reading, so a key missing from the file can't inherit a value from
  // the previous case. The reference returned is to the same record every time.
  gfx::device::ResetDisplaySettingsForTest();
  return GetDisplaySettings();
}

TEST(DisplaySettings, MissingFileGivesDefaultsAndWritesThem) {
  gfx::device::RemoveSettings();
  const DisplaySettings& s = Reload();
  DisplaySettings desk = GetDesktopSize();
  EXPECT_EQ(Fields(s), (std::vector<int32_t>{1, desk.resX, desk.resY, 1, 1, 0, 1, 0, 1}));
  std::string expected = "vsync=1\r\nresX=" + std::to_string(desk.resX) + "\r\nresY=" + std::to_string(desk.resY) +
                         "\r\nwindowMode=1\r\nantialiasing=1\r\nshadow=0\r\ndrawDist=1\r\nanisotropic=0\r\nlod=1\r\n";
  EXPECT_EQ(ReadSettings(), expected);
  // The defaults themselves.
  EXPECT_EQ(desk.vsync, 1);
  EXPECT_EQ(desk.windowMode, 1);
  EXPECT_EQ(desk.antialiasing, 1);
  EXPECT_EQ(desk.shadow, 0);
  EXPECT_EQ(desk.drawDist, 1);
  EXPECT_EQ(desk.anisotropic, 0);
  EXPECT_EQ(desk.lod, 1);
}

TEST(DisplaySettings, LoadCases) {
  Screen scr = ScreenSize();
  // The replaced sizes below are expected to be the screen's; with no screen the loader would use
  // the default size and leave window mode 2 alone.
  ASSERT_GT(scr.x, 0);
  DisplaySettings desk = GetDesktopSize();
  struct Case {
    const char* name;
    std::string file;
    std::vector<int32_t> expected;
    bool rewritten;
  } cases[] = {
      // Only a size: the other seven keep the defaults; 1024 x 768 is valid
      // (windowed, so the screen size does not shrink it).
      {"size only", "windowMode=0\nresX=1024\nresY=768\n", {1, 1024, 768, 0, 1, 0, 1, 0, 1}, false},
      {"below 800 wide", "windowMode=0\nresX=640\nresY=600\n", {1, scr.x, scr.y, 0, 1, 0, 1, 0, 1}, true},
      {"aspect above 7:3", "windowMode=0\nresX=2560\nresY=1080\n", {1, scr.x, scr.y, 0, 1, 0, 1, 0, 1}, true},
      {"taller than wide", "windowMode=0\nresX=900\nresY=1000\n", {1, scr.x, scr.y, 0, 1, 0, 1, 0, 1}, true},
      // The first key in test order wins: "lodvsync" sets vsync, not lod.
      {"first key wins", "windowMode=0\nresX=1024\nresY=768\nlodvsync=0\n", {0, 1024, 768, 0, 1, 0, 1, 0, 1}, false},
      {"borderless takes the screen", "windowMode=2\nresX=1024\nresY=768\n", {1, scr.x, scr.y, 2, 1, 0, 1, 0, 1}, true},
      // A malformed value and a line without "=" read as 0.
      {"malformed", "windowMode=0\nresX=1024\nresY=768\nshadow=high\nlod\n", {1, 1024, 768, 0, 1, 0, 1, 0, 0}, false},
      {"last line wins, CR LF",
       "vsync=0\r\nvsync=1\r\nwindowMode=0\r\nresX=1024\r\nresY=768\r\nanisotropic= 8\r\n",
       {1, 1024, 768, 0, 1, 0, 1, 8, 1},
       false},
      // Full screen larger than the screen is shrunk to it.
      {"full screen too large",
       "windowMode=1\nresX=" + std::to_string(scr.x + 16) + "\nresY=" + std::to_string(scr.y) + "\n",
       {1, scr.x, scr.y, 1, 1, 0, 1, 0, 1},
       true},
      {"empty file", "", {1, desk.resX, desk.resY, 1, 1, 0, 1, 0, 1}, false},
  };
  for (const Case& c : cases) {
    WriteSettings(c.file);
    const DisplaySettings& s = Reload();
    EXPECT_EQ(Fields(s), c.expected) << c.name;
    // A save writes all nine keys with CR LF, which none of these inputs has, so any rewrite shows
    // up as changed text.
    EXPECT_EQ(ReadSettings() != c.file, c.rewritten) << c.name;
    if (c.rewritten) {
      // The corrected file loads to the same record.
      DisplaySettings before = s;
      // The copy is needed because the next Reload overwrites the record that s refers to.
      EXPECT_EQ(Fields(Reload()), Fields(before)) << c.name;
    }
  }
}

// Sets the screen size for the scope (negative: no screen is known) and
// forgets the desktop defaults taken with the size before.
class ScopedScreen {
 public:
  // The size must be set before the reset: GetDesktopSize keeps its first answer, so defaults
  // taken from the earlier screen would otherwise remain in use.
  ScopedScreen(int x, int y) {
    platform::window::SetScreenSizeForTest(x, y);
    gfx::device::ResetDisplaySettingsForTest();
  }
  ~ScopedScreen() {
    platform::window::SetScreenSizeForTest(0, 0);
    gfx::device::ResetDisplaySettingsForTest();
  }
};

TEST(DisplaySettings, OutOfRangeValuesFallBackToTheirDefaults) {
  const std::string defaults =
      "vsync=1\r\nresX=1920\r\nresY=1080\r\nwindowMode=1\r\nantialiasing=1\r\nshadow=0\r\n"
      "drawDist=1\r\nanisotropic=0\r\nlod=1\r\n";
  struct Case {
    int screenX, screenY;  // -1: no screen known
    const char* name;
    std::string file;
    std::vector<int32_t> expected;
  } cases[] = {
      {1920,
       1080,
       "every field out of range",
       "vsync=-1\nresX=1280\nresY=720\nwindowMode=7\nantialiasing=99\nshadow=5\ndrawDist=-3\nanisotropic=17\nlod=-1\n",
       {1, 1280, 720, 1, 1, 0, 1, 0, 1}},
      {1920,
       1080,
       "the largest values",
       "vsync=0\nresX=1280\nresY=720\nwindowMode=0\nantialiasing=4\nshadow=2\n"
       "drawDist=9\nanisotropic=16\nlod=2\n",
       {0, 1280, 720, 0, 4, 2, 9, 16, 2}},
      // Larger than any back buffer: the screen size, or without a screen
      // the default size.
      {1920,
       1080,
       "30000 x 15000, screen known",
       "windowMode=0\nresX=30000\nresY=15000\n",
       {1, 1920, 1080, 0, 1, 0, 1, 0, 1}},
      {-1, -1, "30000 x 15000, no screen", "windowMode=0\nresX=30000\nresY=15000\n", {1, 1280, 720, 0, 1, 0, 1, 0, 1}},
      {-1, -1, "negative size, no screen", "windowMode=0\nresX=-5\nresY=0\n", {1, 1280, 720, 0, 1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so the override ends with the pass and the next case takes its own
    // desktop defaults.
    ScopedScreen screen(c.screenX, c.screenY);
    WriteSettings(c.file);
    const DisplaySettings& s = Reload();
    EXPECT_EQ(Fields(s), c.expected) << c.name;
    std::string written = ReadSettings();
    // Saving prints each field as unsigned, so an uncorrected -1 would appear as 4294967295 and -3
    // as 4294967293; this prefix catches both.
    EXPECT_EQ(written.find("4294967"), std::string::npos) << c.name << ": " << written;
    // The corrected file loads to the same record.
    DisplaySettings before = s;
    EXPECT_EQ(Fields(Reload()), Fields(before)) << c.name;
  }
  {
    ScopedScreen screen(1920, 1080);
    EXPECT_EQ(GetDesktopSize().resX, 1920);  // the defaults follow the screen set
    // Without this the file left by the last case would be loaded and the defaults never written.
    gfx::device::RemoveSettings();
    Reload();
    EXPECT_EQ(ReadSettings(), defaults);
  }
}

TEST(DisplaySettings, ASettingsFileThatIsNotAPlainFileGivesTheDefaults) {
  ScopedScreen screen(1920, 1080);
  for (const char* target : {"/dev/zero", "/dev/urandom"}) {
    // create_symlink throws when the path exists, and the first pass leaves a regular file there.
    gfx::device::RemoveSettings();
    std::filesystem::create_symlink(target, SettingsPath());
    const DisplaySettings& s = Reload();
    EXPECT_EQ(Fields(s), (std::vector<int32_t>{1, 1920, 1080, 1, 1, 0, 1, 0, 1})) << target;
    // The link is replaced by a file with the defaults.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(SettingsPath()))) << target;
    EXPECT_EQ(Fields(Reload()), (std::vector<int32_t>{1, 1920, 1080, 1, 1, 0, 1, 0, 1})) << target;
  }
  // Over 1 MiB is no settings file either.
  WriteSettings("windowMode=0\nresX=1024\nresY=768\n" + std::string(1 << 20, '\n'));
  // The 1024 x 768 in the text is valid by itself, so a width of 1920 shows that the whole file
  // was refused.
  EXPECT_EQ(Reload().resX, 1920);
}

TEST(DisplaySettings, StaleTemporaryFilesGoAtStart) {
  // Yields the id of a process that has ended and been waited for, to put into the temporary
  // file's name.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and stream buffers the child inherited from the test process.
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  WriteSettings("windowMode=0\nresX=1024\nresY=768\n");
  const std::string stale = SettingsPath() + ".tmp." + std::to_string(child) + ".0";
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // reload.
  std::ofstream(stale) << "vsync=";
  Reload();
  EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST(DisplaySettings, SaveThenLoadKeepsEveryField) {
  DisplaySettings& s = Reload();
  // The seven options all differ from their defaults, and windowed mode keeps the loader from
  // replacing the size with the screen's.
  s = DisplaySettings{0, 1280, 800, 0, 3, 2, 0, 16, 2};
  ASSERT_TRUE(SaveDisplaySettings());
  s = GetDesktopSize();
  EXPECT_EQ(Fields(Reload()), (std::vector<int32_t>{0, 1280, 800, 0, 3, 2, 0, 16, 2}));
}

TEST(DisplaySettings, ValidResolutionRule) {
  // The edges of the aspect rule: 2333 / 1000 = 2.333 is just under 7:3 and 2334 / 1000 = 2.334
  // just over, while 999 / 1000 falls below 1. The 0 x 0 case is turned away by the minimum size
  // before any division.
  struct Case {
    int x, y;
    bool valid;
  } cases[] = {{800, 600, true},   {799, 600, false},  {800, 599, false},   {1000, 1000, true},  {999, 1000, false},
               {1920, 1080, true}, {2333, 1000, true}, {2334, 1000, false}, {2560, 1080, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(gfx::device::IsValidDisplayResolution(c.x, c.y), c.valid) << c.x << "x" << c.y;
}

TEST(DisplaySettings, RenderSizeKeepsSixteenByNine) {
  // 2560 x 1080 has aspect 2.37, under 2.4, so the width stays and the height becomes 2560 * 9 /
  // 16 = 1440, more than the display has. 5120 x 1440 has aspect 3.56, so the height stays and the
  // width becomes 1440 * 16 / 9 = 2560.
  struct Case {
    int x, y, w, h;
  } cases[] = {{2560, 1080, 2560, 1440}, {3440, 1440, 3440, 1935}, {5120, 1440, 2560, 1440},
               {1024, 768, 1024, 576},   {1920, 1080, 1920, 1080}, {1280, 1024, 1280, 720}};
  DisplaySettings& ds = GetDisplaySettings();
  DisplaySettings saved = ds;
  for (const Case& c : cases) {
    ds.resX = c.x;
    ds.resY = c.y;
    EXPECT_EQ(GetRenderWidth(), c.w) << c.x << "x" << c.y;
    EXPECT_EQ(GetRenderHeight(), c.h) << c.x << "x" << c.y;
  }
  ds = saved;
}

TEST(DisplaySettings, ParseSettingInt) {
  // In "a=b=3" reading starts after the first "=", meets "b" and gives 0. A negative number is
  // returned as it is; the range check belongs to the loader.
  struct Case {
    const char* line;
    int32_t value;
  } cases[] = {{"resX=1024", 1024}, {"resX=  77\r", 77}, {"resX", 0},         {"resX=abc", 0},
               {"lod=-1", -1},      {"a=b=3", 0},        {"=42trailing", 42}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseSettingInt(c.line), c.value) << c.line;
  // The "=" is looked for within the first 260 characters only.
  std::string far(300, 'x');
  // Skipping stops after 260 characters, still among the x's, so no number can be read and the 5
  // is not reached.
  far += "=5";
  EXPECT_EQ(ParseSettingInt(far.c_str()), 0);
}

TEST(DisplaySettings, ModeFlags) {
  // The two flags get opposite values, then swap, so a setter that touched the other flag would be
  // noticed.
  SetDisplayModeChanged(true);
  SetDisplayResetPending(false);
  EXPECT_TRUE(IsDisplayModeChanged());
  EXPECT_FALSE(IsDisplayResetPending());
  SetDisplayModeChanged(false);
  SetDisplayResetPending(true);
  EXPECT_FALSE(IsDisplayModeChanged());
  EXPECT_TRUE(IsDisplayResetPending());
  SetDisplayResetPending(false);
  // A new size and mode go into the record and mark the mode changed.
  const DisplaySettings before = GetDisplaySettings();
  // The size is stored as given even for mode 2; only a load replaces it with the screen size.
  SetDisplayResolution(1024, 768, 2);
  EXPECT_EQ(GetDisplaySettings().resX, 1024);
  EXPECT_EQ(GetDisplaySettings().resY, 768);
  EXPECT_EQ(GetDisplaySettings().windowMode, 2);
  EXPECT_EQ(GetDisplaySettings().vsync, before.vsync);
  EXPECT_TRUE(IsDisplayModeChanged());
  SetDisplayModeChanged(false);
  GetDisplaySettings() = before;
}

TEST(DisplaySettings, ResolutionListMergesNeighboursAndDropsSmallSizes) {
  auto size = [](uint64_t w, uint64_t h) { return w | (h << 32); };
  // Only equal neighbours merge: the second 800 x 600 is dropped, but the later one follows 1000 x
  // 599 and stays. 599 x 1000 and 1000 x 599 each miss the 600 minimum by one.
  const std::vector<uint64_t> sizes = {size(640, 480),  size(800, 600),  size(800, 600), size(600, 800),
                                       size(599, 1000), size(1000, 599), size(800, 600), size(1920, 1080)};
  // The entry already present must survive, since results are appended.
  std::vector<uint64_t> list = {size(1, 1)};
  ListDisplayResolutions(sizes, &list);
  EXPECT_EQ(list,
            (std::vector<uint64_t>{size(1, 1), size(800, 600), size(600, 800), size(800, 600), size(1920, 1080)}));
}

}  // namespace
