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
#include "sound/game/script_se.h"
#include "sound/game/stream_channel.h"
#include "sound/game/voice_pack.h"
#include "sound/library/sound_library.h"
#include "tools/se3_writer.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"
#include "tools/stream_pack_writer.h"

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

// Before any test that gives the stream pack table: the data files are read
// once and kept for the whole run.
TEST_F(Startup, TheStreamPackTableFillsTheMusicAndVoiceSlots) {
  ASSERT_TRUE(device.folder.Write("/snd/STRCONFIG.STP", tools::WriteDemoStreamPackTable().table));
  InitGameSound(nullptr);
  ASSERT_TRUE(woSoundIsInitialised());
  EXPECT_STREQ(GetStreamRoot(), "sim:/stream/");
  struct {
    int32_t slot, pack, category, capacity;
    bool exempt;
  } want[] = {{0, 0, 1, 2, true}, {3, 1, 4, 6, false}, {1, 2, 4, 3, false}};
  for (const auto& w : want) {
    const StreamPackSlot* s = GetStreamPackSlot(w.slot);
    ASSERT_TRUE(s->loaded) << w.slot;
    EXPECT_EQ(s->pack, w.pack);
    const StreamChannel* c = GetStreamChannel(uint32_t(s->channel));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->category, w.category) << w.slot;
    EXPECT_EQ(c->capacity, w.capacity) << w.slot;
    EXPECT_EQ(c->pauseExempt, w.exempt) << w.slot;
  }
  EXPECT_NE(GetVoiceLabelDictionary()->Find("MUS_DEMO_B"), nullptr);
  EXPECT_EQ(GetVoiceLength("VB01_0001"), 48u);  // 24 cue entries at 30 a second
  TermGameSound();
  for (int32_t slot = 0; slot < kStreamPackSlots; ++slot) EXPECT_FALSE(GetStreamPackSlot(slot)->loaded);
  EXPECT_EQ(GetVoiceLabelDictionary()->Find("MUS_DEMO_B"), nullptr);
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
