// Game sound's start-up on a data folder: the three data files start the
// library and the sound task; a missing one leaves the library off while
// the rest of the start-up runs; the fixed banks load at the game-data
// reset and everything ends clean.
#include <gtest/gtest.h>

#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "sound/game/game_sound.h"
#include "sound/game/se_bank.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_parts.h"
#include "sound/library/sound_library.h"
#include "tools/se3_writer.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"

namespace {

struct Startup : ::testing::Test {
  engine::file::SimDevice device;
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    const auto& f = device.folder;
    ASSERT_TRUE(f.Write("/snd/CONFIG.BIN", tools::WriteMixerSetup(tools::DemoMixerSetup())));
    ASSERT_TRUE(f.Write("/snd/CONFIG_3D.BIN", tools::WriteSound3DConfig(tools::DemoSound3DConfig())));
    ASSERT_TRUE(f.Write("/snd/STC_SYS.SE3", tools::WriteSe3(tools::ToneSe3({"SEL_SYS_A"}, 3, 20))));
  }
};

TEST_F(Startup, AMissingFileLeavesTheLibraryOffWhileTheRestRuns) {
  InitGameSound(nullptr);
  EXPECT_FALSE(woSoundIsInitialised());
  const TaskHandle task = GetSoundTask();
  EXPECT_TRUE(TaskIsAlive(&task));
  EXPECT_EQ(TaskHandleQueue(task), 1);
  EXPECT_EQ(TaskGetPriority(&task), 1);
  EXPECT_EQ(GetMainSePool()->GetSlotCount(), 48u);
  EXPECT_EQ(GetMainSePool()->Play("SEL_SYS_A", 0, 100.0f, 0.0f, 0, 0, 0), 0);
  TermGameSound();
}

TEST_F(Startup, TheThreeFilesStartTheLibraryAndTheBanksLoad) {
  ASSERT_TRUE(device.folder.Write("/snd/STRCONFIG.STP", {}));
  InitGameSound(nullptr);
  ASSERT_TRUE(woSoundIsInitialised());
  EXPECT_EQ(woSoundGetMasterVolume(), 0.0f);
  ResetGameSound();
  EXPECT_NEAR(woSoundGetMasterVolume(), 1.0f, 1e-6f);
  EXPECT_EQ(GetSeBankLabelCount(0), 1u);
  EXPECT_EQ(GetSeBankLabelCount(1), 0u);  // no file
  EXPECT_NE(GetSeLabelDictionary()->Find("SEL_SYS_A"), nullptr);
  SoundSystemWorkTask(GetSoundTask());
  EXPECT_EQ(GetSoundFrameStep(), 16);
  TermGameSound();
  EXPECT_FALSE(woSoundIsInitialised());
  EXPECT_EQ(GetSeLabelDictionary()->Find("SEL_SYS_A"), nullptr);
}

}  // namespace
