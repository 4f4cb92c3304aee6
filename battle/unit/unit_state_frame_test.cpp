// The unit's state frame: the request bits taken in the state's priority
// order, the transition checks, chatter, the pads and the state records.
#include "battle/unit/unit_state_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/pad.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitBase;
namespace req = BTL::req;

// The seventeen single request bits from 1 to 0x10000, the same ones the case table of the first
// test covers. They serve both as a full request list and as the one pending bit of a step.
constexpr uint32_t kAllBits[] = {1,   2,    4,    8,    16,   32,     64,     128,    256,
                                 512, 1024, 2048, 4096, 8192, 0x4000, 0x8000, 0x10000};

// Units made as the unit root makes them (Setup), filed on their side and
// entered into a state; the battle is fighting unless a test says not.
struct FrameTest : ::testing::Test {
  BTL::CBtlMainState state;
  std::vector<std::unique_ptr<CBtlUnitBase>> units;
  std::vector<int32_t> voices;
  // The voice hook is a lambda without captures, so it reaches the running fixture through this
  // pointer. The constructor sets it before any cue can arrive.
  static inline FrameTest* current = nullptr;

  FrameTest() {
    BTL::EnsureTestScheduler();
    current = this;
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::UnitCharaHooks h;
    h.playVoice = [](BTL::CBtlUnitChara*, int32_t cue, int32_t) { current->voices.push_back(cue); };
    BTL::SetUnitCharaHooks(h);
    BTL::SetUnitFrameHooks({});
    BTL::SetBtlMainState(&state);
    // Battle state 3 is the one in which the down check and the chatter run, so tests of other
    // behaviour change it themselves.
    state.SetBattleState(3);
    EXPECT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({})));
  }
  // The main state pointer and the hooks are global and would outlive the fixture. They are reset
  // here so that the next test does not reach this fixture's state or voice list.
  ~FrameTest() override {
    BTL::ClearUnitRegistry();
    units.clear();
    BTL::SetBtlMainState(nullptr);
    BTL::SetUnitCharaHooks({});
    BTL::SetUnitFrameHooks({});
    current = nullptr;
  }
  // The default chara 300 suits tests of plain states. Those that need a party member or a learner
  // of artes pass chara 1, the number used for the party entry and the arte rows.
  CBtlUnitBase* Add(int32_t id, int32_t side, int32_t s = 1, int32_t chara = 300) {
    CBtlUnitBase* u = unit_test::AddFightingUnit(&units, id, side, chara);
    Enter(u, s);
    return u;
  }
  // Into state s through one update whose requests are all blocked.
  static void Enter(CBtlUnitBase* u, int32_t s) { ASSERT_TRUE(unit_test::EnterState(u, s)); }
  // One state update with these request bits pending (bit 1 as PreUpdate
  // sets it); the state the unit is in afterwards.
  static int32_t Step(CBtlUnitBase* u, uint32_t bits) {
    // Update runs alone here, without PreUpdate or PostUpdate, so the stand bit has to be added by
    // hand and cooldowns do not count down between steps. The word is overwritten, so bits left by
    // an earlier step have no effect.
    u->SetRequestWord(bits | req::kStand);
    u->Update();
    return u->GetStateIndex();
  }
};

// State and action are separate numberings: bit 16 leads to state 5 with action 2. The list holds
// just the bit under test, so priority between bits plays no part, and each case starts again from
// state 11.
TEST_F(FrameTest, EveryRequestBitLeadsToItsStateAndActionNumber) {
  const struct {
    uint32_t bit;
    int32_t state, action;
  } cases[] = {{1, 1, 1},      {2, 2, 7},      {4, 3, 8},        {8, 4, 32},       {16, 5, 2},       {32, 7, 4},
               {64, 8, 5},     {128, 9, 6},    {256, 12, 10},    {512, 14, 23},    {1024, 21, 19},   {2048, 24, 25},
               {4096, 25, 30}, {8192, 28, 34}, {0x4000, 29, 35}, {0x8000, 10, 38}, {0x10000, 15, 24}};
  CBtlUnitBase* u = Add(9000, 1, 11);
  unit_test::GiveSkill(u->GetStatus(), 31);
  u->GetStatus()->Recompute(true, true);
  for (const auto& c : cases) {
    Enter(u, 11);
    u->ClearRequestList();
    u->AddRequest(c.bit);
    u->SetRequestWord(c.bit);
    EXPECT_TRUE(u->ApplyRequest()) << c.bit;
    u->Update();  // the request takes effect at the end of the update
    EXPECT_EQ(u->GetStateIndex(), c.state) << c.bit;
    EXPECT_EQ(u->GetActionState(), c.action) << c.bit;
    EXPECT_EQ(BTL::RequestBitState(c.bit), c.state);
  }
  // 0x20000 is the next bit above the highest known one and has no state, which the lookup reports
  // as -1.
  EXPECT_EQ(BTL::RequestBitState(0x20000), -1);
}

