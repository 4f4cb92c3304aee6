// The boot: its logo tables, rows, fades, skips and quads, and the task's
// steps from the title pictures to the title with the no-save notice and the
// voice question answered through the window manager.
#include "menu/scene/title_boot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/screen_fade.h"
#include "game/online/achievements.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/named_camera.h"
#include "menu/framework/menu_system.h"
#include "platform/steam/steam_remote_storage.h"
#include "platform/steam/steam_user_stats.h"
#include "sound/game/se_bank.h"
#include "sound/game/sound_services.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_base.h"
#include "ui/window/window_style.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

namespace ms = menu::scene;

const ms::BootLogoRow* Japanese() { return ms::BootLogoTable(0); }
const ms::BootLogoRow* Other() { return ms::BootLogoTable(1); }

TEST(BootLogoTables, ChosenByTextLanguage) {
  struct Case {
    int language, row;
    const char* label;
    bool black, skippable;
    float duration, earliest;
    int width, height;
  };
  const Case cases[] = {
      {0, 1, "LOGO_QN", true, false, 4.0f, 3.5f, 1920, 1080},  {0, 3, "LOGO_KRG", false, true, 4.0f, 1.5f, 1024, 1024},
      {1, 1, "LOGO_KRG", false, true, 4.0f, 1.5f, 1024, 1024}, {9, 3, "LOGO_TZ", false, true, 2.0f, 1.5f, 1280, 128},
      {10, 7, "LOGO_SF", false, true, 2.0f, 1.5f, 1024, 1024},
  };
  for (const Case& c : cases) {
    const ms::BootLogoRow& row = ms::BootLogoTable(c.language)[c.row];
    ASSERT_NE(row.label, nullptr) << c.language << " " << c.row;
    EXPECT_STREQ(row.label, c.label);
    EXPECT_EQ(row.blackBackground != 0, c.black) << c.label;
    EXPECT_EQ(row.skippable != 0, c.skippable) << c.label;
    EXPECT_EQ(row.duration, c.duration) << c.label;
    EXPECT_EQ(row.earliestSkip, c.earliest) << c.label;
    EXPECT_EQ(row.width, c.width) << c.label;
    EXPECT_EQ(row.height, c.height) << c.label;
  }
  // Row 0 is black only before the first table's black logo; both end at
  // row 9, 17 s and 15 s in.
  EXPECT_EQ(Japanese()[0].blackBackground, 1);
  EXPECT_EQ(Other()[0].blackBackground, 0);
  EXPECT_EQ(ms::FindBootLogoRow(Japanese(), 17.0f).row, 8);
  EXPECT_EQ(ms::FindBootLogoRow(Japanese(), 17.01f).row, -1);
  EXPECT_EQ(ms::FindBootLogoRow(Other(), 15.0f).row, 8);
  EXPECT_EQ(ms::FindBootLogoRow(Other(), 15.01f).row, -1);
  EXPECT_EQ(ms::FindBootLogoRow(ms::EmptyBootLogoTable(), 0.0f).row, -1);
}

