// The scenario layer over small assembled programs: waits of kind 1 and their
// start test, a second request on a busy slot, a pending map change halting
// and resetting both contexts, interrupts, the program cache, the "Scenario"
// save block and the situation flags.
#include "field/map/scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_waits.h"
#include "field/map/game_main.h"
#include "field/map/map_change.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "input/input.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/drema/drema_runtime.h"
#include "script/script_hosts.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"
#include "tools/scenario_file_writer.h"

namespace {

std::vector<int> gMarks;
int gFrame = 0;

// A program: marks 1, waits (kind, value), marks 2, ends.
std::string WaitProgram(int kind, int64_t value) {
  return ".entry go\ngo:\n  const 7 1\n  calc pop\n  push\n  native 1 218\n  drop 8\n"
         "  const 7 " +
         std::to_string(kind) + "\n  calc pop\n  push\n  const 7 " + std::to_string(value) +
         "\n  calc pop\n  push\n  native 2 15\n  drop 16\n"
         "  const 7 2\n  calc pop\n  push\n  native 1 218\n  drop 8\n  end\n";
}

tools::Bytes Packed(const std::string& text) {
  auto image = tools::AssembleCScript(text);
  EXPECT_TRUE(image.ok()) << image.error().ToString();
  return tools::WriteKwzcZlib(image->bytes);
}

struct ScenarioFixture : ::testing::Test {
  ScenarioFixture() {
    InstallFieldScriptHooks();
    RegisterScenarioCommands();
    script::RegisterCommand(218, [](ScriptCall* c) -> uint64_t {
      gMarks.push_back(int(int32_t(c->args[0])) * 100 + gFrame);
      return 0;
    });
    script::drema::SetWaitPoll(1, ScenarioWaitFrames);
    gMarks.clear();
    gFrame = 0;
  }
  ~ScenarioFixture() override {
    ScenarioContextReset(&gScenarioContexts[1]);
    ScenarioContextReset(&gScenarioContexts[0]);
    ClearScriptImageCache();
    SetSystemFlag(kFlagEventSkippable, 0);
    gMapChangeRequest = MapChangeRequest{};
    script::ClearCommands();
  }
  void Install(int context, const std::string& name, const std::string& text) {
    const tools::Bytes packed = Packed(text);
    ASSERT_TRUE(InstallScenarioProgram(&gScenarioContexts[context], name.c_str(), packed.data(), packed.size()));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++gFrame;
      ScenarioFrame();
    }
  }
};

TEST_F(ScenarioFixture, FrameWaitsReleaseAtTheirPoll) {
  // value -> the frame of mark 2 (the first tick is frame 1): value 3 is
  // released at the third per-frame poll, 1 at the first, 0 at once.
  const struct {
    int64_t value;
    bool skip;
    int frame;
  } cases[] = {{3, false, 4}, {1, false, 2}, {0, false, 1}, {-5, false, 1}, {3, true, 2}, {1000, true, 2}};
  for (const auto& c : cases) {
    gMarks.clear();
    gFrame = 0;
    SetSystemFlag(kFlagEventSkippable, c.skip ? 1 : 0);
    Install(0, "main", WaitProgram(1, c.value));
    Frames(6);
    ASSERT_EQ(gMarks.size(), 2u) << c.value;
    EXPECT_EQ(gMarks[0], 101);
    EXPECT_EQ(gMarks[1], 200 + c.frame) << "value " << c.value << " skip " << c.skip;
    EXPECT_FALSE(gScenarioContexts[0].HasProgram());  // ended and reset
  }
}

TEST_F(ScenarioFixture, KindsOutsideTheTableAndBusySlotsDoNothing) {
  for (int kind : {0, 36, -1, 1000}) {
    gMarks.clear();
    gFrame = 0;
    Install(0, "main", WaitProgram(kind, 5));
    Frames(1);
    ASSERT_EQ(gMarks.size(), 2u) << kind;
    EXPECT_EQ(gMarks[1], 201);
  }
  // A request on a slot still in use changes nothing: the first wait holds.
  Install(0, "main", WaitProgram(1, 2));
  gCurrentScenarioContext = nullptr;
  ScenarioSuspendValue(1, 2);  // context 0, task 0: its slot is free before the tick
  ScenarioRequest& r = gScenarioContexts[0].requests[0];
  EXPECT_EQ(r.kind, 1u);
  EXPECT_EQ(r.value, 1u);  // the start test took one
  ScenarioSuspendValue(1, 50);
  EXPECT_EQ(r.value, 1u);
}

