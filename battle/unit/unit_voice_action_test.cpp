// The unit voice actions: the phases and their sets, the choice of an entry
// by its header's conditions, the commands run a little each frame, the
// notifications with their block timers, and entries that do not hold
// together.
#include "battle/unit/unit_voice_action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "tools/btl_pack_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;
namespace va = BTL::va;

// A command: its code, value, second value, flags and label, and any other
// field by offset.
struct Cmd {
  // A zero condition field means no test: the all-zero header of the "no conditions" case passes.
  // The keys of fields are byte offsets inside one command, and the keys of models are character
  // numbers from 1.
  int32_t code = 0, value = 0, value2 = 0, flags = 0;
  std::string label;
  std::map<uint32_t, int32_t> fields;
  std::map<uint32_t, std::string> models;
  // Returns the command itself so that conditions chain. On a temporary such as C(0).Set(...) the
  // reference lives only to the end of the full expression, so callers copy the result or use it
  // at once.
  Cmd& Set(uint32_t at, int32_t v) {
    fields[at] = v;
    return *this;
  }
};
// The argument order differs from the struct's: label comes third and flags fourth, and the second
// value has no argument here.
Cmd C(int32_t code, int32_t value = 0, std::string label = "", int32_t flags = 0) {
  Cmd c;
  c.code = code;
  c.value = value;
  c.label = std::move(label);
  c.flags = flags;
  return c;
}

// Lays out one VA record: the head of 60 bytes, then 152 bytes for each command, so an entry of
// two commands takes 364 bytes and an empty list gives a head with a command count of 0.
BtlRec Entry(int32_t id, const std::vector<Cmd>& cmds, std::vector<int32_t> placement = {}) {
  BtlRec r(va::kCommands + va::kCommandSize * uint32_t(cmds.size()));
  r.I32(va::kEntryId, id).Text(12, "E" + std::to_string(id)).I32(va::kCommandCount, int32_t(cmds.size()));
  // The nine placements fill offsets 20 to 55. Without the cap a tenth would land on offset 56,
  // the command count written just before.
  for (size_t i = 0; i < placement.size() && i < 9; ++i) r.I32(va::kPlacement + 4 * uint32_t(i), placement[i]);
  for (size_t i = 0; i < cmds.size(); ++i) {
    // The base of command i inside the record: 60 for the header command, 212 for the next. The
    // command field offsets are relative to it.
    const uint32_t at = va::kCommands + va::kCommandSize * uint32_t(i);
    const Cmd& c = cmds[i];
    r.I32(at + va::kCode, c.code).I32(at + va::kValue, c.value).I32(at + va::kValue2, c.value2);
    r.I32(at + va::kFlags, c.flags).Text(at + va::kLabel, c.label);
    // Slot k belongs to character k + 1, so the name of character 1 sits at command offset 28.
    // Nine slots of 8 bytes end at 100, where the arte type begins; a character without a name
    // gets an empty text.
    for (uint32_t k = 0; k < 9; ++k) {
      auto m = c.models.find(k + 1);
      r.Text(at + va::kModelNames + 8 * k, m == c.models.end() ? "" : m->second);
    }
    // Written last, so a Set on an offset that was also filled above takes precedence.
    for (const auto& [off, v] : c.fields) r.I32(at + off, v);
  }
  return r;
}

// The static list outlives every fixture, so the bytes of a loaded table stay in memory while
// later tests load their own.
std::vector<tools::Bytes>& Keep() {
  static std::vector<tools::Bytes> keep;
  return keep;
}
// An empty list leaves its set out of the table altogether, rather than writing a set without
// entries. The ASSERT at the end returns only from this helper; the calling test goes on after a
// failed load.
void LoadVa(const std::vector<BtlRec>& start, const std::vector<BtlRec>& middle, const std::vector<BtlRec>& end) {
  std::vector<tools::BtlSet> sets;
  if (!start.empty()) sets.push_back({"START", tools::WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, start)});
  if (!middle.empty()) sets.push_back({"MIDDLE", tools::WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, middle)});
  if (!end.empty()) sets.push_back({"END", tools::WriteBtlSet("Z5BTVA  ", BtlShape::kStrings, end)});
  // Stored before the load, so that the pointer given to Load belongs to the kept bytes and not to
  // a temporary.
  Keep().push_back(tools::WriteBtlMember(sets));
  ASSERT_TRUE(BTL::CKz5BtlFileVA::Load(Keep().back().data(), Keep().back().size()));
}