// Both bits are pending, but 16 (jump) stands before 2 (walk) in the request list of state 1, so
// the result is state 5 and not 2. The order of the bits' values does not decide it.
TEST_F(FrameTest, StandingWithWalkAndJumpJumpsAndWalkingFallsBackToStand) {
  CBtlUnitBase* u = Add(9000, 1, 1);
  EXPECT_EQ(Step(u, req::kWalk | req::kJump), 5);
  Enter(u, 2);
  EXPECT_EQ(Step(u, 0), 1);  // only the always-pending bit 1
  Enter(u, 2);
  EXPECT_EQ(Step(u, req::kWalk), 2);  // re-entered while walking
}

TEST_F(FrameTest, PreUpdateSetsBitOneEveryFrameAndPostUpdateClearsTheWord) {
  CBtlUnitBase* u = Add(9000, 1, 1);
  for (int i = 0; i < 3; ++i) {
    u->PreUpdate();
    EXPECT_EQ(u->GetRequestWord() & req::kStand, req::kStand);
    // The extra run bit shows that PostUpdate empties the whole word and not just the bit
    // PreUpdate set.
    u->SetRequestBits(req::kRun);
    u->PostUpdate();
    EXPECT_EQ(u->GetRequestWord(), 0u);
  }
}

// At 0 HP the request list still holds all seventeen bits, so a refusal can't come from the list.
// The four accepted bits 1, 1024, 8192 and 0x8000 lead to states 1, 21, 28 and 10.
TEST_F(FrameTest, IncapacitatedUnitTakesOnlyFourBits) {
  state.SetBattleState(0);  // no down check
  CBtlUnitBase* u = Add(9000, 1, 1);
  u->GetStatus()->SetHp(0);
  for (uint32_t bit : kAllBits) {
    u->ClearRequestList();
    for (uint32_t b : kAllBits) u->AddRequest(b);
    u->SetRequestWord(bit);
    const bool taken = bit == 1 || bit == 1024 || bit == 8192 || bit == 0x8000;
    EXPECT_EQ(u->ApplyRequest(), taken) << bit;
    u->RequestStateByIndex(1);  // drop what was requested
  }
}

// The limit itself is refused: at 1000.0 the jump fails and the pending walk bit is taken instead,
// giving state 2, while 999.9 still jumps to state 5. A refused bit therefore lets the next one in
// the list have its turn.
TEST_F(FrameTest, JumpRefusedFromHeight1000) {
  const struct {
    float height;
    int32_t state;
  } cases[] = {{1000.0f, 2}, {1200.0f, 2}, {999.9f, 5}};
  for (const auto& c : cases) {
    // Every case starts with a fresh unit, so height and state from the case before can't carry
    // over and id 9000 can be used again.
    units.clear();
    BTL::ClearUnitRegistry();
    CBtlUnitBase* u = Add(9000, 1, 1);
    u->SetPosition({0, c.height, 0});
    EXPECT_EQ(Step(u, req::kJump | req::kWalk), c.state) << c.height;
  }
}

// The unit has 0 HP while the battle is fighting, yet the pending hold wins and leads to state 28
// instead of the down state 26. Bit 8192 is not in the request list of state 1, so it is taken
// apart from that list.
TEST_F(FrameTest, HoldAtOriginComesBeforeTheDownCheck) {
  CBtlUnitBase* u = Add(9000, 1, 1);
  u->GetStatus()->SetHp(0);
  EXPECT_EQ(Step(u, req::kHoldOrigin), 28);
  EXPECT_EQ(u->GetActionState(), 34);
}

