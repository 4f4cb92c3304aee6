// Test aid of the unit voices: a voice pack of the given lines loaded as
// the game loads it, a battle main root with its unit root, and the unit
// voices' track of unit 9000.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice.h"
#include "sound/game/game_sound.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack_test_util.h"

namespace unit_test {

class UnitVoiceFixture : public sound::game::test::VoicePackFixture {
 protected:
  explicit UnitVoiceFixture(std::vector<std::string> labels) : labels_(std::move(labels)) {}
  void SetUp() override {
    VoicePackFixture::SetUp();
    sound::game::ResetSoundStateForTest();
    Load({{"VOUNIT", labels_, true, 96000}});
    ASSERT_TRUE(ChangeVoicePack(1, 0, 6, nullptr));
    InitVoiceChannels();
    BTL::EnsureTestScheduler();
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    ASSERT_NE(BTL::CBtlUnitRoot::Create(), nullptr);
    voice = BTL::GetUnitVoice();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(BTL::AssignUnitVoiceTrack(9000));
    entry = &voice->Table().entries[voice->FindEntry(9000)];
  }
  void TearDown() override {
    voice->StopAll();
    BTL::SetBtlMainRoot(nullptr);
    StopAllVoices();
    VoicePackFixture::TearDown();
  }

  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitVoice* voice = nullptr;
  UnitSoundEntry* entry = nullptr;

 private:
  std::vector<std::string> labels_;
};

}  // namespace unit_test