// What the game hooks answer: the story progress and the list of flag bits that are set. As
// globals they can be read by lambdas without a capture, and SetUp clears them so that no test
// sees another's values.
int32_t gStory = 0;
std::vector<int32_t> gFlags;

// Sets up a battle with two party members, model 9000 as character 1 and 9001 as character 2, and
// a voice action that stands alone without a unit root. Tests bind a phase, raise events and tick
// by hand; spoken lines arrive through the subtitle callback in said_. Hooks, parameter words and
// the main state are global, so SetUp and TearDown put them back around each test.
class VoiceActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gStory = 0;
    gFlags.clear();
    game::state::GameDataHooks g;
    g.storyValue = [] { return gStory; };
    game::state::SetGameDataHooks(g);
    BTL::BtlStateHooks s;
    s.getGameFlag = [](int32_t bit) { return std::find(gFlags.begin(), gFlags.end(), bit) != gFlags.end(); };
    BTL::SetBtlStateHooks(s);
    BTL::SetParamWord(BTL::bp::kEncounterCount, 0);
    BTL::SetParamWord(BTL::bp::kFormation, 0);
    // The global state now points at a member of this fixture, so TearDown has to set it to null
    // before the fixture goes away.
    BTL::SetBtlMainState(&state_);
    a_ = units_.Add(9000, 1, 1);
    b_ = units_.Add(9001, 1, 2);
    // Records a line as character and label, for example "1:VA_A", and drops the entry name. The
    // captured fixture outlives the callback, since action_ is one of its members.
    action_.SetSubtitleCallback([this](const char*, int32_t chara, const char* label) {
      said_.push_back(std::to_string(chara) + ":" + label);
    });
  }
  void TearDown() override {
    BTL::SetBtlMainState(nullptr);
    BTL::SetBtlStateHooks({});
    game::state::SetGameDataHooks({});
    BTL::SetParamWord(BTL::bp::kEncounterCount, 0);
    // Bit 7 lives in the shared game data and one test sets it; left on, it would silence the
    // once-only lines of entry 7 in a later victory test.
    GetGameData().SetResultVoiceFlag(7, false);
  }
  // Picks in the phase a few times; the ids chosen.
  std::vector<int32_t> Picks(int32_t phase, int n = 8) {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) {
      // A full reset in each round, so no selection from the round before can make Update return
      // 0. Several rounds are needed because a single pick could match the expected id even with
      // more than one candidate.
      action_.SetPhase(phase);
      out.push_back(action_.Update());
    }
    return out;
  }
  // Whether a lone command with these fields passes now (its model names
  // point at the command's strings, as the table's fix-up leaves them).
  bool Passes(const Cmd& c) {
    std::vector<uint8_t> cmd(va::kCommandSize);
    // Copies bytes to raw offsets, the same layout that TestConditions reads.
    auto put = [&](uint32_t at, const void* v, size_t n) { std::memcpy(cmd.data() + at, v, n); };
    for (const auto& [off, v] : c.fields) put(off, &v, 4);
    put(va::kFlags, &c.flags, 4);
    for (const auto& [chara, name] : c.models) {
      // The slot takes the address of the string itself. The command c stays alive through the
      // call, so the address is still valid when TestConditions follows it.
      const char* p = name.c_str();
      put(va::kModelNames + 8 * uint32_t(chara - 1), &p, sizeof p);
    }
    return action_.TestConditions(nullptr, cmd.data());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) action_.Tick();
  }

  unit_test::Units units_;
  BTL::CBtlUnitChara* a_ = nullptr;
  BTL::CBtlUnitChara* b_ = nullptr;
  BTL::CBtlMainState state_;
  BTL::CBtlUnitVoiceAction action_;
  std::vector<std::string> said_;
};

