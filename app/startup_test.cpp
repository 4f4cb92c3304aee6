#include "app/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/task.h"
#include "engine/user_tables.h"
#include "game/save/save_image.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "platform/window/window.h"
#include "testsupport/temp_dir.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"

namespace {

std::vector<std::string> gSteps;
void Record(const char* step) { gSteps.emplace_back(step); }

// The names SystemInit reports, in the order of its table, with the steps of
// KW::CSys::Init where that step runs.
std::vector<std::string> SystemInitNames() {
  std::vector<std::string> names;
  for (const StartupStep& s : SystemInitSteps()) {
    names.emplace_back(s.name);
    if (names.back() == "KW::CSys::Init")
      for (const StartupStep& c : CSysInitSteps()) names.emplace_back(c.name);
  }
  return names;
}

template <typename Steps>
std::vector<std::string> Names(Steps steps) {
  std::vector<std::string> names;
  for (const auto& s : steps) names.emplace_back(s.name);
  return names;
}

// A data folder whose common archive holds a packed system texture pack.
void MakeDataFolder(const testsupport::DataFolder& data) {
  tools::TextureBlockDesc block;
  block.textures2D.push_back({"STARTUP_TEST_TEXTURE", 4, 4, 1, {}});
  tools::TextureBlockFiles files = tools::WriteTextureBlock(block);
  std::vector<tools::Fps4Entry> inner(2);
  inner[0].name = "dic";
  inner[0].data = files.header;
  inner[1].name = "tex";
  inner[1].data = files.data;
  tools::Fps4Entry texture;
  texture.name = "texture.dat";
  texture.data = tools::WriteKwzcZlib(tools::WriteFps4(inner, tools::Fps4Options{}).pack);
  tools::Fps4Pack common = tools::WriteFps4({texture}, tools::Fps4Options{});
  EXPECT_TRUE(data.Write("common.svo", common.pack));
}

// A quit asked for while a step runs (here: SIGTERM during MountArchives)
// stops start-up before the next step: no later step runs, and SystemInit
// says it was interrupted. Start-up runs once per process, so a child
// process does it.
void QuitDuringMountArchives(const char* step) {
  Record(step);
  if (std::strcmp(step, "MountArchives") == 0) raise(SIGTERM);
}

TEST(StartupDeathTest, QuitDuringAStepStopsStartUpBeforeTheNext) {
  testsupport::DataFolder data("zandu_startup_quit_");
  EXPECT_EXIT(
      {
        if (chdir(data.root().c_str()) != 0) _exit(2);
        platform::window::InstallQuitSignals();
        SetStartupObserver(QuitDuringMountArchives);
        InstallServiceHooks();
        SystemInit(nullptr);
        std::vector<std::string> want = SystemInitNames();
        want.resize(std::find(want.begin(), want.end(), "MountArchives") - want.begin() + 1);
        // _exit: the child ends without the leak report of a process that
        // never shut down.
        _exit(SystemInitInterrupted() && gSteps == want ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The whole start-up runs once per process, so one test follows it through.
TEST(Startup, EachStepRunsOnceInTableOrderAndShutdownUndoesStartUp) {
  testsupport::DataFolder data("zandu_startup_");
  MakeDataFolder(data);
  ASSERT_TRUE(data.MakeCurrent());
  SetStartupObserver(Record);
  EXPECT_FALSE(MissingServiceHooks().empty());  // nothing installed yet
  InstallServiceHooks();
  SystemInit(nullptr);
  // Every hook table the game relies on is fully set.
  EXPECT_EQ(MissingServiceHooks(), std::vector<std::string>{});
  EXPECT_FALSE(SystemInitInterrupted());
  std::vector<std::string> started = SystemInitNames();
  EXPECT_EQ(gSteps, started);
  // Steam starts first, the title boot is registered last.
  EXPECT_EQ(gSteps.front(), "SteamAPI_Init");
  EXPECT_EQ(gSteps.back(), "TitleBootRegister");
  EXPECT_EQ(gFrameInterval, 1);
  EXPECT_NE(gDefaultLightSet, 0u);
  EXPECT_EQ(gScriptPadBits[1], 64);
  EXPECT_EQ(gScriptPadBits[4], 16);
  EXPECT_EQ(gUserSlots[1], -1);
  // The system textures came through the mounted archive and were unpacked.
  EXPECT_TRUE(GetSystemTexDic().IsLoaded());
  EXPECT_NE(GetSharedTexDic()->Find("STARTUP_TEST_TEXTURE"), nullptr);

  gSteps.clear();
  EXPECT_TRUE(GameDataInit());
  EXPECT_EQ(gSteps, Names(GameDataInitSteps()));
  EXPECT_EQ(gSteps.front(), "ResetGameSound");
  EXPECT_EQ(gSteps.back(), "CommitPartyModelChanges");
  started.insert(started.end(), gSteps.begin(), gSteps.end());
  // No step runs twice across the start-up.
  const std::set<std::string> once(started.begin(), started.end());
  EXPECT_EQ(once.size(), started.size());
  // The save blocks in the order of the game's block table.
  std::vector<std::string> blocks;
  for (int i = 0; i < game::save::RegisteredBlockCount(); ++i)
    blocks.emplace_back(game::save::RegisteredBlock(i)->name);
  const std::vector<std::string> blockOrder = {
      "Situation",  "FieldCamera",  "FieldArea",     "FieldGadget",      "FieldCar",    "Camp",         "Scenario",
      "FIELD_SAVE", "STANDBYENEMY", "SymbolEncount", "TreasureSaveData", "CUSTOM_DATA", "SoundTheater", "SavePoint",
      "MG2Poker",   "SnowBoard",    "PARTY_DATA",    "PC_STATUS1",       "PC_STATUS2",  "PC_STATUS3",   "PC_STATUS4",
      "PC_STATUS5", "PC_STATUS6",   "PC_STATUS7",    "PC_STATUS8",       "PC_STATUS9"};
  EXPECT_EQ(blocks, blockOrder);
  EXPECT_EQ(GetSaveImageSize(), 838320u);

  gSteps.clear();
  SystemShutdown();
  EXPECT_EQ(gSteps, Names(ShutdownSteps()));
  EXPECT_EQ(gSteps.front(), "TermInput");
  // Every shutdown step undoes a start-up step that ran.
  for (const ShutdownStep& s : ShutdownSteps()) EXPECT_TRUE(once.count(s.undoes)) << s.name << " undoes " << s.undoes;
  SetStartupObserver(nullptr);
}

}  // namespace