TEST(BootLogoTables, RowsAndFades) {
  // A table whose row 0 has a picture: it never fades in.
  const ms::BootLogoRow firstLogo[] = {{"A", 0, 0, 2.0f, 1.0f, 1.0f, 8, 8}, {nullptr, 0, 0, 0.0f, 0, 0, 0, 0}};
  struct Case {
    const ms::BootLogoRow* table;
    float clock;
    int row;
    float alpha;
  };
  const Case cases[] = {
      {Other(), 0.0f, 0, 1.0f},                                     // blank rows are opaque
      {Other(), 1.0f, 0, 1.0f},                                     // a row's end belongs to it
      {Other(), 1.25f, 1, 0.5f},                                    // fading in over 0.5 s
      {Other(), 3.0f, 1, 1.0f},                                     // shown
      {Other(), 4.75f, 1, 0.5f},                                    // fading out over the last 0.5 s
      {Other(), 5.5f, 2, 1.0f},                                     // the blank after it
      {Other(), 6.1f, 3, 0.2f},                                     // the next logo fades in again
      {Japanese(), 0.5f, 0, 1.0f},                                  // the black pause
      {Japanese(), 1.25f, 1, 0.5f}, {Japanese(), 20.0f, -1, 1.0f},  // past the table
      {firstLogo, 0.1f, 0, 1.0f},                                   // row 0: no fade-in
      {firstLogo, 1.75f, 0, 0.5f},                                  // but it fades out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ms::FindBootLogoRow(c.table, c.clock).row, c.row) << c.clock;
    EXPECT_NEAR(ms::BootLogoAlpha(c.table, c.clock), c.alpha, 1e-5f) << c.clock;
  }
  EXPECT_EQ(ms::FindBootLogoRow(Other(), 3.0f).start, 1.0f);
}