TEST_F(VoiceActionTest, EachPhaseBindsItsSetAndStartsAfresh) {
  // The 50-frame wait keeps each entry running after its first tick; without it the entry would
  // run off its last command and the selection would be gone before the checks.
  LoadVa({Entry(1, {C(0), C(7, 50)})}, {Entry(2, {C(0), C(7, 50)})}, {Entry(3, {C(0), C(7, 50)})});
  const struct { int32_t phase, own; } phases[] = {{1, 1}, {2, 2}, {3, 3}};
  for (const auto& p : phases) {
    action_.SetPhase(p.phase);
    EXPECT_EQ(action_.GetPhase(), p.phase);
    for (int32_t id = 1; id <= 3; ++id) EXPECT_EQ(action_.GetEntry(id) != nullptr, id == p.own) << p.phase << id;
    EXPECT_EQ(action_.Update(), p.own);
    action_.SelectEntry(p.own);
    action_.Tick();
    ASSERT_TRUE(action_.IsReady()) << "waiting on its frame count";
    EXPECT_EQ(action_.Update(), 0) << "nothing is picked while one runs";
  }
  action_.NotifyHit(1);
  ASSERT_TRUE(Passes(C(0).Set(va::kEvent, 6).Set(va::kEventChara, 1)));
  action_.SetPhase(2);
  EXPECT_FALSE(action_.IsReady()) << "a new phase drops the selection";
  EXPECT_FALSE(Passes(C(0).Set(va::kEvent, 6).Set(va::kEventChara, 1))) << "and the events";
  // Phase 4 has no set name, so nothing stays bound: entry 2, found a moment ago in phase 2, is no
  // longer reachable.
  action_.SetPhase(4);
  EXPECT_EQ(action_.GetEntry(2), nullptr) << "no set for other phases";
  EXPECT_EQ(action_.Update(), 0);
}

TEST_F(VoiceActionTest, IsReadyOnlyWithACompleteSelection) {
  LoadVa({Entry(1, {C(0), C(7, 50)}), Entry(2, {})}, {}, {});
  action_.SetPhase(1);
  action_.SelectEntry(1);
  EXPECT_TRUE(action_.IsReady());
  EXPECT_EQ(action_.GetSelectedId(), 1);
  // Entry 1 is still selected here, so this shows that a failed selection drops the old one
  // instead of keeping it.
  action_.SelectEntry(5);
  EXPECT_FALSE(action_.IsReady()) << "an id without an entry clears the selection";
  action_.SelectEntry(2);
  EXPECT_FALSE(action_.IsReady()) << "an entry without commands is not a selection";
  action_.SelectEntry(1);
  action_.Reset();
  EXPECT_FALSE(action_.IsReady());
  action_.SelectEntry(0);
  EXPECT_FALSE(action_.IsReady());
  EXPECT_EQ(Picks(1), std::vector<int32_t>(8, 1)) << "the entry without commands is never chosen";
}