// State 26 needs 0 HP, a battle state that allows it (3 and 6 do, 0 does not) and either down mode
// 1 or the supported byte. Down mode 2 does not count, and {1, 1, 0, 1} shows that battle state 0
// keeps the unit standing even with both set.
TEST_F(FrameTest, DownNeedsDownModeOneOrSupport) {
  const struct {
    int32_t downMode;
    uint8_t supported;
    int32_t battleState;
    int32_t state;
  } cases[] = {{1, 0, 3, 26}, {0, 1, 3, 26}, {0, 0, 3, 1}, {2, 0, 6, 1}, {1, 0, 6, 26}, {1, 1, 0, 1}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    state.SetBattleState(c.battleState);
    CBtlUnitBase* u = Add(9000, 1, 1);
    u->GetStatus()->SetHp(0);
    u->SetDownMode(c.downMode);
    u->SetSupported(c.supported);
    EXPECT_EQ(Step(u, 0), c.state) << c.downMode << " " << int(c.supported) << " " << c.battleState;
  }
}

TEST_F(FrameTest, MysticSuspensionKeepsStandAndHitAndStopsApproaches) {
  CBtlUnitBase* other = Add(9001, 2, 1);
  state.SetMysticSuspendAct(true);
  // The suspension is a flag plus the performer's unit id. The id is what exempts the performer,
  // so the last check can have it jump while the other unit is held.
  state.SetMysticCharaNo(other->GetUnitId());
  CBtlUnitBase* u = Add(9000, 1, 1);
  EXPECT_EQ(Step(u, req::kJump | req::kWalk), 1);
  EXPECT_EQ(Step(u, req::kHit | req::kJump), 21);
  // States 14 and 15 are left for state 1 even with an arte request pending.
  for (int32_t s : {14, 15}) {
    Enter(u, s);
    EXPECT_EQ(Step(u, req::kArte), 1) << s;
  }
  // The performer itself is not suspended.
  EXPECT_EQ(Step(other, req::kJump), 5);
}

// Just the stand bit is pending, so the new state comes from the status alone. Ailments and guard
// bits are separate words: each row sets one of them and leaves the other at 0.
TEST_F(FrameTest, IncapacitatingHoldsSendAStandingUnitToTheirStates) {
  const struct {
    uint32_t ailment, guard;
    int32_t state;
  } cases[] = {{8, 0, 36}, {0, 0x400000, 30}, {0, 0x400, 32}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    CBtlUnitBase* u = Add(9000, 1, 1);
    u->GetStatus()->AddBattleAilments(c.ailment);
    u->GetStatus()->SetGuardBits(c.guard);
    u->SetParam145(1);
    EXPECT_EQ(Step(u, 0), c.state);
    EXPECT_EQ(u->GetParam145(), 0);  // levitation off
  }
}

TEST_F(FrameTest, OverLimitPendingByteChoosesItsArte) {
  // Special artes (kind 4), usable once learned: the first of each pair is
  // in the unit's list only when learned, the second always is.
  std::vector<tools::ArtsRow> rows;
  for (int32_t id : {1667, 668, 1668, 1121}) {
    tools::ArtsRow r;
    r.id = id;
    r.kind = 4;
    r.learners = {1};
    rows.push_back(r);
  }
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  // The status records learn from the same table.
  const game::state::StatusHooks saved = game::state::GetStatusHooks();
  // The hooks are global and the fixture does not reset them, so the old set is copied and put
  // back on the last line. The EXPECT checks in between do not leave the function, so that line is
  // reached after a failed check too.
  game::state::StatusHooks hooks = saved;
  hooks.artsById = unit_test::ArtsFromMaTable;
  game::state::SetStatusHooks(hooks);
  const struct {
    uint8_t supported;
    bool listed;
    int32_t arte;
  } cases[] = {{1, true, 1667}, {1, false, 668}, {0, true, 1668}, {0, false, 1121}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    // The arte can't be used without an opponent, as the last part of the test shows, so one is
    // needed for the queueing to happen.
    Add(9001, 2, 1);  // an opponent
    CBtlUnitBase* u = Add(9000, 1, 1, 1);
    u->SetSupported(c.supported);
    for (int32_t id : {668, 1121}) u->GetStatus()->LearnArts(id, false);
    // When listed is set, the preferred arte of the pair is learned as well and must win over the
    // fallback. Otherwise c.arte is one of the two fallbacks learned above.
    if (c.listed) u->GetStatus()->LearnArts(c.arte, false);
    u->LearnMagicArts();
    u->SetParam26(1);
    u->SetParam109(1);
    EXPECT_EQ(Step(u, 0), 14) << c.arte;
    EXPECT_EQ(u->GetQueuedArte(), c.arte);
    // Queueing the arte uses up the pending byte, so it is not chosen again on the next frame.
    EXPECT_EQ(u->GetParam109(), 0);
  }
  // While the arte may not be used the byte stays for a later frame.
  units.clear();
  BTL::ClearUnitRegistry();
  CBtlUnitBase* u = Add(9000, 1, 1, 1);  // no opponent left
  u->LearnMagicArts();
  u->SetParam26(1);
  u->SetParam109(1);
  EXPECT_EQ(Step(u, 0), 1);
  EXPECT_EQ(u->GetParam109(), 1);
  game::state::SetStatusHooks(saved);
}