TEST_F(ScenarioFixture, PendingChangeHaltsCommandsAndResetsBothContexts) {
  Install(0, "main", WaitProgram(1, 100));
  Install(1, "event", WaitProgram(1, 100));
  Frames(1);
  ASSERT_EQ(gMarks.size(), 2u);  // each context marked 1
  gMapChangeRequest.pending = true;
  EXPECT_EQ(FieldScriptNativeHost(218, 1, std::vector<uint64_t>{7}.data(), &gScenarioContexts[0].script), 0u);
  EXPECT_EQ(gMarks.size(), 2u);
  gMapChangeRequest.pending = false;
  // A command that makes a change pending during the frame: both contexts
  // are reset at its end.
  script::RegisterCommand(218, [](ScriptCall*) -> uint64_t {
    gMapChangeRequest.pending = true;
    return 0;
  });
  Install(0, "main", WaitProgram(1, 0));
  Install(1, "event", WaitProgram(1, 100));
  Frames(1);
  EXPECT_FALSE(gScenarioContexts[0].HasProgram());
  EXPECT_FALSE(gScenarioContexts[1].HasProgram());
  EXPECT_EQ(gMainScript, nullptr);
}

TEST_F(ScenarioFixture, EventContextCountersAndReset) {
  EXPECT_FALSE(IsEventRunning());
  ScenarioCounters[3] = 9;
  Frames(1);
  for (int32_t c : ScenarioCounters) EXPECT_EQ(c, 0);  // no event program: all stay 0
  Install(1, "event", WaitProgram(1, 100));
  EXPECT_TRUE(IsEventRunning());
  Frames(3);
  EXPECT_EQ(ScenarioCounters[3], 3);
  EXPECT_EQ(ScenarioCounters[0], 0);  // only set_env changes counter 0
  SetSystemFlag(kFlagEventSkippable, 1);
  ScenarioContextReset(&gScenarioContexts[1]);
  EXPECT_FALSE(GetSystemFlag(kFlagEventSkippable));
  EXPECT_FALSE(IsEventRunning());
}

TEST_F(ScenarioFixture, OnlyTheMainContextFillsTheProgramCache) {
  Install(1, "scene", WaitProgram(1, 100));
  EXPECT_FALSE(IsScriptImageCached("scene"));
  Install(0, "main", WaitProgram(1, 100));
  EXPECT_TRUE(IsScriptImageCached("main"));
  EXPECT_TRUE(IsMainProgramStartup() == false);
  // The event context uses a cached program without a read.
  ScenarioContextReset(&gScenarioContexts[1]);
  ASSERT_TRUE(LoadScenarioProgram(&gScenarioContexts[1], "main", 0, true));
  EXPECT_TRUE(gScenarioContexts[1].HasProgram());
  // Eight entries: the ninth program replaces the least recently used, the
  // later entry among equal uses (no frame passes here).
  for (int i = 0; i < 8; ++i) Install(0, "p" + std::to_string(i), WaitProgram(1, 100));
  EXPECT_TRUE(IsScriptImageCached("main"));
  EXPECT_FALSE(IsScriptImageCached("p6"));
  EXPECT_TRUE(IsScriptImageCached("p7"));
  // A program that does not unpack leaves the context empty.
  uint8_t junk[64] = {'K', 'W', 'Z', 'C'};
  base::StoreU32LE(junk + 8, 64);    // total size
  base::StoreU32LE(junk + 12, 100);  // unpacked size
  junk[5] = 2;                       // zlib, with no zlib stream after the header
  EXPECT_FALSE(InstallScenarioProgram(&gScenarioContexts[0], "junk", junk, sizeof junk));
  EXPECT_FALSE(gScenarioContexts[0].HasProgram());
  EXPECT_FALSE(InstallScenarioProgram(&gScenarioContexts[0], "../x", junk, sizeof junk));
}

// An interrupt handler that records its code and the payload's first word.
std::string InterruptProgram() {
  return ".entry go\n.interrupt irq\ngo:\n  jmp go2\ngo2:\n  const 7 1\n  calc pop\n  push\n  native 1 wait\n"
         "  drop 8\n  jmp go2\n"
         "irq:\n  native 0 218\n  end\n";
}