TEST_F(VoiceActionTest, TheHeaderDecidesWhetherAnEntryIsChosen) {
  // The shared scene for all cases: two chosen groups in neighbouring words 4 bytes apart,
  // progress 500, flag 77 set, character 2 as the finisher and result pose 2. Each header then
  // changes one condition against it.
  BTL::SetParamWord(BTL::bp::kEncounterCount, 2);
  BTL::SetParamWord(BTL::bp::kChosenGroups, 300);
  BTL::SetParamWord(BTL::bp::kChosenGroups + 4, 1428);
  gStory = 500;
  gFlags = {77};
  a_->GetStatus()->SetModelName("BOK_A");
  state_.SetFinisher(9001);
  state_.SetResultPose(2);
  struct Case {
    const char* name;
    int32_t phase;
    Cmd header;
    bool chosen;
  };
  auto H = [] { return C(0); };
  // Some rules the rows pin down: the progress range includes its upper end, as 100 to 500 passes
  // at 500; equal ends such as 900 and 900 switch the test off. Character c is mask bit c - 1, so
  // 0x2 is character 2. The finisher mask counts only in the victory: 0x1 fails in phase 3 but
  // passes in phase 2. A situation or event of unknown kind fails rather than being ignored.
  const Case cases[] = {
      {"no conditions", 2, H(), true},
      {"a chosen group", 2, H().Set(va::kGroup, 300), true},
      {"another group", 2, H().Set(va::kGroup, 301), false},
      {"always by chance", 2, H().Set(va::kPercent, 100), true},
      {"never by chance", 2, H().Set(va::kPercent, -1), false},
      {"inside the progress range", 2, H().Set(va::kProgressMin, 100).Set(va::kProgressMax, 500), true},
      {"outside the progress range", 2, H().Set(va::kProgressMin, 501).Set(va::kProgressMax, 900), false},
      {"an empty range is no test", 2, H().Set(va::kProgressMin, 900).Set(va::kProgressMax, 900), true},
      {"a set flag", 2, H().Set(va::kGameFlag, 77), true},
      {"a clear flag", 2, H().Set(va::kGameFlag, 78), false},
      {"party 1 and 2 up", 2, H().Set(va::kPartyMask, 0x3), true},
      {"character 3 absent", 2, H().Set(va::kPartyMask, 0x4), false},
      {"the finisher's character", 3, H().Set(va::kFinisherMask, 0x2), true},
      {"another finisher", 3, H().Set(va::kFinisherMask, 0x1), false},
      {"the finisher mask outside the victory", 2, H().Set(va::kFinisherMask, 0x1), true},
      {"the result pose", 3, H().Set(va::kResultPose, 2), true},
      {"another result pose", 3, H().Set(va::kResultPose, 3), false},
      {"a result pose above 3", 3, H().Set(va::kResultPose, 4), false},
      {"not long into the fight", 2, H().Set(va::kBattleTime, 60), false},
      {"the start before a time", 1, H().Set(va::kBattleTime, 60), true},
      {"an unknown situation", 2, H().Set(va::kSituation, 7), false},
      {"a situation of many enemies", 2, H().Set(va::kSituation, 3), false},
      {"an event that has not come", 2, H().Set(va::kEvent, 6).Set(va::kEventChara, 1), false},
      {"an unknown event", 2, H().Set(va::kEvent, 2), false},
      {"flag bit 3 in a listed battle", 2, C(0, 0, "", va::kFlagNotListedGroups), false},
      {"flag bit 2 without a mystic arte", 2, C(0, 0, "", va::kFlagNoMystic), true},
  };
  for (const Case& c : cases) {
    // With one entry in the set, Update can only answer 4 or 0, so the result shows the header's
    // verdict directly. The entry goes into the set of the case's phase and the other two sets are
    // left out.
    const std::vector<BtlRec> set = {Entry(4, {c.header, C(7, 50)})};
    LoadVa(c.phase == 1 ? set : std::vector<BtlRec>{}, c.phase == 2 ? set : std::vector<BtlRec>{},
           c.phase == 3 ? set : std::vector<BtlRec>{});
    // Has to follow the load, because SetPhase is what binds the set.
    action_.SetPhase(c.phase);
    EXPECT_EQ(action_.Update(), c.chosen ? 4 : 0) << c.name;
  }
  // The model each named character must wear, and a character down.
  Cmd model = C(0).Set(va::kPartyMask, 0x1);
  model.models[1] = "BOK_A";
  EXPECT_TRUE(Passes(model));
  model.models[1] = "BOK_B";
  EXPECT_FALSE(Passes(model));
  // The unit stays registered, so the mask asks for a member who is up, not merely present. The
  // checks below use no party mask and are not touched by this.
  a_->GetStatus()->SetHp(0);
  EXPECT_FALSE(Passes(C(0).Set(va::kPartyMask, 0x1))) << "a down member";
  state_.SetMysticCharaNo(9000);
  EXPECT_FALSE(Passes(C(0, 0, "", va::kFlagNoMystic)));
  state_.SetBattleTime(90);
  action_.SetPhase(2);
  EXPECT_TRUE(Passes(C(0).Set(va::kBattleTime, 60))) << "the middle after a time";
}

