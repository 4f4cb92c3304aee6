// The battle units' voices as the game installs them: a unit's line finds
// the cue of its voice set in the loaded voice pack and plays on the unit's
// track at the asked priority; a vanishing unit says nothing.
#include "app/unit_voice_hooks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/core/tables/tables.h"
#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_test_support.h"
#include "battle/unit/unit_voice.h"
#include "battle/unit/unit_voice_test_support.h"
#include "sound/game/voice_pack.h"
#include "tools/unit_table_writer.h"

namespace {

struct UnitVoices : unit_test::UnitVoiceFixture {
  // Kinds 0 and 2 are voice numbers 201 and 202 in a partial voice set.
  UnitVoices() : UnitVoiceFixture({"V_A_0201", "V_A_0202"}) {}
  void SetUp() override {
    UnitVoiceFixture::SetUp();
    tools::UnitParamRow row;
    row.voiceNames = {"V_A", "", "", ""};
    row.voiceHigh = {0xFFFFFFFF, 0, 0, 0};
    ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("VOICED", tools::WriteUnitParamSet(row)));
    unit = units.Add(9000, 1, 1);
    unit->SetParamRecord(BTL::LookupParamRecord("VOICED"));
    InstallUnitVoiceHooks();
  }
  void TearDown() override {
    BTL::SetUnitCharaHooks({});
    BTL::SetUnitVoiceHooks({});
    BTL::SetHitDownVoiceHooks({});
    UnitVoiceFixture::TearDown();
  }
  static void Say(BTL::CBtlUnitChara* u, int32_t kind, int32_t priority) {
    const auto play = BTL::GetUnitCharaHooks().playVoice;
    ASSERT_NE(play, nullptr);
    play(u, kind, priority);
  }

  unit_test::Units units;
  BTL::CBtlUnitChara* unit = nullptr;
};

TEST_F(UnitVoices, AUnitsLinePlaysItsVoiceSetsCueAtItsPriority) {
  Say(unit, 0, 3);
  ASSERT_NE(entry->stream.GetLabel(), nullptr);
  EXPECT_STREQ(entry->stream.GetLabel(), "V_A_0201");
  EXPECT_EQ(voice->GetPriority(9000), 3);
  // A line of a smaller priority leaves the playing one.
  Say(unit, 2, 1);
  EXPECT_STREQ(entry->stream.GetLabel(), "V_A_0201");
  Say(unit, 2, 3);
  EXPECT_STREQ(entry->stream.GetLabel(), "V_A_0202");
}

TEST_F(UnitVoices, AVanishingUnitSaysNothing) {
  unit->SetParam158(1);
  Say(unit, 0, 3);
  EXPECT_EQ(voice->GetPriority(9000), 0);
  const char* label = entry->stream.GetLabel();
  EXPECT_TRUE(label == nullptr || std::strcmp(label, "") == 0) << label;
}

// The victory's line plays at priority 3 and hands back its cue and the
// speaker's name for the subtitle; a kind without a cue says nothing.
TEST_F(UnitVoices, TheVictoryLineComesBackForItsSubtitle) {
  char cue[32] = {}, name[64] = {};
  ASSERT_TRUE(SayVictoryLine(9000, 2, cue, sizeof cue, name, sizeof name));
  EXPECT_STREQ(cue, "V_A_0202");
  EXPECT_EQ(name, unit->GetStatus()->GetDisplayName());
  EXPECT_STREQ(entry->stream.GetLabel(), "V_A_0202");
  EXPECT_EQ(voice->GetPriority(9000), 3);
  EXPECT_FALSE(SayVictoryLine(9000, 12, cue, sizeof cue, name, sizeof name)) << "kind 12: none in a partial set";
  EXPECT_FALSE(SayVictoryLine(9001, 2, cue, sizeof cue, name, sizeof name)) << "no such unit";
}

// The hit and down states' voice questions: a hit stops a line below its
// priority and leaves one at it; the finishing pause reads the length of
// the unit's cue of a kind, 0 for a kind without a cue.
TEST_F(UnitVoices, HitsCutLesserLinesAndCuesGiveTheirLengths) {
  const BTL::HitDownVoiceHooks& h = BTL::GetHitDownVoiceHooks();
  ASSERT_NE(h.stopBelow, nullptr);
  ASSERT_NE(h.cueFrames, nullptr);
  for (int32_t priority : {1, 3}) {
    voice->Stop(9000);
    Say(unit, 0, priority);
    ASSERT_TRUE(entry->stream.IsActive()) << priority;
    h.stopBelow(unit, 3);
    EXPECT_EQ(entry->stream.IsActive(), priority == 3) << priority;
  }
  EXPECT_EQ(h.cueFrames(unit, 0), int32_t(GetVoiceLength("V_A_0201")));
  EXPECT_EQ(h.cueFrames(unit, 12), 0) << "kind 12: no cue in a partial set";
  EXPECT_EQ(h.cueFrames(nullptr, 0), 0);
}

}  // namespace