TEST(BootLogoTables, ConfirmSkipsOnlyAfterTheEarliestSkip) {
  constexpr uint32_t kConfirm = 0x1000, kStart = 0x10, kOther = 0x20;
  struct Case {
    const ms::BootLogoRow* table;
    float clock;
    uint32_t pressed;
    float after;
  };
  const Case cases[] = {
      {Other(), 1.2f, kConfirm, 1.2f},    // KRG's first 1.5 s: ignored
      {Other(), 2.49f, kConfirm, 2.49f},  // still inside them
      {Other(), 2.5f, kConfirm, 5.0f},    // to the blank after the logo
      {Other(), 4.0f, kStart, 5.0f},      // start skips too
      {Other(), 4.0f, kOther, 4.0f},      // other buttons do not
      {Other(), 4.0f, 0, 4.0f},
      {Other(), 5.5f, kConfirm, 5.5f},     // blank pauses are not skippable
      {Other(), 7.6f, kConfirm, 8.0f},     // TZ: 6 to 8
      {Japanese(), 4.9f, kConfirm, 4.9f},  // the black logo cannot be skipped
      {Japanese(), 20.0f, kConfirm, 20.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ms::SkipBootLogo(c.table, c.clock, c.pressed), c.after) << c.clock;
}

TEST(BootLogoTables, PassesFitThePictureAndShadeTheBackground) {
  struct Case {
    const ms::BootLogoRow* table;
    float clock;
    bool found;
    bool textured, black, past;
    float left, top, right, bottom;
    uint32_t color;
  };
  const Case cases[] = {
      // KRG (1024 x 1024) fitted to the height, centred, half faded in.
      {Other(), 1.25f, true, true, false, false, 280, 0, 1000, 720, 0x7FFFFFFFu},
      // TZ (1280 x 128) fitted to the width.
      {Other(), 7.0f, true, true, false, false, 0, 296, 1280, 424, 0xFFFFFFFFu},
      // A missing picture: the whole area, white on white...
      {Other(), 3.0f, false, false, false, false, 0, 0, 1280, 720, 0xFFFFFFFFu},
      // ...or black when its background is black.
      {Japanese(), 3.0f, false, false, true, false, 0, 0, 1280, 720, 0xFF000000u},
      // The black pause of row 0 clears black and draws the plain quad.
      {Japanese(), 0.5f, false, false, true, false, 0, 0, 1280, 720, 0xFFFFFFFFu},
      {Other(), 16.0f, true, false, false, true, 0, 0, 1280, 720, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    const ms::BootLogoPass p = ms::DescribeBootLogoPass(c.table, c.clock, 1280.0f, 720.0f, c.found);
    EXPECT_EQ(p.textured, c.textured) << c.clock;
    EXPECT_EQ(p.blackBackground, c.black) << c.clock;
    EXPECT_EQ(p.past, c.past) << c.clock;
    EXPECT_FLOAT_EQ(p.left, c.left) << c.clock;
    EXPECT_FLOAT_EQ(p.top, c.top) << c.clock;
    EXPECT_FLOAT_EQ(p.right, c.right) << c.clock;
    EXPECT_FLOAT_EQ(p.bottom, c.bottom) << c.clock;
    EXPECT_EQ(p.color, c.color) << c.clock;
  }
}

// ---- the task ----

struct VoiceCall {
  std::string what;
  int32_t slot, pack, capacity;
  bool operator==(const VoiceCall&) const = default;
};
std::vector<VoiceCall> gVoiceCalls;
std::vector<std::string> gSeOpens;
int gGameDataInits = 0;
bool gStatsPending = false;

const ms::BootVoiceOps kRecordingOps{
    [](int32_t slot) {
      gVoiceCalls.push_back({"unload", slot, 0, 0});
      return true;
    },
    [] {
      gVoiceCalls.push_back({"labels", 0, 0, 0});
    },
    [](int32_t slot, int32_t pack, int32_t capacity, const char*) {
      gVoiceCalls.push_back({"change", slot, pack, capacity});
      return true;
    },
};

class TitleBootTaskTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    ResetSystemFlags();
    CameraPoolInit();
    ResetFadeForTest();
    platform::steam::SetRemoteStorageFolder(saves_.root());
    platform::steam::SetUserStatsFile(saves_.Path("UserStats.txt"));
    platform::steam::ResetUserStatsForTest();
    platform::steam::SetSteamInitFails(false);
    game::online::DestroyAchievementsForTest();
    savedText_ = GetTextLanguage();
    SetTextLanguage(1);
    savedAudio_ = GetAudioLanguage();
    SetAudioLanguage(0);
    gVoiceCalls.clear();
    gSeOpens.clear();
    gGameDataInits = 0;
    ms::SetBootVoiceOpsForTest(&kRecordingOps);
    gStatsPending = false;
    ms::SetBootStatsPendingForTest([] { return gStatsPending; });
    sound::game::SeBankFileOps ops = sound::game::DefaultSeBankFileOps();
    ops.simOpen = [](const char* path) -> int64_t {
      gSeOpens.emplace_back(path);
      return -1;
    };
    sound::game::SetSeBankFileOps(ops);
    // The bank follows the voice language as the program's sound hooks tell it.
    sound::game::GameSoundServices services;
    services.getAudioLanguage = GetAudioLanguage;
    sound::game::SetGameSoundServices(services);
    TitleBootSetGameDataInit([] {
      ++gGameDataInits;
      return true;
    });
    ms::SetSkipLogosOption(false);
    window_test::Input().device = ui::window::kDeviceXInputPad;
    SetText(30654, "No save data.", "No save data.");
    SetText(30655, "Voices?", "Voices?");
    SetText(30656, "Japanese\nEnglish", "Japanese\nEnglish");
    WriteTitleTextures();
  }
  void TearDown() override {
    ms::SetSkipLogosOption(false);
    ms::SetBootVoiceOpsForTest(nullptr);
    ms::SetBootStatsPendingForTest(nullptr);
    sound::game::SetSeBankFileOps(sound::game::DefaultSeBankFileOps());
    sound::game::SetGameSoundServices({});
    TitleBootSetGameDataInit(nullptr);
    // The released pictures go after a drawn frame.
    for (int i = 0; i < 4; ++i) {
      TaskRunQueue(5);
      TaskRunQueue(1);
    }
    SetTextLanguage(savedText_);
    SetAudioLanguage(savedAudio_);
    game::online::DestroyAchievementsForTest();
    platform::steam::SetUserStatsFile("");
    platform::steam::SetRemoteStorageFolder("");
    ResetFadeForTest();
    TaskSystemInit();
    ResetSystemFlags();
    TextFixture::TearDown();
  }
  void WriteTitleTextures() {
    tools::TextureBlockDesc block;
    block.textures2D.push_back({"LOGO_KRG", 4, 4, 1, {}});
    block.textures2D.push_back({"LOGO_TZ", 8, 2, 1, {}});
    const tools::TextureBlockFiles files = tools::WriteTextureBlock(block);
    std::vector<tools::Fps4Entry> entries(2);
    entries[0].name = "texdic";
    entries[0].data = files.header;
    entries[1].name = "texdata";
    entries[1].data = files.data;
    ASSERT_TRUE(sim.folder.Write("map/titletex.dat",
                                 tools::WriteKwzcZlib(tools::WriteFps4(entries, tools::Fps4Options{}).pack)));
  }
  // Runs the work queue with the window manager, as a frame does.
  void Frame() {
    TaskRunQueue(1);
    GetWindowManager().Work();
  }
  // Frames until the boot's window is shown, then a Confirm on row `row`.
  void Answer(int row) {
    CWindowBase* w = nullptr;
    for (int i = 0; i < 60 && !(w && w->GetStyle()->IsState(kStyleShown) && w->IsAdvanceReady()); ++i) {
      Frame();
      id_ = ms::TitleBootWindowId();
      w = GetWindowManager().GetWindowById(id_);
    }
    ASSERT_NE(w, nullptr);
    if (row > 0) w->SetSelectNo(row);
    window_test::Input().pressed = {CWindowBase::kActionConfirm};
    GetWindowManager().Work();
    window_test::Input().pressed.clear();
    window_test::Input().released = {CWindowBase::kActionConfirm};
    GetWindowManager().Work();
    window_test::Input().released.clear();
    for (int i = 0; i < 60 && GetWindowManager().GetWindowById(id_) != nullptr; ++i) Frame();
  }
  // Runs until the task reaches `step` (at most `runs` runs).
  void RunTo(int step, int runs = 10) {
    for (int i = 0; i < runs && ms::TitleBootStep() != step; ++i) Frame();
    ASSERT_EQ(ms::TitleBootStep(), step);
  }

  window_test::FakeInput input_;
  window_test::ManagerGuard guard_;
  testsupport::TempDir saves_{"kw_boot_saves_"};
  testsupport::ScopedEnv userData_{"XDG_DATA_HOME", sim.folder.root().c_str()};
  int32_t id_ = -1;
  int savedText_ = 1, savedAudio_ = 0;
};