TEST_F(VoiceActionTest, PartySizeAndExclusiveEntries) {
  const Cmd solo = C(0, 0, "", va::kFlagPartyOfOne);
  LoadVa(
      {},
      {Entry(1, {C(0), C(7, 50)}), Entry(2, {C(0, 0, "", va::kFlagExclusive), C(7, 50)}), Entry(3, {C(0), C(7, 50)})},
      {Entry(1, {C(0), C(7, 50)}), Entry(2, {solo, C(7, 50)})});
  // Entries 1 and 3 pass their conditions as well; the exclusive flag on entry 2 is what pushes
  // them out of the candidates.
  EXPECT_EQ(Picks(2), std::vector<int32_t>(8, 2)) << "an exclusive entry is the only candidate";
  EXPECT_EQ(action_.GetCandidateCount(), 1);
  // The registry is emptied before the second unit leaves units_, so it never refers to a removed
  // unit. Only the first is registered again, and b_ must not be used from here on.
  BTL::ClearUnitRegistry();
  units_.units.pop_back();
  BTL::RegisterUnitChara(a_);
  EXPECT_EQ(Picks(3), std::vector<int32_t>(8, 2)) << "alone, only an entry allowed with a party of one";
}

TEST_F(VoiceActionTest, CommandsRunALittleEachFrame) {
  // A line, a three-frame wait, a line for character 2, the end, a line
  // never reached.
  LoadVa({}, {Entry(1, {C(0), C(1, 1, "VA_A"), C(7, 3), C(1, 2, "VA_B"), C(14), C(1, 1, "VA_C")})}, {});
  action_.SetPhase(2);
  action_.SelectEntry(1);
  action_.Tick();
  EXPECT_EQ(said_, std::vector<std::string>{"1:VA_A"}) << "up to the wait in the first frame";
  // Ticks two and three. A wait of 3 started in the first tick holds these back as well, and the
  // fourth tick goes past it.
  Frames(2);
  EXPECT_EQ(said_.size(), 1u) << "the wait still runs";
  action_.Tick();
  EXPECT_EQ(said_, (std::vector<std::string>{"1:VA_A", "2:VA_B"}));
  EXPECT_FALSE(action_.IsReady()) << "the end ends the selection";
  Frames(5);
  EXPECT_EQ(said_.size(), 2u);
}

TEST_F(VoiceActionTest, JumpsAndRandomBranches) {
  LoadVa({},
         {
             Entry(1, {C(0), C(8, 5), C(1, 1, "SKIPPED"), C(9, 4), C(1, 1, "WRONG LABEL"), C(9, 5), C(1, 1, "JUMPED"),
                       C(14)}),
             // The last branch value 1 leaves only branch 2.
             Entry(2, {C(0), C(15, 1), C(10), C(11, 1), C(1, 1, "ONE"), C(8, 9), C(11, 2), C(1, 1, "TWO"), C(8, 9),
                       C(12), C(9, 9), C(1, 2, "AFTER"), C(14)}),
             // No candidate: on at the end of the list.
             Entry(3, {C(0), C(15, 1), C(10), C(11, 1), C(1, 1, "ONE"), C(12), C(1, 2, "NONE"), C(14)}),
         },
         {});
  // In entry 1 the jump to label 5 passes over label 4. In entry 2, code 15 stores 1 as the last
  // branch, so option 1 drops out, option 2 speaks and its jump to label 9 leads to "AFTER". In
  // entry 3 the sole option is the excluded one, so the run goes on behind the list's end, code
  // 12.
  const struct {
    int32_t id;
    std::vector<std::string> said;
  } cases[] = {{1, {"1:JUMPED"}}, {2, {"1:TWO", "2:AFTER"}}, {3, {"2:NONE"}}};
  for (const auto& c : cases) {
    said_.clear();
    action_.SetPhase(2);
    action_.SelectEntry(c.id);
    Frames(2);
    EXPECT_EQ(said_, c.said) << c.id;
    EXPECT_FALSE(action_.IsReady()) << c.id;
  }
}

