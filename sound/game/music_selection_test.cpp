// Music selection: the defaults, a battle from the field through its six
// situations, "_CONTINUE", the defeat path, the setters and the locks, and
// the script music requests with their volume and fade rules.
#include "sound/game/music_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "sound/game/music_test_util.h"

using sound::game::test::MusicFixture;

namespace {

struct Selection : MusicFixture {
  void TearDown() override {
    SetSystemFlag(kFlagEventSkippable, 0);
    MusicFixture::TearDown();
  }
  static std::string Label() {
    char label[64];
    GetMusicLabel(label, sizeof label);
    return IsMusicPlaying() ? label : "(none)";
  }
  // Situation `s` with the values the battle flow passes.
  static void Situation(int32_t s, int32_t variant = 0, uint32_t flags = 0) {
    static constexpr int32_t kFade[] = {0, 30, 0, 24, 0, 24, 0};
    SelectBattleMusic(s, kFade[s], variant, flags);
  }
  static void AllDefault() {
    for (int32_t k = 0; k < kMusicSelectionSlots; ++k) EXPECT_STREQ(GetOverrideMusicLabel(k), "_DEFAULT") << k;
  }
};

TEST_F(Selection, DefaultsAtStart) {
  const char* want[] = {"MUS_B01_NOR_CAP1", "MUS_B09_BOS_LLBT", "MUS_B17_WIN01",
                        "MUS_B17_WIN02",    "_DEFAULT",         "MUS_B18_LOSE"};
  SetEncountMusicDefault(1, "X");
  SetEncountMusic(1, "Y");
  SelectBattleMusic(1, 0, 0, 0);
  ResetMusicSelection();
  for (int32_t k = 0; k < kMusicSelectionSlots; ++k) EXPECT_STREQ(GetDefaultMusicLabel(k), want[k]) << k;
  AllDefault();
  EXPECT_FALSE(IsMusicBattleLocked());
  EXPECT_FALSE(IsMusicDefeat());
}

TEST_F(Selection, ABattleFromTheFieldAndBack) {
  struct {
    int32_t variant;  // boss flag and victory index
    const char* battle;
    const char* victory;
  } cases[] = {
      {0, "MUS_B01_NOR_CAP1", "MUS_B17_WIN01"},
      {1, "MUS_B09_BOS_LLBT", "MUS_B17_WIN02"},
      {7, "MUS_B09_BOS_LLBT", "MUS_B17_WIN01"},  // victory index out of 0-1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
    const int32_t field = PlayerOf("MUS_FIELD");
    ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));
    Situation(1, c.variant);
    EXPECT_TRUE(IsMusicBattleLocked());
    EXPECT_EQ(GetMusicIndex(), 1);
    EXPECT_EQ(woStreamIsPaused(field), 1);
    Situation(2, c.variant);
    EXPECT_EQ(Label(), c.battle);
    Situation(3);
    EXPECT_EQ(Label(), "(none)");
    Situation(4, c.variant);
    EXPECT_EQ(Label(), c.victory);
    Situation(5);
    EXPECT_EQ(Label(), "(none)");
    Situation(6);
    EXPECT_EQ(GetMusicIndex(), 0);
    EXPECT_EQ(Label(), "MUS_FIELD");
    EXPECT_EQ(woStreamIsPaused(field), 0);
    EXPECT_FALSE(IsMusicBattleLocked());
    AllDefault();
    StopAllMusic(0);
    ASSERT_TRUE(MusicPlayersIdle());
  }
  SelectBattleMusic(0, 0, 0, 0);  // no such situation
  SelectBattleMusic(7, 0, 0, 0);
  EXPECT_EQ(Label(), "(none)");
}

TEST_F(Selection, ContinueCarriesTheFieldMusicThroughTheBattle) {
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
  const int32_t field = PlayerOf("MUS_FIELD");
  ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));
  SetEncountMusic(1, "_CONTINUE");
  SetEncountMusic(3, "_CONTINUE");
  SetEncountMusic(6, "_CONTINUE");
  for (int32_t s = 1; s <= 6; ++s) {
    Situation(s);
    EXPECT_EQ(Label(), "MUS_FIELD") << s;
    EXPECT_EQ(PlayerOf("MUS_FIELD"), field) << s;  // never restarted
    EXPECT_EQ(woStreamIsPaused(field), 0) << s;
  }
  EXPECT_EQ(GetMusicIndex(), 0);
  AllDefault();
}

TEST_F(Selection, VictoryMusicPlaysIntoTheFieldWithAfterBattleContinue) {
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
  SetEncountMusic(6, "_CONTINUE");
  Situation(1);
  Situation(2);
  Situation(3);  // override 2 is not "_CONTINUE": the battle music stops
  EXPECT_EQ(Label(), "(none)");
  Situation(4);
  Situation(5);
  EXPECT_EQ(Label(), "MUS_B17_WIN01");
  Situation(6);
  EXPECT_EQ(Label(), "MUS_B17_WIN01");
  // The field music went when the victory music carried over it.
  EXPECT_EQ(PlayerOf("MUS_FIELD"), -1);
}