TEST_F(TitleBootTaskTest, StepsInOrderToTheTitle) {
  // A task made now runs from the second run of its queue; the boot waits
  // one run more.
  ms::TitleBootRegister();
  EXPECT_EQ(ms::TitleBootStep(), 0);
  TaskRunQueue(1);
  TaskRunQueue(1);
  EXPECT_FALSE(GetSystemFlag(kFlagBootLogos));
  TaskRunQueue(1);
  // Step 0: flag 18, the table of the text language, the pictures by name.
  EXPECT_TRUE(GetSystemFlag(kFlagBootLogos));
  EXPECT_EQ(ms::GetBootLogoTable(), Other());
  EXPECT_EQ(ms::GetBootLogoClock(), 0.0f);
  EXPECT_NE(TexDicEntryGetTexture(FindTextureEntry(nullptr, "LOGO_TZ")), nullptr);
  EXPECT_EQ(ms::TitleBootStep(), 1);
  TaskRunQueue(1);
  EXPECT_EQ(gGameDataInits, 1);
  // Step 2 stays while the clock is inside the table.
  ms::SetBootLogoClock(14.9f);
  for (int i = 0; i < 3; ++i) TaskRunQueue(1);
  EXPECT_EQ(ms::TitleBootStep(), 2);
  EXPECT_TRUE(GetSystemFlag(kFlagBootLogos));
  ms::SetBootLogoClock(15.5f);
  RunTo(3);
  // Step 3: flag 18 falls, the screen is covered white and fades in.
  TaskRunQueue(1);
  EXPECT_FALSE(GetSystemFlag(kFlagBootLogos));
  EXPECT_TRUE(IsFading());
  EXPECT_EQ(GetFadeColor() & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_EQ(ms::TitleBootStep(), 4);
  // Step 4: no save file, so the notice; step 5: the voice question.
  Answer(0);
  RunTo(5, 2);
  Answer(1);
  RunTo(6);
  EXPECT_EQ(GetAudioLanguage(), 1);
  ASSERT_FALSE(gSeOpens.empty());
  EXPECT_EQ(gSeOpens.back(), "sim:/snd/US_BTL_M01.SE3");
  const std::vector<VoiceCall> expected = {
      {"unload", 3, 0, 0}, {"unload", 1, 0, 0}, {"labels", 0, 0, 0}, {"change", 3, 1, 6}, {"change", 1, 2, 3}};
  EXPECT_EQ(gVoiceCalls, expected);
  // Step 6 waits for the platform's statistics, then starts the title.
  gStatsPending = true;
  for (int i = 0; i < 5; ++i) TaskRunQueue(1);
  EXPECT_EQ(ms::TitleBootStep(), 6);
  EXPECT_FALSE(GetSystemFlag(kFlagTitle));
  gStatsPending = false;
  TaskRunQueue(1);
  EXPECT_EQ(ms::TitleBootStep(), -1);
  EXPECT_TRUE(GetSystemFlag(kFlagTitle));
}

TEST_F(TitleBootTaskTest, FirstAnswerKeepsJapaneseVoicesAndSavesSkipTheNotice) {
  ASSERT_TRUE(saves_.WriteText("KWSaveData0_00", "save"));
  SetAudioLanguage(1);
  ms::TitleBootRegister();
  RunTo(2, 5);
  ms::SetBootLogoClock(100.0f);
  RunTo(3, 2);
  RunTo(5, 3);  // no notice: save files exist
  Answer(0);
  RunTo(6);
  EXPECT_EQ(GetAudioLanguage(), 0);
  ASSERT_FALSE(gSeOpens.empty());
  EXPECT_EQ(gSeOpens.back(), "sim:/snd/BTL_M01.SE3");
  EXPECT_TRUE(gVoiceCalls.empty());
}

TEST_F(TitleBootTaskTest, SkipAidAndAStatisticsWaitThatEnds) {
  // The test aid: no logos and no questions; the platform never reports
  // the user's statistics, and the title starts after the bound.
  ms::SetSkipLogosOption(true);
  SetTextLanguage(0);
  ms::TitleBootRegister();
  RunTo(3, 5);
  EXPECT_EQ(ms::GetBootLogoTable(), ms::EmptyBootLogoTable());
  RunTo(6, 3);
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
  gStatsPending = true;
  for (int i = 0; i < ms::kBootStatsWaitRuns - 1; ++i) TaskRunQueue(1);
  EXPECT_EQ(ms::TitleBootStep(), 6);
  TaskRunQueue(1);
  EXPECT_EQ(ms::TitleBootStep(), -1);
  EXPECT_TRUE(GetSystemFlag(kFlagTitle));
}

std::vector<std::string> gLog;

TEST_F(TitleBootTaskTest, DamagedPicturesAreNamedAndTheLogosGoOnBlank) {
  ASSERT_TRUE(sim.folder.Write("map/titletex.dat", {'F', 'P', 'S', '4', 0, 0}));
  gLog.clear();
  engine::file::SetDebugPrintSink([](const char* line) { gLog.emplace_back(line); });
  ms::TitleBootRegister();
  RunTo(1, 3);
  engine::file::SetDebugPrintSink(nullptr);
  EXPECT_TRUE(GetSystemFlag(kFlagBootLogos));
  EXPECT_EQ(TexDicEntryGetTexture(FindTextureEntry(nullptr, "LOGO_SF")), nullptr);
  ASSERT_EQ(gLog.size(), 1u);
  EXPECT_NE(gLog[0].find("map/titletex.dat"), std::string::npos) << gLog[0];
  RunTo(2, 2);
}

}  // namespace
