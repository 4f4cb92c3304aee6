// The units' voices: the cue label a voice kind gives for a unit's voice
// set, and the shared sound-effect banks kept while referenced.
#include "battle/unit/unit_voice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "battle/unit/unit_voice_action.h"
#include "battle/unit/unit_voice_test_support.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "sound/game/game_sound.h"
#include "sound/game/stream_channel.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack_test_util.h"
#include "tools/btl_pack_writer.h"

namespace {

// A BS record with the full-voice word, four alternate voice sets and the
// story values from which they apply.
struct Record {
  // The voice code reads this record by raw offset: the full-voice word at 104, four 8-byte name
  // pointers from 132 and four 4-byte story values from 164, where the pointers end (132 + 4 * 8).
  uint8_t bytes[240] = {};
  const char* names[4] = {"", "", "", ""};
  // Rewrites the whole record, so nothing of an earlier case stays behind. Slots without an
  // alternate get an empty name and story value 0, and a fifth alternate would be ignored.
  void Set(bool full, std::vector<std::pair<const char*, uint32_t>> alternates) {
    std::memset(bytes, 0, sizeof bytes);
    const uint32_t f = full ? 1 : 0;
    std::memcpy(bytes + 104, &f, 4);
    for (size_t i = 0; i < 4; ++i) {
      names[i] = i < alternates.size() ? alternates[i].first : "";
      const uint32_t from = i < alternates.size() ? alternates[i].second : 0;
      // The pointer itself is stored, not the text, so the names must outlive the record; the
      // tests pass string literals. Offset 132 is not a multiple of 8, hence the byte copy instead
      // of a pointer write.
      std::memcpy(bytes + 132 + 8 * i, &names[i], sizeof names[i]);
      std::memcpy(bytes + 164 + 4 * i, &from, 4);
    }
  }
};
// The hook lambdas in SetUp capture nothing and work on these globals, so a test changes what the
// voice code sees by assigning to them.
Record gRecord;
const char* gSet = "VB05";
std::set<std::string> gStreams;
int32_t gStory = 0;

std::vector<std::string> gLoads;
std::vector<int32_t> gUnloads;
// Bank ids a test declares finished or failed. Nothing fills these sets by itself, so a requested
// bank stays pending until the test inserts its id.
std::set<int32_t> gLoaded, gFailed;
int32_t gLanguage = 0;
std::set<std::string> gFiles;

// Runs a voice object of its own against hooks that answer from the globals and record bank loads
// and unloads, so no sound file or device is involved.
class UnitVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals outlive each fixture object, so every one is put back here; otherwise a test
    // would start with the streams or bank ids of the one before it.
    gRecord.Set(true, {});
    gSet = "VB05";
    gStreams.clear();
    gStory = 0;
    gLoads.clear();
    gUnloads.clear();
    gLoaded.clear();
    gFailed.clear();
    gLanguage = 0;
    gFiles.clear();
    BTL::UnitVoiceHooks h;
    // Unit 9000 is the only one with a voice set and a record; any other id gets null from both
    // hooks.
    h.voiceSetName = [](int32_t id) { return id == 9000 ? gSet : nullptr; };
    h.paramRecord = [](int32_t id) { return id == 9000 ? static_cast<const uint8_t*>(gRecord.bytes) : nullptr; };
    // A length of 0 stands for a label without a stream, which is how the label tests make a cue
    // unavailable.
    h.voiceLength = [](const char* label) { return gStreams.count(label) ? 100u : 0u; };
    h.audioLanguage = [] { return gLanguage; };
    h.fileExists = [](const char* path) { return gFiles.count(path) != 0; };
    h.loadBank = [](const char* path) {
      gLoads.push_back(path);
      // The size is taken after the push, so the first bank gets id 16 and the second 17. The bank
      // tests below rely on these numbers.
      return int32_t(15 + gLoads.size());
    };
    h.isBankLoaded = [](int32_t id) { return gLoaded.count(id) != 0; };
    h.isBankFailed = [](int32_t id) { return gFailed.count(id) != 0; };
    h.unloadBank = [](int32_t id) { gUnloads.push_back(id); };
    BTL::SetUnitVoiceHooks(h);
    // The game data hooks are shared by the whole program, so the current set is kept, only
    // storyValue is replaced, and TearDown puts the old set back.
    savedGameHooks = game::state::GetGameDataHooks();
    game::state::GameDataHooks g = savedGameHooks;
    g.storyValue = [] { return gStory; };
    game::state::SetGameDataHooks(g);
    voice.Init();
  }
  void TearDown() override {
    // Term runs while the recording hooks are still installed; they are taken away only
    // afterwards.
    voice.Term();
    BTL::SetUnitVoiceHooks({});
    game::state::SetGameDataHooks(savedGameHooks);
  }
  BTL::CBtlUnitVoice voice;
  game::state::GameDataHooks savedGameHooks;
};

