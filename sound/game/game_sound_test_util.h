// Test aid of game sound: the library started on a test output device, the
// SE heap, and SE3 banks of short tones registered by label.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "sound/game/game_sound.h"
#include "sound/game/se_bank.h"
#include "sound/game/se_heap.h"
#include "sound/game/sound_listener.h"
#include "sound/game/sound_services.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/mixer_test_util.h"
#include "sound/library/sound_3d.h"
#include "sound/library/sound_library.h"
#include "tools/se3_writer.h"
#include "tools/sound_bank_writer.h"
#include "tools/sound_setup_writer.h"

namespace sound::game::test {

struct SoundFixture : ::testing::Test {
  tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
  tools::Bytes config3d = tools::WriteSound3DConfig(tools::DemoSound3DConfig());
  std::shared_ptr<platform::xaudio2::TestDevice> device;
  std::deque<tools::Bytes> files;
  std::vector<Se3Attachment*> attached;

  void SetUp() override {
    ResetSoundStateForTest();
    SetGameSoundServices({});
    InitSeHeap();
    device = sound::library::mixer::test::NextTestDevice(8);
    SoundStartWindow();
    ASSERT_TRUE(woSoundIsInitialised());
    ASSERT_TRUE(sound::library::mixer::test::WaitForFill(*sound::library::mixer::MixEngine()));
  }
  void SoundStartWindow() {
    SoundInit(setup.data(), setup.size(), config3d.data(), config3d.size(), 60);
    void* window = sound::library::mixer::test::TestWindow();
    woSoundStartOutput(&window);
  }
  void TearDown() override {
    for (Se3Attachment* a : attached) {
      DetachSe3Image(a);
      delete a;
    }
    UnloadAllSeBanks();
    SoundTerm();
    SetGameSoundServices({});
  }
  // Registers a bank of tones (looped when asked) under the labels.
  Se3Attachment* Bank(const std::vector<std::string>& labels, bool looped = true, uint32_t ms = 1000) {
    files.push_back(tools::WriteSe3(tools::ToneSe3(labels, uint32_t(100 + files.size()), ms, looped)));
    auto* a = new Se3Attachment;
    EXPECT_TRUE(AttachSe3Image(a, files.back().data(), files.back().size()));
    attached.push_back(a);
    return a;
  }
  // One sound frame: the step and the library update.
  static void Frame() { SoundFrameUpdate(); }
};

}  // namespace sound::game::test