TEST_F(VoiceActionTest, TheLastBranchValueOutlivesItsEntryUntilAReset) {
  LoadVa({},
         {Entry(1, {C(0), C(15, 2), C(14)}),
          Entry(2, {C(0), C(10), C(11, 2), C(1, 1, "TWO"), C(14), C(12), C(1, 1, "NONE"), C(14)})},
         {});
  // Bound once, outside the loop: a SetPhase per run would clear the last branch value whose
  // survival is under test.
  action_.SetPhase(2);
  const struct {
    bool reset;
    const char* said;
  } runs[] = {{false, "1:NONE"}, {true, "1:TWO"}};
  for (const auto& r : runs) {
    said_.clear();
    action_.SelectEntry(1);
    action_.Tick();
    ASSERT_FALSE(action_.IsReady());
    // Entry 1 has just stored 2, which bars the only option of entry 2 and leads to "NONE". The
    // reset clears that value, so the option is open again and "TWO" is spoken.
    if (r.reset) action_.Reset();
    action_.SelectEntry(2);
    action_.Tick();
    EXPECT_EQ(said_, std::vector<std::string>{r.said}) << r.reset;
  }
}

TEST_F(VoiceActionTest, EntriesThatDoNotHoldTogetherEndCleanly) {
  LoadVa({},
         {
             // An unknown code is passed over.
             Entry(1, {C(0), C(99), C(-3), C(1, 1, "AFTER UNKNOWN"), C(14)}),
             // A jump without its label ends the entry.
             Entry(2, {C(0), C(8, 5), C(1, 1, "NOT SAID"), C(9, 6)}),
             // A branch with no candidate and no end of list ends it.
             Entry(3, {C(0), C(10), C(1, 1, "NOT SAID")}),
             // Running off the last command ends it; a motion label
             // without a number is passed over.
             Entry(4, {C(0), C(3, 1, "NOT_A_MOTION"), C(1, 1, "LAST")}),
         },
         {});
  const struct {
    int32_t id;
    std::vector<std::string> said;
  } cases[] = {{1, {"1:AFTER UNKNOWN"}}, {2, {}}, {3, {}}, {4, {"1:LAST"}}};
  for (const auto& c : cases) {
    said_.clear();
    action_.SetPhase(2);
    action_.SelectEntry(c.id);
    // One tick is enough, since no entry here waits; passing over an unknown code does not cost a
    // frame either.
    action_.Tick();
    EXPECT_EQ(said_, c.said) << c.id;
    EXPECT_FALSE(action_.IsReady()) << c.id;
  }
}

TEST_F(VoiceActionTest, CommandsFlaggedOnceRunOncePerPhase) {
  LoadVa({}, {Entry(7, {C(0), C(1, 1, "ONCE", va::kFlagOnce), C(1, 2, "ALWAYS"), C(14)})},
         {Entry(7, {C(0), C(1, 1, "ONCE", va::kFlagOnce), C(1, 2, "ALWAYS"), C(14)})});
  action_.SetPhase(2);
  // Selecting the entry again without a SetPhase keeps the list of used commands, so the second
  // round speaks just the unflagged line.
  for (int i = 0; i < 2; ++i) {
    action_.SelectEntry(7);
    action_.Tick();
  }
  EXPECT_EQ(said_, (std::vector<std::string>{"1:ONCE", "2:ALWAYS", "2:ALWAYS"}));
  said_.clear();
  // The same phase number again is still a full reset.
  action_.SetPhase(2);
  action_.SelectEntry(7);
  action_.Tick();
  EXPECT_EQ(said_, (std::vector<std::string>{"1:ONCE", "2:ALWAYS"})) << "a new phase forgets what ran";
  // In the victory, an entry whose result-voice bit is set skips them.
  said_.clear();
  // The bit number is the entry id, 7. The SetPhase below empties the used list, so the missing
  // "ONCE" line comes from this bit alone.
  GetGameData().SetResultVoiceFlag(7, true);
  action_.SetPhase(3);
  action_.SelectEntry(7);
  action_.Tick();
  EXPECT_EQ(said_, std::vector<std::string>{"2:ALWAYS"});
}