// Each case offers just the one stream named in it, so a label built with any other set or number
// finds no stream and comes out empty. With kind 65 the stream VB05_0000 exists on purpose: a kind
// beyond the table must not fall back to a zero number.
TEST_F(UnitVoiceTest, CueLabelsOfTheVoiceSets) {
  struct Case {
    const char* name;
    const char* set;
    bool full;
    int32_t kind;
    std::vector<std::string> streams;
    std::string want;
  } cases[] = {
      {"a full set", "VB05", true, 12, {"VB05_0503"}, "VB05_0503"},
      {"the second number without a full set", "VB05", false, 27, {"VB05_0701"}, "VB05_0701"},
      {"no second number: none", "VB05", false, 12, {"VB05_0503"}, ""},
      {"no stream: none", "VB05", true, 12, {}, ""},
      {"VB01's kind 46", "VB01", true, 46, {"VB01_0803"}, "VB01_0803"},
      {"VB01's kind 47", "VB01", true, 47, {"VB01_0804"}, "VB01_0804"},
      {"another set's kind 46", "VB02", true, 46, {"VB02_0806"}, "VB02_0806"},
      {"VB17's kind 40", "VB17", true, 40, {"VB17_0719b"}, "VB17_0719b"},
      {"VB17's kind 41", "VB17", true, 41, {"VB17_0719c"}, "VB17_0719c"},
      {"VB17's kind 42", "VB17", true, 42, {"VB17_0719d"}, "VB17_0719d"},
      {"a kind past the table", "VB05", true, 65, {"VB05_0000"}, ""},
  };
  for (const Case& c : cases) {
    gSet = c.set;
    gRecord.Set(c.full, {});
    gStreams = std::set<std::string>(c.streams.begin(), c.streams.end());
    EXPECT_EQ(voice.BuildCueName(9000, c.kind), c.want) << c.name;
  }
  EXPECT_EQ(voice.BuildCueName(9001, 12), "") << "no unit";
  gRecord.Set(false, {});
  EXPECT_TRUE(voice.PlayVoice(9000, 12, 1, 0)) << "no label still counts as played";
}

// VB05 has no stream at first, so the alternates decide. At story value 399 the fourth needs 400,
// the third has no name, and VA02 with 200 is taken; at 400 VA04 applies, as the limit is
// inclusive. At 0 only the nameless slot is within its limit, which gives no label.
TEST_F(UnitVoiceTest, AlternatesFromTheLastToTheFirstByTheStoryValue) {
  gRecord.Set(true, {{"VA01", 100}, {"VA02", 200}, {"", 0}, {"VA04", 400}});
  gStreams = {"VA01_0201", "VA02_0201", "VA04_0201"};
  const struct {
    int32_t story;
    std::string want;
  } cases[] = {{0, ""}, {150, "VA01_0201"}, {399, "VA02_0201"}, {400, "VA04_0201"}};
  for (const auto& c : cases) {
    gStory = c.story;
    EXPECT_EQ(voice.BuildCueName(9000, 0), c.want) << c.story;
  }
  // The story value is still 400 here, so VA04 would match too, and the own set has to win over
  // it.
  gStreams.insert("VB05_0201");
  EXPECT_EQ(voice.BuildCueName(9000, 0), "VB05_0201") << "the own set first";
}