TEST_F(ScenarioFixture, BattleResultsAndGameStartRaiseInterrupts) {
  uint8_t block[256] = {};
  for (int i = 0; i < 256; ++i) block[i] = uint8_t(i);
  PostBattleResultToScript(true, block);  // no main script: nothing
  std::vector<uint64_t> seen;
  static std::vector<uint64_t>* gSeen = nullptr;
  gSeen = &seen;
  script::RegisterCommand(218, [](ScriptCall*) -> uint64_t {
    gSeen->push_back(1);
    return 0;
  });
  Install(0, "main", InterruptProgram());
  SetEncounterSymbolValues(11, 12, 13);
  PostBattleResultToScript(false, block);
  const uint8_t* other = GetBattleOtherRecord();
  EXPECT_EQ(other[0], 0);
  EXPECT_EQ(other[131], 131);
  EXPECT_EQ(base::LoadU32LE(other + 132), 11u);
  EXPECT_EQ(base::LoadU32LE(other + 140), 13u);
  EXPECT_EQ(base::LoadU32LE(other + 144), base::LoadU32LE(block + 156));
  PostBattleResultToScript(false, block);
  EXPECT_EQ(base::LoadU32LE(GetBattleOtherRecord() + 132), 0u);  // the symbol values were consumed
  PostBattleResultToScript(true, block);
  EXPECT_EQ(GetBattleWonRecord()[100], 100);
  Frames(1);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ScenarioFixture, StartUpProgramReadsTheGameStartRecord) {
  // The start-up program reads the mode from the interrupt's payload (a
  // native block handed out by address) and changes map by it; a new game,
  // and only a new game, first gets the start's money.
  TaskSystemInit();  // the game flow starts the game-main task
  static std::vector<std::string> gMaps;
  gMaps.clear();
  script::RegisterCommand(3, [](ScriptCall* c) -> uint64_t {
    const char* name = script::commands::TextArg(c, 0);
    gMaps.push_back(name ? name : "(none)");
    return 0;
  });
  script::RegisterCommand(script::CommandId("add_dolm"), [](ScriptCall* c) -> uint64_t {
    gMaps.push_back("money " + std::to_string(script::commands::IntArg(c, 0)));
    return 0;
  });
  for (int32_t mode : {0, 1}) {
    Install(0, "startup", tools::StartupProgramAssembly("dmap00", 500));
    CSysInput::GetInstance().SetUiInputDevice(7);  // a device the title used
    ASSERT_TRUE(StartGameFlow(mode));
    EXPECT_EQ(GetGameStartRecord().mode, mode);
    // The game's start hands menus and prompts to player 1's device.
    EXPECT_EQ(CSysInput::GetInstance().GetUiInputDevice(), GetPlayerDeviceIndex(0));
    Frames(6);  // the interrupt, then task 0's one-frame waits
  }
  EXPECT_EQ(gMaps, (std::vector<std::string>{"money 500", "dmap00", "load"}));
  StopGameMainTask();
}

TEST(FieldWaits, CameraMoveLastsWhileAMacroCameraRuns) {
  uint64_t kind = 8, value = 0;
  EXPECT_FALSE(WaitCameraMove(&kind, &value));  // no blend, no macro camera
  GameMainHooks h;
  h.isMacroCameraActive = [] { return true; };
  SetGameMainHooks(h);
  EXPECT_TRUE(WaitCameraMove(&kind, &value));
  SetGameMainHooks(GameMainHooks{});
}

TEST(ScenarioBlock, LayoutAndRingShotClamp) {
  ResetSaveBlockRegistry();
  ASSERT_TRUE(RegisterSaveBlock("Scenario", ScenarioBlockCallback, kScenarioBlockSize, kScenarioBlockOrder, 0));
  std::snprintf(gMapChangeRequest.name, sizeof gMapChangeRequest.name, "mysd34");
  gMapChangeRequest.x = 1.5f;
  gMapChangeRequest.heading = 0.25f;
  base::StoreU32LE(ScenarioGlobalArea(), 2004001);
  ScenarioFlagBits()[511] = 0x80;
  CrossFadeWeather("rain3", 0.0f);
  SetRingShotLevel(4);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("Scenario", &block, &size, image.data(), image.size()));
  ASSERT_EQ(size, 4864u);
  EXPECT_EQ(block[0], 4);
  EXPECT_FLOAT_EQ(base::LoadF32LE(block + 4), 1.5f);
  EXPECT_FLOAT_EQ(base::LoadF32LE(block + 16), 0.25f);
  EXPECT_STREQ(reinterpret_cast<const char*>(block + 64), "mysd34");
  EXPECT_STREQ(reinterpret_cast<const char*>(block + 96), "rain3");
  EXPECT_EQ(base::LoadU32LE(block + 256), 2004001u);
  EXPECT_EQ(block[4352 + 511], 0x80);
  // A stored level of 9 loads as 5; names are read within their fields.
  const size_t at = size_t(block - image.data());
  image[at] = 9;
  std::memset(&image[at + 64], 'x', 32);  // no terminator inside the 32-byte field
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetRingShotLevel(), 5);
  EXPECT_EQ(std::string(gMapChangeRequest.name), std::string(31, 'x'));
  EXPECT_STREQ(GetWeatherName(), "rain3");
  EXPECT_EQ(ScenarioCounter(), 2004001u);
  // A new game clears the area and the flags.
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  EXPECT_EQ(ScenarioCounter(), 0u);
  EXPECT_EQ(ScenarioFlagBits()[511], 0);
  ResetSaveBlockRegistry();
  gMapChangeRequest = MapChangeRequest{};
}