TEST_F(FrameTest, ChatterCuesAndCooldowns) {
  CBtlUnitBase* u = Add(9000, 1, 1);
  Add(9001, 1, 1);
  Add(9002, 2, 1);
  int32_t played = 0;
  for (int i = 0; i < 200; ++i) {
    voices.clear();
    u->Book().eventByte[0] = 1;
    u->Book().eventTimer[0] = 10;
    // Step does not count cooldowns down, so the 480 or more frames set by one round would silence
    // the next if this were not reset.
    u->SetVoiceCooldown(3, 0);
    Step(u, 0);
    EXPECT_EQ(u->Book().eventByte[0], 0);
    // The cooldown is checked outside the test for a played voice: it starts even when the roll
    // leaves the unit silent.
    EXPECT_GE(u->GetVoiceCooldown(3), 480);
    EXPECT_LT(u->GetVoiceCooldown(3), 720);
    if (!voices.empty()) {
      EXPECT_EQ(voices, std::vector<int32_t>{31});
      ++played;
    }
  }
  // At 70 in 100, about 140 of the 200 rounds speak. With a standard deviation near 6.5, both
  // bounds lie about six deviations away, so chance alone hardly fails the test.
  EXPECT_GT(played, 100);  // 70 in 100
  EXPECT_LT(played, 180);
  // Low HP speaks only from battle frame 300 on.
  u->GetStatus()->SetHp(20);
  // 299 is the last frame that refuses the line. Cooldown 6 is the evidence: it stays at 0 when
  // the line is not tried and jumps to 1200 or more at frame 300.
  state.SetFrame(299);
  u->SetVoiceCooldown(6, 0);
  Step(u, 0);
  EXPECT_EQ(u->GetVoiceCooldown(6), 0);
  state.SetFrame(300);
  Step(u, 0);
  EXPECT_GE(u->GetVoiceCooldown(6), 1200);
  EXPECT_LT(u->GetVoiceCooldown(6), 1800);
  // Outside battle state 3 nothing is said.
  state.SetBattleState(4);
  u->SetVoiceCooldown(6, 0);
  Step(u, 0);
  EXPECT_EQ(u->GetVoiceCooldown(6), 0);
}