TEST_F(UnitVoiceTest, ASharedBankLoadsOnceAndGoesOneUpdateAfterItsLastUser) {
  voice.AddBankRef("EN01");
  voice.AddBankRef("EN01");
  EXPECT_FALSE(voice.AreBanksLoaded());
  voice.UpdateBanks();
  ASSERT_EQ(gLoads, (std::vector<std::string>{"snd/EN01.SE3"}));
  voice.UpdateBanks();
  EXPECT_EQ(gLoads.size(), 1u) << "requested once";
  // 16 is the id the load hook gave for EN01. The voice code notices the finished load in the next
  // UpdateBanks.
  gLoaded.insert(16);
  voice.UpdateBanks();
  EXPECT_TRUE(voice.AreBanksLoaded());
  voice.ReleaseBankRef("EN01");
  voice.UpdateBanks();
  EXPECT_TRUE(gUnloads.empty()) << "one user left";
  // The second release matches the second AddBankRef and brings the count to zero, but only
  // UpdateBanks unloads the bank and removes its list entry.
  voice.ReleaseBankRef("EN01");
  EXPECT_TRUE(gUnloads.empty()) << "unloaded by the next update";
  voice.UpdateBanks();
  EXPECT_EQ(gUnloads, (std::vector<int32_t>{16}));
  EXPECT_TRUE(voice.Banks().empty());
}

TEST_F(UnitVoiceTest, TheEnglishBankFirstAndAFailedBankIsDropped) {
  gLanguage = 1;
  // The existence check uses the path with the sim:/ prefix, while the load request goes out
  // without it. EN03 has no US_ file and falls back to its plain name.
  gFiles = {"sim:/snd/US_EN02.SE3"};
  voice.AddBankRef("EN02");
  voice.AddBankRef("EN03");
  voice.UpdateBanks();
  EXPECT_EQ(gLoads, (std::vector<std::string>{"snd/US_EN02.SE3", "snd/EN03.SE3"})) << "US_ only where it exists";
  // 17 is EN03, the second load. It is unloaded and dropped although its user never released it,
  // while EN02 (16) is still pending and stays listed.
  gFailed.insert(17);
  voice.UpdateBanks();
  EXPECT_EQ(gUnloads, (std::vector<int32_t>{17}));
  voice.UpdateBanks();
  ASSERT_EQ(voice.Banks().size(), 1u) << "the failed one is gone, not retried";
  EXPECT_EQ(gLoads.size(), 2u);
}

TEST_F(UnitVoiceTest, BankNamesThatCannotBeAPathLoadNothing) {
  // The names cover an empty one, a parent directory, both kinds of separator and one of 34
  // characters, which is too long.
  for (const char* bad : {"", "../X", "a/b", "a\\b", "0123456789012345678901234567890123"}) voice.AddBankRef(bad);
  voice.AddBankRef(nullptr);
  voice.UpdateBanks();
  EXPECT_TRUE(gLoads.empty());
  EXPECT_TRUE(voice.AreBanksLoaded()) << "an empty list counts as loaded";
}

TEST_F(UnitVoiceTest, EntriesAreBoundByUnitId) {
  EXPECT_EQ(voice.FindFreeEntry(), 0u);
  EXPECT_TRUE(voice.BindEntry(0, 9000));
  EXPECT_TRUE(voice.BindEntry(1, 9001));
  // Index 32 is past the end of the table, so the bind is refused and 9002 gets no entry.
  EXPECT_FALSE(voice.BindEntry(32, 9002));
  EXPECT_EQ(voice.FindEntry(9001), 1u);
  EXPECT_EQ(voice.FindFreeEntry(), 2u);
  voice.SetPriority(9001, 3);
  EXPECT_EQ(voice.GetPriority(9001), 3);
  // An id without an entry reads as priority 0, whereas FindEntry reports it with the
  // kUnitSoundNoEntry marker.
  EXPECT_EQ(voice.GetPriority(9005), 0);
  EXPECT_EQ(voice.FindEntry(9005), kUnitSoundNoEntry);
}