// A save made on the map keeps where the player stands and the way it faces
// now, not the place and heading the map change put it at.
TEST(ScenarioBlock, SavesThePlayersPlaceAndHeading) {
  ResetSaveBlockRegistry();
  InitCharaPool();
  ASSERT_TRUE(RegisterSaveBlock("Scenario", ScenarioBlockCallback, kScenarioBlockSize, kScenarioBlockOrder, 0));
  gMapChangeRequest.x = 1.5f;
  gMapChangeRequest.heading = 0.25f;
  uint64_t player = 0;
  ASSERT_TRUE(CreateChara(&player, 1));
  GetCharaObject(&player)->position = {-300.0f, 0.0f, -280.0f};
  GetCharaObject(&player)->yaw = 2.5f;
  SetPlayerCharaHandle(player);
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("Scenario", &block, &size, image.data(), image.size()));
  EXPECT_FLOAT_EQ(base::LoadF32LE(block + 4), -300.0f);
  EXPECT_FLOAT_EQ(base::LoadF32LE(block + 12), -280.0f);
  EXPECT_FLOAT_EQ(base::LoadF32LE(block + 16), 2.5f);
  // Loaded, the next map change places the player there, facing so.
  gMapChangeRequest = MapChangeRequest{};
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_FLOAT_EQ(gMapChangeRequest.x, -300.0f);
  EXPECT_FLOAT_EQ(gMapChangeRequest.z, -280.0f);
  EXPECT_FLOAT_EQ(gMapChangeRequest.heading, 2.5f);
  SetPlayerCharaHandle(0);
  InitCharaPool();
  ResetSaveBlockRegistry();
  gMapChangeRequest = MapChangeRequest{};
}

TEST(ScenarioBlock, WrittenBlockLoads) {
  tools::ScenarioBlockDesc d;
  d.ringShot = 3;
  d.position[0] = 1.5f;
  d.heading = 0.25f;
  d.mapName = "dmap00";
  d.weatherName = "rain3";
  d.counter = 2004001;
  d.flags = {9, 4095};
  tools::Bytes b = tools::WriteScenarioBlock(d);
  ASSERT_EQ(b.size(), size_t(kScenarioBlockSize));
  ASSERT_TRUE(ScenarioBlockCallback(1, nullptr, b.data(), uint32_t(b.size()), 0));
  EXPECT_STREQ(GetCurrentMapName(), "dmap00");
  EXPECT_FLOAT_EQ(gMapChangeRequest.x, 1.5f);
  EXPECT_FLOAT_EQ(gMapChangeRequest.heading, 0.25f);
  EXPECT_EQ(GetRingShotLevel(), 3);
  EXPECT_STREQ(GetWeatherName(), "rain3");
  EXPECT_EQ(ScenarioCounter(), 2004001u);
  EXPECT_EQ(ScenarioFlagBits()[1], 0x02);
  EXPECT_EQ(ScenarioFlagBits()[511], 0x80);
  ScenarioBlockCallback(0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(ScenarioCounter(), 0u);
  gMapChangeRequest = MapChangeRequest{};
}

TEST(ScenarioFlags, SituationFlagsByMapNameAndProgress) {
  InstallSituationFlags();
  const struct {
    const char* name;
    int32_t flag;
  } maps[] = {{"field", 18}, {"FIELD", 18}, {"mysd34", 17}, {"titletitle", 19}, {"abc", 19}};
  for (const auto& m : maps) {
    std::snprintf(gMapChangeRequest.name, sizeof gMapChangeRequest.name, "%s", m.name);
    for (int32_t id = 17; id <= 19; ++id)
      EXPECT_EQ(UpdateAchievementFlag(id, nullptr), id == m.flag) << m.name << " " << id;
  }
  const struct {
    uint32_t counter;
    int32_t flag;
  } stages[] = {{0, 20}, {1999999, 20}, {2000000, 21}, {2999999, 21}, {3000000, 22}, {0xFFFFFFFFu, 22}};
  for (const auto& s : stages) {
    base::StoreU32LE(ScenarioGlobalArea(), s.counter);
    for (int32_t id = 20; id <= 22; ++id) EXPECT_EQ(UpdateAchievementFlag(id, nullptr), id == s.flag) << s.counter;
  }
  base::StoreU32LE(ScenarioGlobalArea(), 0);
  gMapChangeRequest = MapChangeRequest{};
}

}  // namespace