TEST_F(VoiceActionTest, NotificationsAreSeenOnceAndBlockTheirKind) {
  auto event = [this](int32_t kind, int32_t c) { return Passes(C(0).Set(va::kEvent, kind).Set(va::kEventChara, c)); };
  // Heavy hit: seen by the next choice, gone after the tick; another in
  // the next 600 frames is ignored.
  action_.NotifyHit(2);
  // Testing an event does not consume it; the tick does, so several commands can see it in the
  // same frame.
  EXPECT_TRUE(event(6, 2));
  EXPECT_FALSE(event(6, 1));
  action_.Tick();
  EXPECT_FALSE(event(6, 2));
  // The block belongs to the kind of event, not to the character: the hit on character 2 also
  // holds back one on character 1.
  action_.NotifyHit(1);
  EXPECT_FALSE(event(6, 1)) << "blocked";
  // With the tick above this makes 600 frames, exactly the length of the block.
  Frames(599);
  action_.NotifyHit(1);
  EXPECT_TRUE(event(6, 1));
  // Outside 1-9. The per-character arrays have ten slots, so 10 would lie past their end and 0 is
  // a slot no character uses.
  action_.NotifyHit(10);
  action_.NotifyHit(0);
  // The thresholds.
  const struct {
    // Low HP (event 11) needs a fall from 20 or more to below 20 but above 0: 20 to 19 counts, 20
    // to 0 and 50 to 20 do not. Low TP (event 4) needs a fall from 10 or more to below 10, with 0
    // included: 19 to 5 and 20 to 0 count, while 9 to 5 started too low.
    int32_t before, after;
    bool hp, tp;
  } rates[] = {{20, 19, true, false}, {19, 5, false, true}, {20, 0, false, true},
               {10, 9, false, true},  {9, 5, false, false}, {50, 20, false, false}};
  for (const auto& r : rates) {
    // Clears the events and their block timers; otherwise the block from one row would swallow the
    // notification of the next.
    action_.SetPhase(2);
    action_.Notify(3, r.before, r.after);
    action_.NotifyLowTp(3, r.before, r.after);
    EXPECT_EQ(event(11, 3), r.hp) << r.before << " " << r.after;
    EXPECT_EQ(event(4, 3), r.tp) << r.before << " " << r.after;
  }
  // Party down, state change, enemy defeated.
  action_.SetPhase(2);
  action_.NotifyPartyDown(4);
  action_.NotifyStateChange(5);
  action_.NotifyEnemyDefeated(6);
  // A fallen party member is kept as one flag for the whole party, so this kind is asked with
  // character 0, while the other two are kept per character.
  EXPECT_TRUE(event(5, 0));
  EXPECT_TRUE(event(9, 5));
  EXPECT_TRUE(event(10, 6));
  EXPECT_FALSE(event(10, 5));
}

TEST_F(VoiceActionTest, FourItemUsesMakeAnEventAndAFifthIsIgnored) {
  auto event = [this](int32_t c) { return Passes(C(0).Set(va::kEvent, 1).Set(va::kEventChara, c)); };
  for (int i = 0; i < 3; ++i) {
    action_.NotifyItemUse(2);
    EXPECT_FALSE(event(2)) << i;
    // One frame short of the 900-frame window. Each use starts the window anew, so the four uses
    // may lie 2697 frames apart in all.
    Frames(899);
  }
  action_.NotifyItemUse(2);
  EXPECT_TRUE(event(2)) << "the fourth within 900 frames of the last";
  EXPECT_FALSE(event(3));
  action_.Tick();
  EXPECT_FALSE(event(2)) << "seen once";
  Frames(470);
  action_.NotifyItemUse(2);
  EXPECT_FALSE(event(2)) << "a fifth is ignored for 480 frames";
  // 1 + 470 + 9 gives the 480 frames of the block. The count survives the event and the window is
  // still open, so a single further use is enough for the next event.
  Frames(9);
  action_.NotifyItemUse(2);
  EXPECT_TRUE(event(2)) << "and counts once they have passed";
  // A window that runs out starts the count again.
  action_.SetPhase(2);
  action_.NotifyItemUse(2);
  Frames(900);
  // These three would make four with the use before the pause; since its window ran out they count
  // as three.
  for (int i = 0; i < 3; ++i) action_.NotifyItemUse(2);
  EXPECT_FALSE(event(2));
}