TEST_F(FrameTest, ConfusedPadRotatesButtonsAndSwapsDirections) {
  // Static because the hook lambda has no captures. The loop below switches it between two
  // UpdatePads calls.
  static bool dpad = false;
  BTL::UnitFrameHooks h;
  h.slotPad = [](int32_t) { return 1; };
  h.dpadMovement = [] { return dpad; };
  BTL::SetUnitFrameHooks(h);
  GetGameData().PartyIn(1);
  GetGameData().SetPartyOrder(0, 1);
  CBtlUnitBase* u = Add(9000, 1, 1, 1);
  ASSERT_EQ(u->GetPadPlayer(), 1);
  CConfigData* config = CConfigData::Get();
  config->ResetKeyAssign();
  // For each logical button, the two arrays below name the key assignment entry it reads. Logical
  // button 7 reads entry 1 normally and entry 0 when confused; button 6 reads entry 3 in both, so
  // it alone keeps its place.
  const int32_t logical[8] = {6, 7, 8, 9, 10, 11, 13, 14};
  const int32_t normal[8] = {3, 1, 2, 0, 5, 7, 4, 6};
  const int32_t confused[8] = {3, 0, 1, 7, 4, 6, 2, 5};
  // The second pass uses the same unit, so the direction swap of the first pass must be undone by
  // UpdatePads, not merely added to.
  for (bool d : {true, false}) {
    dpad = d;
    u->UpdatePads();
    for (int32_t block = 0; block < 4; ++block) {
      const BTL::CPad::Assignment* n = u->GetNormalPad().GetAssignment(block);
      const BTL::CPad::Assignment* c = u->GetConfusedPad().GetAssignment(block);
      // An entry naming no pad button keeps the logical button.
      const auto physical = [&](int32_t entry, int32_t button) {
        const int32_t found = BTL::FindButtonIndex(config->GetKeyAssign(1, entry));
        return found >= 0 ? found : button;
      };
      for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(n->button[logical[i]], physical(normal[i], logical[i]));
        EXPECT_EQ(c->button[logical[i]], physical(confused[i], logical[i]));
      }
      // Directions swap in pairs: buttons 2 with 3 and 4 with 5, sticks 16 with 17 and 18 with 19,
      // analog 0 with 1 and 2 with 3. Just the set used for movement is swapped: the buttons when
      // dpad is true, otherwise the sticks and analog axes. The normal pad keeps its directions.
      const int32_t dButtons[4] = {3, 2, 5, 4}, sticks[4] = {17, 16, 19, 18}, analog[4] = {1, 0, 3, 2};
      for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c->button[2 + i], d ? dButtons[i] : 2 + i);
        EXPECT_EQ(c->button[16 + i], d ? 16 + i : sticks[i]);
        EXPECT_EQ(c->analog[i], d ? i : analog[i]);
        EXPECT_EQ(n->button[2 + i], 2 + i);
        EXPECT_EQ(n->analog[i], i);
      }
    }
  }
}

// The state records forward to the unit's three operations of state s.
struct Recorder : CBtlUnitBase {
  std::vector<int32_t> calls;  // 1000 x kind + s
  // The overrides do not call the base class, so no state logic can request a change of its own
  // and disturb the recorded order. Kind 1 is enter, 2 update and 3 exit, so 2005 is an update in
  // state 5.
  void StateEnter(int32_t s) override { calls.push_back(1000 + s); }
  void StateUpdate(int32_t s) override { calls.push_back(2000 + s); }
  void StateExit(int32_t s) override { calls.push_back(3000 + s); }
};

TEST_F(FrameTest, StateRecordsForwardToTheirOwnSlots) {
  auto r = std::make_unique<Recorder>();
  r->Setup();
  r->Update();  // enters state 0
  for (int32_t s = 0; s < CBtlUnitBase::kStates; ++s) {
    r->calls.clear();
    const int32_t prev = r->GetStateIndex();
    r->RequestStateByIndex(s);
    r->Update();
    // A request made before Update lets the old state update once more, then exits it and enters
    // the new one: going from 4 to 5 records 2004, 3004, 1005. For s = 0 the unit is already in
    // state 0, and the request still exits and enters it again.
    EXPECT_EQ(r->calls, (std::vector<int32_t>{2000 + prev, 3000 + prev, 1000 + s}));
    EXPECT_TRUE(r->IsStateByIndex(s));
  }
}

TEST_F(FrameTest, EnterStoresTheActionNumberAndRequestList) {
  CBtlUnitBase* u = Add(9000, 1, 1);
  for (int32_t s = 1; s < CBtlUnitBase::kStates; ++s) {
    Enter(u, s);
    EXPECT_EQ(u->GetActionState(), BTL::UnitStateAction(s)) << s;
    EXPECT_TRUE(BTL::IsUnitActionNumber(u->GetActionState()));
  }
  Enter(u, 1);
  // The order is the priority, highest first. Bit 1 is absent although PreUpdate sets it every
  // frame, so a standing unit does not re-enter its own state through this list; 2048, 8192 and
  // 0x8000 are absent too.
  EXPECT_EQ(u->GetRequestList(),
            (std::vector<uint32_t>{0x4000, 1024, 16, 256, 64, 128, 32, 2, 4, 0x10000, 8, 512, 4096}));
  // The down state takes no request from a list, so pending bits alone do not lead out of it that
  // way.
  Enter(u, 26);
  EXPECT_TRUE(u->GetRequestList().empty());
  for (int32_t n : {17, 31, 33}) EXPECT_FALSE(BTL::IsUnitActionNumber(n));
}

}  // namespace