TEST_F(Selection, ADefeatSkipsTheVictoryAndPlaysTheLoss) {
  struct {
    const char* lossOverride;
    const char* after;
  } cases[] = {{nullptr, "MUS_B18_LOSE"}, {"_NOMUSIC", "(none)"}, {"MUS_OTHER", "MUS_OTHER"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    SelectBattleMusic(3, 24, 0, 1);  // before the battle: no defeat
    EXPECT_FALSE(IsMusicDefeat());
    ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
    if (c.lossOverride) SetEncountMusic(5, c.lossOverride);
    Situation(1);
    Situation(2);
    Situation(3, 0, 1);
    EXPECT_TRUE(IsMusicDefeat());
    EXPECT_EQ(Label(), "(none)");
    Situation(4);
    Situation(5);
    EXPECT_EQ(Label(), "(none)");
    Situation(6);
    EXPECT_EQ(GetMusicIndex(), 0);
    EXPECT_EQ(Label(), c.after);
    EXPECT_FALSE(IsMusicDefeat());
    StopAllMusic(0);
    ASSERT_TRUE(MusicPlayersIdle());
  }
}

TEST_F(Selection, NoMusicAndAnotherAfterBattleLabel) {
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
  SetEncountMusic(1, "_NOMUSIC");
  SetEncountMusic(6, "MUS_OTHER");
  Situation(1);  // override 4 is not "_DEFAULT": the field music stops
  EXPECT_EQ(PlayerOf("MUS_FIELD"), -1);
  Situation(2);
  EXPECT_EQ(Label(), "(none)");
  Situation(3);
  Situation(4);
  Situation(5);
  Situation(6);
  EXPECT_EQ(Label(), "MUS_OTHER");
}

TEST_F(Selection, SettersByKindAndTheBattleLock) {
  struct {
    int32_t kind;
    int32_t defaultSlot;  // -1: none
    std::vector<int32_t> overrideSlots;
  } cases[] = {
      {0, -1, {}}, {1, 0, {0}}, {2, 1, {1}}, {3, 2, {2, 3}}, {4, 3, {}}, {5, 5, {5}}, {6, -1, {4}}, {7, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ResetMusicSelection();
    EXPECT_EQ(SetEncountMusicDefault(c.kind, "NEW_DEFAULT"), 1);
    EXPECT_EQ(SetEncountMusic(c.kind, "NEW_OVERRIDE"), 1);
    for (int32_t k = 0; k < kMusicSelectionSlots; ++k) {
      const bool over = std::find(c.overrideSlots.begin(), c.overrideSlots.end(), k) != c.overrideSlots.end();
      EXPECT_STREQ(GetOverrideMusicLabel(k), over ? "NEW_OVERRIDE" : "_DEFAULT") << k;
      if (k == c.defaultSlot)
        EXPECT_STREQ(GetDefaultMusicLabel(k), "NEW_DEFAULT");
      else
        EXPECT_STRNE(GetDefaultMusicLabel(k), "NEW_DEFAULT");
    }
  }
  // During a battle the overrides are frozen, the defaults are not.
  ResetMusicSelection();
  SelectBattleMusic(1, 30, 0, 0);
  SetEncountMusic(1, "LATE");
  SetEncountMusicDefault(1, "LATE_DEFAULT");
  EXPECT_STREQ(GetOverrideMusicLabel(0), "_DEFAULT");
  EXPECT_STREQ(GetDefaultMusicLabel(0), "LATE_DEFAULT");
  SelectBattleMusic(6, 0, 0, 0);
  SetEncountMusic(1, "AFTER");
  EXPECT_STREQ(GetOverrideMusicLabel(0), "AFTER");
  // A label longer than the slot is cut and stays terminated.
  const std::string longLabel(100, 'L');
  SetEncountMusicDefault(1, longLabel.c_str());
  EXPECT_EQ(std::string(GetDefaultMusicLabel(0)), longLabel.substr(0, kMusicLabelBytes - 1));
}

TEST_F(Selection, MusicRequestStopsPlaysOrChangesTheVolume) {
  EXPECT_EQ(MusicCommand("MUS_FIELD", 100, 0, 0), 1);
  EXPECT_EQ(Label(), "MUS_FIELD");
  EXPECT_EQ(GetMusicVolume(), 95.0f);
  EXPECT_EQ(MusicCommand("STOP", 100, 0, 0), 1);
  EXPECT_EQ(Label(), "(none)");
  MusicCommand("STOPX", 100, 0, 0);  // only begins with "STOP": a label
  EXPECT_EQ(Label(), "STOPX");
  MusicCommand("STOP MUSIC", 100, 0, 0);
  EXPECT_EQ(Label(), "(none)");
  EXPECT_EQ(MusicCommand(nullptr, 100, 0, 0), 1);
  ASSERT_TRUE(MusicPlayersIdle());

  // The fade-in flag stops the old piece with the request's fade; without
  // it the old piece fades over 100 ms. During an event skip "STOP" cuts.
  struct {
    int32_t fadeIn;
    int32_t fade;
    bool skip;
    bool oldFades;
  } cases[] = {{0, 0, false, true}, {1, 0, false, false}, {1, 300, false, true}, {1, 300, true, false}};
  for (const auto& c : cases) {
    SetSystemFlag(kFlagEventSkippable, c.skip ? 1 : 0);
    MusicCommand("MUS_FIELD", 100, 0, 0);
    const int32_t field = PlayerOf("MUS_FIELD");
    ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));  // a stream still opening stops at once
    MusicCommand("MUS_OTHER", 100, c.fade, c.fadeIn);
    EXPECT_EQ(GetStreamPlayerEntry(field)->fading, c.oldFades) << c.fadeIn << " " << c.fade << " " << c.skip;
    const int32_t other = PlayerOf("MUS_OTHER");
    ASSERT_TRUE(FramesUntil([&] { return Playing(other); }));
    MusicCommand("STOP", 100, 200, 0);
    EXPECT_EQ(GetStreamPlayerEntry(other)->fading, !c.skip);
    StopAllMusic(0);
    ASSERT_TRUE(MusicPlayersIdle());
  }
}