// Lines played on the unit root's voices over a voice pack: the priority
// that may cut a playing line and the volume while a voice action runs.
class UnitVoiceLineTest : public unit_test::UnitVoiceFixture {
 protected:
  UnitVoiceLineTest() : UnitVoiceFixture({"L0", "L1", "L2", "L3"}) {}
  // Selects a voice-action entry that waits 50 frames.
  static void SelectWaitingEntry() {
    namespace va = BTL::va;
    // Builds a one-entry table in memory: a header and two commands, the first with code 0 and the
    // second with code 7 and value 50. The wait keeps the entry selected while the test plays its
    // lines.
    tools::BtlRec r(va::kCommands + 2 * va::kCommandSize);
    r.I32(va::kEntryId, 1).Text(12, "E1").I32(va::kCommandCount, 2);
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t at = va::kCommands + va::kCommandSize * i;
      r.I32(at + va::kCode, i == 0 ? 0 : 7).I32(at + va::kValue, i == 0 ? 0 : 50).Text(at + va::kLabel, "");
      for (uint32_t k = 0; k < 9; ++k) r.Text(at + va::kModelNames + 8 * k, "");
    }
    // Static, so the bytes stay alive after this function returns and the loaded table does not
    // depend on a dead local.
    static tools::Bytes member;
    member = tools::WriteBtlMember({{"START", tools::WriteBtlSet("Z5BTVA  ", tools::BtlShape::kStrings, {r})}});
    ASSERT_TRUE(BTL::CKz5BtlFileVA::Load(member.data(), member.size()));
    BTL::CBtlUnitVoiceAction* action = BTL::GetUnitVoiceAction();
    action->SetPhase(1);
    action->SelectEntry(1);
    ASSERT_TRUE(action->IsReady());
  }
};

TEST_F(UnitVoiceLineTest, ALowerPriorityDoesNotCutThePlayingLine) {
  const uint32_t fixed = kUnitSoundFixedVolume;
  ASSERT_TRUE(voice->PlayLabel(9000, "L0", 3, fixed));
  // A refused line returns false and leaves both the playing stream and its stored priority alone;
  // only a priority equal to or above the current one gets through.
  EXPECT_FALSE(voice->PlayLabel(9000, "L1", 1, fixed)) << "priority 1 under a priority-3 line";
  EXPECT_STREQ(entry->stream.GetLabel(), "L0");
  EXPECT_EQ(voice->GetPriority(9000), 3) << "the refused line leaves the priority";
  ASSERT_TRUE(voice->PlayLabel(9000, "L2", 3, fixed)) << "an equal priority replaces it";
  EXPECT_STREQ(entry->stream.GetLabel(), "L2");
  ASSERT_TRUE(voice->PlayLabel(9000, "L3", 5, fixed));
  EXPECT_EQ(voice->GetPriority(9000), 5);
}

// The victory and the escape silence every unit at once.
TEST_F(UnitVoiceLineTest, StopAllUnitVoicesSilencesEveryTrack) {
  const uint32_t fixed = kUnitSoundFixedVolume;
  ASSERT_TRUE(BTL::AssignUnitVoiceTrack(9001));
  // The entry can be looked up only after the track is assigned, since FindEntry gives the
  // no-entry marker for an unknown unit.
  UnitSoundEntry* second = &voice->Table().entries[voice->FindEntry(9001)];
  ASSERT_TRUE(voice->PlayLabel(9000, "L0", 3, fixed));
  ASSERT_TRUE(voice->PlayLabel(9001, "L1", 3, fixed));
  // Both streams are checked as active first, so that the silence after the stop proves something.
  ASSERT_TRUE(entry->stream.IsActive());
  ASSERT_TRUE(second->stream.IsActive());
  BTL::StopAllUnitVoices();
  EXPECT_FALSE(entry->stream.IsActive());
  EXPECT_FALSE(second->stream.IsActive());
}