TEST_F(VoiceActionTest, TenUsesOfAnArteInARowMakeARepeatEvent) {
  std::vector<BtlRec> artes;
  // Pairs of arte id and kind. NotifyArteRepeat gets only the id, so the table has to be loaded
  // for the kind to be known; artes 10 and 11 count, and arte 12 has a kind beyond the range.
  const int32_t kinds[][2] = {{10, 2}, {11, 5}, {12, 12}};
  for (const auto& k : kinds)
    artes.push_back(BtlRec(392).U32(8, uint32_t(k[0])).I32(36, k[1]).Text(12, "").Text(20, ""));
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes)));
  auto event = [this] { return Passes(C(0).Set(va::kEvent, 7).Set(va::kEventChara, 1)); };
  for (int i = 0; i < 9; ++i) action_.NotifyArteRepeat(1, 10);
  action_.NotifyArteRepeat(1, 11);
  // Nineteen uses so far but only nine in a row, as arte 11 broke the first run; the next one is
  // the tenth.
  for (int i = 0; i < 9; ++i) action_.NotifyArteRepeat(1, 10);
  EXPECT_FALSE(event()) << "another arte between restarts the count";
  action_.NotifyArteRepeat(1, 10);
  EXPECT_TRUE(event());
  action_.Tick();
  EXPECT_FALSE(event()) << "cleared with its arte after the tick";
  Frames(300);
  for (int i = 0; i < 9; ++i) action_.NotifyArteRepeat(1, 10);
  action_.NotifyArteRepeat(1, 12);  // a kind outside 1-11 clears the count
  action_.NotifyArteRepeat(1, 10);
  EXPECT_FALSE(event());
}

TEST_F(VoiceActionTest, VictoryLinesAskForTheirVoiceBanks) {
  // The scheduler has to exist before the root is created.
  BTL::EnsureTestScheduler();
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  ASSERT_NE(root, nullptr);
  // The root's own instance, because the bank references are kept in the root's voices. Inside
  // this test the plain name va means this object, not the namespace.
  BTL::CBtlUnitVoiceAction& va = root->GetVoiceAction();
  const std::vector<BtlRec> lines = {
      Entry(5, {C(0), C(1, 1, "VB02_1701"), C(3, 1, "BTL_500"), C(1, 2, "VB05"), C(1, 2, "")}),
      Entry(134, {C(0), C(1, 1, "VB09_0001")})};
  // The same entries in the middle and the victory set, so the phase is the only difference
  // between the two PrepareBanks(5) calls.
  LoadVa({}, lines, lines);
  auto banks = [root] {
    std::vector<std::string> out;
    for (const auto& b : root->GetVoices().Banks()) out.push_back(b.name);
    return out;
  };
  va.SetPhase(2);
  va.PrepareBanks(5);
  EXPECT_TRUE(banks().empty()) << "only in the victory";
  va.SetPhase(3);
  // Entry 134 comes before entry 5, while the list is still empty, so that any bank it asked for
  // would show.
  va.PrepareBanks(134);
  EXPECT_TRUE(banks().empty()) << "entry 134 asks for none";
  va.PrepareBanks(5);
  // "VB02_1701" is cut to "VB02_17", and "VB05" is shorter than seven characters and stays whole.
  // The motion label "BTL_500" and the empty label add nothing.
  EXPECT_EQ(banks(), (std::vector<std::string>{"VB02_17", "VB05"})) << "the first seven characters of each line";
  // The test owns the root. A failed EXPECT does not leave the function, so this line is still
  // reached.
  delete root;
}

}  // namespace