// Volume changes through the requests: 95 percent of the asked volume, the
// fade raised to a floor when below it, compared as unsigned (a negative
// fade is not raised).
TEST_F(Selection, VolumeRequestsRaiseShortFades) {
  EXPECT_EQ(MusicVolCommand(50, 0), 1);  // no music: nothing
  struct {
    bool vol;  // music_vol, else music
    int32_t fade;
    int blocksBefore;  // blocks mixed with the volume still on its way
    int blocksDone;    // blocks by which it has arrived
  } cases[] = {
      {false, 100, 80, 100},  // 500 ms = 94 blocks
      {false, -1, 0, 1},      // at once
      {true, 100, 50, 60},    // 300 ms = 56 blocks
      {true, -1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.vol) + " " + std::to_string(c.fade));
    StopAllMusic(0);
    ASSERT_TRUE(MusicPlayersIdle());
    MusicCommand("MUS_FIELD", 100, 0, 0);
    const int32_t field = PlayerOf("MUS_FIELD");
    ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));
    float start = 0, target = 0, now = 0;
    woStreamGetVolumeDb(field, &start);
    if (c.vol)
      MusicVolCommand(40, c.fade);
    else
      MusicCommand("MUS_FIELD", 40, c.fade, 0);
    EXPECT_EQ(GetMusicVolume(), 38.0f);
    for (int b = 0; b < c.blocksBefore; ++b) ASSERT_TRUE(Pump());
    woStreamGetVolumeDb(field, &now);
    for (int b = c.blocksBefore; b < c.blocksDone; ++b) ASSERT_TRUE(Pump());
    woStreamGetVolumeDb(field, &target);
    EXPECT_LT(target, start);
    if (c.blocksBefore > 0) {
      EXPECT_GT(now, target);  // still fading
    }
    for (int b = 0; b < 20; ++b) ASSERT_TRUE(Pump());
    float later = 0;
    woStreamGetVolumeDb(field, &later);
    EXPECT_FLOAT_EQ(later, target);  // arrived
  }
  // The same volume again changes nothing.
  MusicCommand("MUS_FIELD", 40, 5000, 0);
  EXPECT_EQ(GetMusicVolume(), 38.0f);
  SetBattleMusicVolume(20, 0);
  EXPECT_EQ(GetMusicVolume(), 20.0f);
}

// The return to the title stops the music with its fade and forgets the
// overrides and the battle lock.
TEST_F(Selection, ReturnToTitleStopsTheMusicAndResets) {
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
  const int32_t field = PlayerOf("MUS_FIELD");
  ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));
  SetEncountMusic(1, "MUS_OTHER");
  SelectBattleMusic(1, 30, 0, 0);
  size_t count = 0;
  const sound::game::SoundTaskStep* steps = sound::game::ReturnToTitleSteps(&count);
  for (size_t i = 0; i < count; ++i) {
    const std::string name = steps[i].name;
    if (name == "StopAllMusic" || name == "ResetMusicSelection") steps[i].run();
  }
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(GetMusicIndex(), 0);
  EXPECT_TRUE(GetStreamPlayerEntry(field)->fading);
  EXPECT_FALSE(IsMusicBattleLocked());
  AllDefault();
}

}  // namespace