TEST_F(UnitVoiceLineTest, EightyPercentAtPriorityTwoOrLessWhileAnEntryIsSelected) {
  const uint32_t fixed = kUnitSoundFixedVolume;
  ASSERT_TRUE(voice->PlayLabel(9000, "L0", 1, fixed));
  EXPECT_EQ(entry->stream.GetVolume(), 100.0f) << "no entry selected";
  SelectWaitingEntry();
  const struct {
    int16_t priority;
    float volume;
  } cases[] = {{1, 80.0f}, {2, 80.0f}, {3, 100.0f}, {4, 100.0f}};
  for (const auto& c : cases) {
    voice->StopAll();
    ASSERT_TRUE(voice->PlayLabel(9000, "L1", c.priority, fixed)) << c.priority;
    EXPECT_EQ(entry->stream.GetVolume(), c.volume) << c.priority;
  }
  BTL::GetUnitVoiceAction()->Reset();
  // The last case left a line of priority 4 playing, which would refuse this one of priority 2.
  voice->StopAll();
  ASSERT_TRUE(voice->PlayLabel(9000, "L2", 2, fixed));
  EXPECT_EQ(entry->stream.GetVolume(), 100.0f) << "the selection is over";
}

// A line above priority 2 moves the unit's face while it plays, except for
// the two characters without a talking face; any line of priority 1 or more
// keeps the unit from chattering over it.
TEST_F(UnitVoiceLineTest, ALongLineMovesTheFaceAndSilencesTheChatter) {
  InitCharaSystem();
  BTL::CBtlMainState state;
  BTL::SetBtlMainState(&state);
  state.SetBattleState(3);
  std::vector<std::unique_ptr<BTL::CBtlUnitBase>> units;
  const struct {
    int32_t chara;
    int16_t priority;  // 0: no line
    bool talkingFace, talking;
  } cases[] = {{100, 3, true, true},   {100, 5, true, true}, {100, 2, false, true}, {100, 1, false, true},
               {100, 0, false, false}, {7, 3, false, true},  {535, 4, false, true}};
  for (const auto& c : cases) {
    // The registry is emptied before the units it refers to are destroyed.
    BTL::ClearUnitRegistry();
    units.clear();
    voice->StopAll();
    BTL::CBtlUnitBase* u = unit_test::AddFightingUnit(&units, 9000, 1, c.chara);
    CharaHandle h = 0;
    ASSERT_TRUE(CreateChara(&h, 9000));
    u->SetCharaHandle(h);
    if (c.priority > 0) {
      ASSERT_TRUE(voice->PlayLabel(9000, "L0", c.priority, kUnitSoundFixedVolume));
      // The reader thread fills the stream while blocks are mixed.
      ASSERT_TRUE(WaitFor([&] {
        if (!Pump()) return false;
        ReapStreamChannels();
        SoundFrameUpdate();
        voice->Update();
        return voice->IsTrackPlaying(9000);
      })) << "the line starts";
    }
    // Cleared so that a motion found afterwards can only come from StepFaceMotion. Character 100
    // at priority 2 leaves it empty yet still counts as talking, and at priority 3 it becomes
    // TALK_S1.
    GetCharaObject(&h)->modelSet->pendingMotion[0] = '\0';
    BTL::StepFaceMotion(*u);
    EXPECT_EQ(std::string(GetCharaObject(&h)->modelSet->pendingMotion), c.talkingFace ? "TALK_S1" : "")
        << c.chara << " " << c.priority;
    EXPECT_EQ(u->IsTalking(), c.talking) << c.chara << " " << c.priority;
  }
  BTL::ClearUnitRegistry();
  // The main state is a local of this test, so the global pointer to it must be cleared before it
  // goes out of scope.
  BTL::SetBtlMainState(nullptr);
  InitCharaPool();
}

}  // namespace
