#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/system_state.h"
#include "engine/task.h"
#include "game/save/save_image.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace {

std::vector<std::string> gSteps;
void Record(const char* step) { gSteps.emplace_back(step); }

// A data folder whose common archive holds a packed system texture pack.
std::string MakeDataFolder() {
  char pattern[] = "/tmp/zandu_startup_XXXXXX";
  std::string root = mkdtemp(pattern);
  std::string data = root + "/Data64";
  EXPECT_EQ(mkdir(data.c_str(), 0755), 0);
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
  EXPECT_TRUE(tools::WriteFileBytes(data + "/common.svo", common.pack));
  return root;
}

// The whole start-up runs once per process, so one test follows it through.
TEST(Startup, StepsRunInOrder) {
  std::string root = MakeDataFolder();
  ASSERT_EQ(chdir(root.c_str()), 0);
  SetStartupObserver(Record);
  EXPECT_FALSE(MissingServiceHooks().empty());  // nothing installed yet
  InstallServiceHooks();
  SystemInit(nullptr);
  // Every hook table the game relies on is fully set.
  EXPECT_EQ(MissingServiceHooks(), std::vector<std::string>{});
  EXPECT_FALSE(SystemInitInterrupted());
  const std::vector<std::string> systemInit = {
      "SteamAPI_Init",  "KW::CSys::Init", "MemSystemReset",     "VX::File::Initialize", "VX::File::Mount",
      "TimerInit",      "InitInput",      "ScratchSet",         "MemSystemInit",        "InitSaveStorage",
      "TaskSystemInit", "MountArchives",  "RenderSystem::Init", "LoginTaskInit",        "ResetSaveBlockRegistry",
      "MenuModeInit",   "InitGameSound",  "LogSystemInit",      "SystemTexturesInit",   "CommonRenderTarget::Create",
      "InitScreenBlur", "CreateLightSet", "TitleBootRegister"};
  EXPECT_EQ(gSteps, systemInit);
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
  const std::vector<std::string> gameData = {"ResetGameSound",
                                             "InitStringTables",
                                             "DremaInit",
                                             "InitAchievementFlags",
                                             "StartCameraTask",
                                             "FieldMapSystemInit",
                                             "FieldModeInit",
                                             "InitCharaDataTables",
                                             "InitMotionSystem",
                                             "InitCharaSystem",
                                             "FieldGameInit",
                                             "EffectSystemStart",
                                             "EffectSystemInit",
                                             "LoadItemData",
                                             "LoadWorldNavi",
                                             "BTL::InitBattleSystem",
                                             "BTL::LoadBtlSystemBgData",
                                             "BTL::LoadBtl2DResidentData",
                                             "MenuModeInit2",
                                             "InitWindowSystem",
                                             "InitSetModelPC",
                                             "InitMacroCameras",
                                             "InitMapEnvOverrides",
                                             "InitStencilOrder",
                                             "InitCharaMoves",
                                             "StartMoveOnNpcTask",
                                             "InitFootmarkTable",
                                             "StartRingShotReady",
                                             "ClearLadders",
                                             "ClearDragObjects",
                                             "AiObjectPoolInit",
                                             "FieldNpcInit",
                                             "ChatSystemInit",
                                             "SystemTasksInit",
                                             "EncounterInit",
                                             "ClearDoors",
                                             "StartActInfoTasks",
                                             "FieldColliderPoolInit",
                                             "TreasureInit",
                                             "ShowPauseOverlay",
                                             "InitAttachmentSystem",
                                             "InitPartyModelSystem",
                                             "InitConfigData",
                                             "CreateCookData",
                                             "CreateFameData",
                                             "CreateWorldData",
                                             "CreateSynopsisData",
                                             "CreateBattleBookData",
                                             "SoundTheaterInit",
                                             "InitFootmarks",
                                             "StartFadeDrawTasks",
                                             "InitScreenCapture",
                                             "PokerInit",
                                             "InitLeaderboards",
                                             "StartNetworkTask",
                                             "InitMenuBackground",
                                             "StartUnhealthyGadgetTask",
                                             "StartEventSkipTasks",
                                             "InitItemInfo",
                                             "RegisterSnowBoardSaveBlock",
                                             "GameDataReset",
                                             "SaveSystemInit",
                                             "UpdatePartyModels",
                                             "CommitPartyModelChanges"};
  EXPECT_EQ(gSteps, gameData);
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
  const std::vector<std::string> shutdown = {"TermInput",
                                             "SaveSystemTerm",
                                             "TermMenuBackground",
                                             "StopNetworkTask",
                                             "DeleteCookData",
                                             "DestroyFameData",
                                             "DestroyWorldData",
                                             "DestroySynopsisData",
                                             "DestroyBattleBookData",
                                             "SoundTheaterTerm",
                                             "TermPartyModelSystem",
                                             "TermAttachmentSystem",
                                             "ReleaseWorldNavi",
                                             "TermStringTables",
                                             "TermFontManager",
                                             "DeleteStringDic",
                                             "TermGameSound",
                                             "FieldScenarioShutdown",
                                             "ResetPartyModelSystem"};
  EXPECT_EQ(gSteps, shutdown);
  SetStartupObserver(nullptr);
  std::system(("rm -rf " + root).c_str());
}

}  // namespace
