// The pad-driven unit under a scripted pad: sticks to walk and run, the
// held jump, air jumps, target taps and holds, steps, attack slots,
// over-limit levels, taunts, target selection with its cursor, panels and
// sounds, and the pad player's rules.
#include "battle/unit/unit_pad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "testsupport/scripted_input.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnit;
namespace req = BTL::req;

// Labels the playSe hook received, in order. The hooks are plain function pointers, so their
// lambdas can capture nothing and have to record into variables at file level instead of fixture
// members.
std::vector<std::string> gSounds;
// One pending mouse click. The hook hands it out once and turns it off, so a later query in the
// same test reports no click until the test arms it again.
struct Click {
  bool on = false;
  int32_t x = 0, y = 0;
} gClick;
// What the menu hooks answer. The fixture does not reset these two, unlike the records of sounds,
// highlights and clicks, so a test that depends on a value sets it first.
int32_t gChoice = 0, gPage = 0;
std::vector<int32_t> gHighlights;

// A fighting battle under a main root, the party 1, 2, 3 in slots 0-2 with
// a pad on slot 0 only, analog movement, and the scripted pad.
struct PadTest : ::testing::Test {
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  testsupport::ScriptedInput pad;
  // Owns the units. The pointers Add returns are borrowed and stay valid until the destructor
  // clears this vector.
  std::vector<std::unique_ptr<CBtlUnit>> units;

  PadTest() {
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    // The mode word is global, and its bit 0x40 takes the pad player from every unit, so it starts
    // at 0 here and is put back in the destructor.
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::SetUnitCharaHooks({});
    BTL::UnitFrameHooks f;
    f.slotPad = [](int32_t slot) { return slot == 0 ? 0 : -1; };
    BTL::SetUnitFrameHooks(f);
    BTL::PadUnitHooks p;
    p.playSe = [](const char* label) { gSounds.push_back(label); };
    // Writes the position even when no click is pending; only the return value says whether it
    // counts.
    p.mouseClick = [](int32_t* x, int32_t* y) {
      *x = gClick.x;
      *y = gClick.y;
      return std::exchange(gClick.on, false);
    };
    // The panels stand side by side, 100 wide, from y 600 to 700: slot 2 covers x 200 to 300.
    // Every slot asked for gets a rectangle, slot 3 included, although the party fills only slots
    // 0-2.
    p.partyPanelRect = [](int32_t slot, RECT* r) {
      *r = RECT{100 * slot, 600, 100 * slot + 100, 700};
      return true;
    };
    p.menuChoice = [] { return gChoice; };
    p.menuPage = [] { return gPage; };
    p.highlightPanel = [](int32_t slot) { gHighlights.push_back(slot); };
    // cameraYaw stays unset, so the stick is not turned by a camera and pushing forward gives the
    // move direction (0, 1) that the walking test expects.
    BTL::SetPadUnitHooks(p);
    gSounds.clear();
    gHighlights.clear();
    gClick = {};
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    main->State().SetBattleState(3);
    CConfigData::Get()->SetButtonType(false);
    // An empty skill set is loaded, so a unit has only the skills a test gives it.
    EXPECT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({})));
    CGameData& g = GetGameData();
    // The game data is global: taking characters 1-9 out first leaves exactly 1, 2 and 3 in the
    // party, whatever an earlier test did.
    for (int32_t c = 1; c <= 9; ++c) g.PartyOut(c);
    for (int32_t c = 1; c <= 3; ++c) {
      g.PartyIn(c);
      g.SetPartyOrder(c - 1, c);
      g.SetControlMode(c - 1, 0);
    }
  }
  ~PadTest() override {
    // The registry is emptied before the units are destroyed, so it does not outlast them with
    // entries for dead units.
    BTL::ClearUnitRegistry();
    units.clear();
    BTL::SetBtlMainRoot(nullptr);
    BTL::SetUnitFrameHooks({});
    BTL::SetPadUnitHooks({});
    BTL::SetParamWord(BTL::bp::kMode, 0);
    // Control changes this flag during a selection, and it is global, so it must not carry over
    // into the next test.
    SetSystemFlag(35, 0);
  }

  // A unit of `side` and character `chara` at x on the ground (its screen
  // x the same), in state s.
  CBtlUnit* Add(int32_t id, int32_t side, int32_t chara, float x = 0.0f, int32_t s = 1) {
    CBtlUnit* u = unit_test::AddFightingUnit(&units, id, side, chara);
    u->SetPosition({x, 0.0f, 0.0f});
    // The guard steps compare left and right on screen, so the screen x follows the world x.
    u->SetScreenPosition({x, 0.0f, 0.0f});
    // Entering the state resets the pad. Plan input after Add or Enter; anything planned earlier
    // is lost.
    Enter(u, s);
    return u;
  }
  // Into state s with nothing on the pad.
  void Enter(CBtlUnit* u, int32_t s) {
    pad.Reset();
    ASSERT_TRUE(unit_test::EnterState(u, s));
  }
  // One frame: the pad moves on, the unit's state updates with bit 1
  // pending; the request word it leaves.
  uint32_t Frame(CBtlUnit* u) {
    // The pad moves before the unit updates, so the first Frame after a reset reads frame 0 of the
    // plans.
    pad.Next();
    u->SetRequestWord(req::kStand);
    u->Update();
    return u->GetRequestWord();
  }
};

TEST_F(PadTest, StickLengthWalksRunsAndKeepsRunning) {
  CBtlUnit* u = Add(9000, 1, 1);
  struct Case {
    const char* what;
    // The value of state counter 0 on entry, the frames already walked. A stick at 0.75 breaks
    // into a run after 7 of them and keeps walking after 8.
    int32_t state, walked;
    float stick;
    uint32_t want;
  } cases[] = {
      {"0.34 stands", 1, 0, 0.34f, 0},
      {"0.35 walks", 1, 0, 0.35f, req::kWalk},
      {"0.74 walks", 1, 0, 0.74f, req::kWalk},
      {"0.75 runs", 1, 0, 0.75f, req::kRun},
      {"0.75 after 7 walked frames runs", 2, 7, 0.75f, req::kRun},
      {"0.75 after 8 walked frames walks on", 2, 8, 0.75f, req::kWalk},
      {"a runner runs on at 0.35", 3, 0, 0.35f, req::kRun},
      {"a runner stops below 0.35", 3, 0, 0.34f, 0},
  };
  for (const Case& c : cases) {
    Enter(u, c.state);
    u->SetStateCounter(0, c.walked);
    // Cleared so that the (0, 1) checked below can come only from this frame's stick.
    u->SetMoveDirection(0, 0);
    pad.Plan("ACTION_Move_Forward", 0, 1, c.stick);
    EXPECT_EQ(Frame(u) & (req::kWalk | req::kRun), c.want) << c.what;
    if (c.want) {
      EXPECT_FLOAT_EQ(u->GetMoveDirection().x, 0.0f) << c.what;
      EXPECT_FLOAT_EQ(u->GetMoveDirection().y, 1.0f) << c.what;
    }
  }
}

TEST_F(PadTest, JumpComesOnTheNinthHeldFrame) {
  CBtlUnit* u = Add(9000, 1, 1);
  Add(9100, 2, 300, 100.0f);
  u->SetTarget(9100);
  // Seven frames, a break, then a hold from the start again.
  pad.Plan("ACTION_Move_Forward", 0, 7);
  // The first plan holds frames 0-6, frame 7 is free, and this one holds frames 8-16. The ninth
  // frame of the second hold is therefore frame 16; a count that survived the break would reach
  // nine at frame 9 and fail the loop.
  pad.Plan("ACTION_Move_Forward", 8, 9);
  for (int32_t f = 0; f < 16; ++f) EXPECT_FALSE(Frame(u) & req::kJump) << f;
  EXPECT_TRUE(Frame(u) & req::kJump);
  // The state changes in the same frame that raises the request, since the input is read before
  // the base state checks its transitions.
  EXPECT_TRUE(u->IsStateByIndex(5));
}

TEST_F(PadTest, ControlModeOneJumpsOnlyWithGuardHeld) {
  GetGameData().SetControlMode(0, 1);
  CBtlUnit* u = Add(9000, 1, 1);
  unit_test::GiveSkill(u->GetStatus(), 270);  // the guard state takes jumps
  Add(9100, 2, 300, 100.0f);
  u->SetTarget(9100);
  for (bool guard : {false, true}) {
    Enter(u, 1);
    pad.Plan("ACTION_Move_Forward", 0, 9);
    if (guard) pad.Plan("ACTION_Guard", 0, 9);
    uint32_t bits = 0;
    // Overwritten each frame, so only the ninth held frame's requests are checked.
    for (int32_t f = 0; f < 9; ++f) bits = Frame(u);
    EXPECT_EQ((bits & req::kJump) != 0, guard) << guard;
  }
}

TEST_F(PadTest, AirJumpsByTheSkillsOnlyWhileFalling) {
  CBtlUnit* u = Add(9000, 1, 1);
  Add(9100, 2, 300, 100.0f);
  u->SetTarget(9100);
  struct Case {
    std::vector<int32_t> skills;
    // Air jumps already made, put in state counter 2. Skill 278 allows one at count 0 but none at
    // 2; with 279 as well, count 2 still passes and 3 does not.
    int32_t airJumps;
    // Vertical speed. Only a negative one, a fall, lets the jump through: 0 at the top of the arc
    // is refused like a rise.
    float speed;
    bool want;
  } cases[] = {
      {{}, 0, -1.0f, false},        {{278}, 0, -1.0f, true},       {{278}, 2, -1.0f, false},
      {{278, 279}, 2, -1.0f, true}, {{278, 279}, 3, -1.0f, false}, {{278, 279}, 1, 1.0f, false},
      {{278, 279}, 1, 0.0f, false},
  };
  for (const Case& c : cases) {
    // Skills 278 and 279 share word 8 of the set (256 to 287), so clearing one word removes both.
    u->GetStatus()->b.skillSet[278 / 32] = 0;
    for (int32_t s : c.skills) unit_test::GiveSkill(u->GetStatus(), s);
    Enter(u, 5);
    // Footing, speed and count are set after Enter, so the state starts from the case's values.
    u->SetSupported(0);
    u->SetParam37({0.0f, c.speed});
    u->SetStateCounter(2, c.airJumps);
    pad.Plan("ACTION_Move_Forward", 0, 9);
    uint32_t bits = 0;
    for (int32_t f = 0; f < 9; ++f) bits = Frame(u);
    EXPECT_EQ((bits & req::kJump) != 0, c.want) << c.skills.size() << " " << c.airJumps << " " << c.speed;
    u->SetSupported(1);
  }
}

TEST_F(PadTest, TargetTapRetargetsAndHoldSelects) {
  CBtlUnit* u = Add(9000, 1, 1);
  Add(9100, 2, 300, 100.0f);
  Add(9101, 2, 300, 500.0f);
  // A tap of 9 frames takes the nearest opponent.
  u->SetTarget(9101);
  // Held in frames 0-8. The loop below runs ten frames so that the release in frame 9 is included.
  pad.Plan("ACTION_Select_Target", 0, 9);
  for (int32_t f = 0; f < 10; ++f) Frame(u);
  EXPECT_EQ(u->GetTargetId(), 9100);
  EXPECT_FALSE(u->IsSelecting());
  // Ten frames enter target selection; the release retargets nothing.
  Enter(u, 1);
  u->SetTarget(9101);
  // Held in frames 0-9: the tenth held frame opens the selection, and the extra Frame after the
  // checks is the release.
  pad.Plan("ACTION_Select_Target", 0, 10);
  for (int32_t f = 0; f < 9; ++f) Frame(u);
  EXPECT_FALSE(u->IsSelecting());
  Frame(u);
  EXPECT_TRUE(u->IsSelecting());
  EXPECT_EQ(u->GetSelectSide(), 2);
  EXPECT_EQ(u->GetSelectPurpose(), 0);
  EXPECT_EQ(main->GetPauseMask(), BTL::kTargetSelectMask);
  Frame(u);
  EXPECT_EQ(u->GetTargetId(), 9101);
  // Not while the mode word is in use.
  u->SetSelecting(0);
  // A mask that is already in use. The hold lasts twelve frames, past the limit of ten, and must
  // neither open a selection nor overwrite the 1.
  main->SetPauseMask(1);
  Enter(u, 1);
  pad.Plan("ACTION_Select_Target", 0, 12);
  for (int32_t f = 0; f < 12; ++f) Frame(u);
  EXPECT_FALSE(u->IsSelecting());
  EXPECT_EQ(main->GetPauseMask(), 1);
}

TEST_F(PadTest, GuardStepsTestLeftFirst) {
  // Stands between the two opponents, so the choice of target decides whether left means toward or
  // away.
  CBtlUnit* u = Add(9000, 1, 1, 400.0f);
  Add(9100, 2, 300, 800.0f);  // to the right on screen
  Add(9101, 2, 300, 0.0f);    // to the left
  struct Case {
    const char* what;
    int32_t target;
    std::vector<const char*> pressed;
    // In the "left decides alone" case left asks for a backstep, which skill 30 does not give.
    // Right would point toward the target, but it is not tried once left is pressed, so no step
    // comes.
    std::vector<int32_t> skills;
    uint32_t want;
  } cases[] = {
      {"left away backsteps", 9100, {"ACTION_Move_Left"}, {53, 30}, req::kBackstep},
      {"left toward steps in", 9101, {"ACTION_Move_Left"}, {53, 30}, req::kStepIn},
      {"right toward steps in", 9100, {"ACTION_Move_Right"}, {53, 30}, req::kStepIn},
      {"right away backsteps", 9101, {"ACTION_Move_Right"}, {53, 30}, req::kBackstep},
      {"left decides alone", 9100, {"ACTION_Move_Left", "ACTION_Move_Right"}, {30}, 0},
      {"without skills only guard", 9100, {"ACTION_Move_Left"}, {}, 0},
  };
  for (const Case& c : cases) {
    // Skills 30 and 53 lie in different words, 0 and 1, so both need clearing.
    u->GetStatus()->b.skillSet[30 / 32] = 0;
    u->GetStatus()->b.skillSet[53 / 32] = 0;
    for (int32_t s : c.skills) unit_test::GiveSkill(u->GetStatus(), s);
    u->SetTarget(c.target);
    Enter(u, 1);
    pad.Plan("ACTION_Guard", 0, 1);
    for (const char* a : c.pressed) pad.Plan(a, 0, 1);
    const uint32_t bits = Frame(u);
    EXPECT_TRUE(bits & req::kGuard) << c.what;
    EXPECT_EQ(bits & (req::kStepIn | req::kBackstep), c.want) << c.what;
  }
}

TEST_F(PadTest, AttackSlotsByDirectionFootingAndSet) {
  CBtlUnit* u = Add(9000, 1, 1);
  struct Case {
    bool supported, freeRun;
    const char* direction;
    // Together with count this picks the attack set: the second set, 7 higher, is used when p68
    // differs from count being odd. On the ground, p68 with count 0 gives 1 + 7 = 8, while p68
    // with count 1 gives 1 again; forward without p68 at count 3 gives 2 + 7 = 9.
    bool p68;
    int32_t count;
    int32_t want;
  } cases[] = {
      {true, false, nullptr, false, 0, 1},
      {true, false, "ACTION_Move_Forward", false, 0, 2},
      {true, false, "ACTION_Move_Right", false, 0, 3},
      {true, false, "ACTION_Move_Left", false, 0, 3},
      {true, false, "ACTION_Move_Back", false, 0, 4},
      {false, false, nullptr, false, 0, 5},
      {false, false, "ACTION_Move_Left", false, 0, 6},
      {false, false, "ACTION_Move_Back", false, 0, 7},
      {true, true, nullptr, false, 0, 15},
      {true, false, nullptr, true, 0, 8},
      {true, false, nullptr, true, 1, 1},
      {true, false, "ACTION_Move_Forward", false, 3, 9},
      {false, false, nullptr, true, 2, 12},
      {false, false, "ACTION_Move_Back", false, 1, 14},
  };
  for (const Case& c : cases) {
    pad.Reset();
    pad.Plan("ACTION_Normal_Attack", 0, 1);
    if (c.direction) pad.Plan(c.direction, 0, 1);
    // The slot is asked for directly, with no unit update, so the pad has to be advanced by hand.
    pad.Next();
    u->SetSupported(c.supported ? 1 : 0);
    u->SetPadControlled(c.freeRun ? 1 : 0);
    u->SetParam68(c.p68 ? 1 : 0);
    // Chains are counted apart: counter 0 on the ground, counter 1 in the air.
    u->SetChainCounter(c.supported ? 0 : 1, c.count);
    EXPECT_EQ(u->GetAttackArteSlot(), c.want) << c.want;
    pad.Next();  // not pressed any more
    EXPECT_EQ(u->GetAttackArteSlot(), 0);
  }
}

TEST_F(PadTest, TwoOverLimitActionsChooseTheLowestLevel) {
  CBtlUnit* u = Add(9000, 1, 1);
  // Level 3 is planned before level 2, and both are pressed in the same frame, so neither order
  // nor time can explain the 2.
  pad.Plan("ACTION_Activate_Over_Limit_3", 0, 1);
  pad.Plan("ACTION_Activate_Over_Limit_2", 0, 1);
  Frame(u);
  EXPECT_EQ(u->Book().overLimitChoice, 2);
  // Digital movement reads the stick forms.
  CConfigData::Get()->SetButtonType(true);
  Enter(u, 1);
  u->Book().overLimitChoice = 0;
  // The plain form comes in frame 0 and must be ignored; the stick form in frame 1 is the one that
  // sets level 4.
  pad.Plan("ACTION_Activate_Over_Limit_4", 0, 1);
  pad.Plan("ACTION_Activate_Over_Limit_4_Stick", 1, 1);
  Frame(u);
  EXPECT_EQ(u->Book().overLimitChoice, 0);
  Frame(u);
  EXPECT_EQ(u->Book().overLimitChoice, 4);
  // The configuration outlives the test.
  CConfigData::Get()->SetButtonType(false);
}

TEST_F(PadTest, TauntFromTheNinthHeldFrame) {
  CBtlUnit* u = Add(9000, 1, 1);
  // 0 means no skill, where even the ninth frame brings no taunt. Either 68 or 69 is enough alone,
  // and both lie in word 2, cleared below.
  for (int32_t skill : {0, 68, 69}) {
    u->GetStatus()->b.skillSet[68 / 32] = 0;
    if (skill) unit_test::GiveSkill(u->GetStatus(), skill);
    Enter(u, 1);
    // The hold count is kept in the unit's book, so it is zeroed for each case to make the ninth
    // frame the ninth again.
    u->Book().tauntHold = 0;
    pad.Plan("ACTION_Shorten_Stun_Period", 0, 9);
    for (int32_t f = 0; f < 8; ++f) EXPECT_FALSE(Frame(u) & req::kTaunt) << skill << " " << f;
    EXPECT_EQ((Frame(u) & req::kTaunt) != 0, skill != 0) << skill;
  }
}

TEST_F(PadTest, ControlCursorWrapsOverThePartyWithSounds) {
  CBtlUnit* u = Add(9000, 1, 1);
  CBtlUnit* b = Add(9001, 1, 2);
  CBtlUnit* c = Add(9002, 1, 3);
  Add(9100, 2, 300, 100.0f);
  // Opens the selection by hand, as a held target button would, but on the party's side and for an
  // arte order.
  u->SetSelecting(1);
  u->SetSelectSide(1);
  u->SetSelectPurpose(1);
  u->SetMoveTarget(9000);
  main->SetPauseMask(BTL::kTargetSelectMask);
  // Control ends the selection of a unit without a pad player, so the steps below would mean
  // nothing without this.
  ASSERT_EQ(u->GetPadPlayer(), 0);
  // Left from slot 0 wraps to slot 2; right from there back to 0, then 1.
  struct Step {
    const char* action;
    int32_t want;
  } steps[] = {
      {"ACTION_Select_Menu_Item_Left", 9002}, {"ACTION_Select_Menu_Item_Right", 9000}, {"ACTION_Move_Right", 9001}};
  // Each step starts from the member the last one chose, so the order of the rows matters: slot 0,
  // 2, 0, 1.
  for (const Step& s : steps) {
    pad.Reset();
    pad.Plan(s.action, 0, 1);
    pad.Next();
    u->Control();
    EXPECT_EQ(u->GetParam83(), s.want) << s.action;
  }
  EXPECT_EQ(gSounds, std::vector<std::string>(3, "SEL_KZ5_SYS_CURSOR"));
  EXPECT_TRUE(GetSystemFlag(35));
  (void)b;
  (void)c;
  // An item the chosen member cannot take: an error, the selection stays.
  gSounds.clear();
  u->SetSelectPurpose(2);
  gChoice = 0;
  pad.Reset();
  pad.Plan("ACTION_Confirm", 0, 1);
  pad.Next();
  u->Control();
  EXPECT_EQ(gSounds, std::vector<std::string>{"SEL_KZ5_SYS_ERROR"});
  EXPECT_TRUE(u->IsSelecting());
  // The flag was set while the arte order was being aimed and is clear after the refused item,
  // although the selection is open both times.
  EXPECT_FALSE(GetSystemFlag(35));
  // An arte order is confirmed on the chosen member.
  gSounds.clear();
  u->SetSelectPurpose(1);
  gChoice = 1234;
  pad.Reset();
  pad.Plan("ACTION_Confirm", 0, 1);
  pad.Next();
  u->Control();
  EXPECT_EQ(gSounds, std::vector<std::string>{"SEL_KZ5_SYS_DETERMINATION"});
  EXPECT_FALSE(u->IsSelecting());
  EXPECT_EQ(main->GetPauseMask(), 0);
  // The order is stored on the choosing unit: the arte in one parameter, the chosen member's id in
  // the other.
  EXPECT_EQ(u->GetParam127(), 1234);
  EXPECT_EQ(u->GetParam128(), 9001);
  // The chosen member's panel was lit every frame, and goes dark as the
  // selection ends.
  ASSERT_GE(gHighlights.size(), 2u);
  // The last entry is the switch-off, so the one before it is the panel lit in the final frame.
  EXPECT_EQ(gHighlights.rbegin()[1], 1) << "slot 1, the member chosen";
  EXPECT_EQ(gHighlights.back(), -1);
  // Cancel ends it and asks for the command menu again, on the menu's page.
  gSounds.clear();
  gPage = 3;
  u->SetSelecting(1);
  main->SetPauseMask(BTL::kTargetSelectMask);
  pad.Reset();
  pad.Plan("ACTION_Cancel", 0, 1);
  pad.Next();
  u->Control();
  EXPECT_EQ(gSounds, std::vector<std::string>{"SEL_KZ5_SYS_CANCEL"});
  EXPECT_FALSE(u->IsSelecting());
  EXPECT_TRUE(BTL::IsBtlMenuRequested(BTL::GetBtlMenuRequest()));
  EXPECT_EQ(BTL::GetBtlMenuRequest()->mode, 3) << "the command the menu was on";
  // Put back because the fixture does not reset it.
  gPage = 0;
}

TEST_F(PadTest, ControlTakesAPanelClickOnItsLeftEdgeNotItsRight) {
  CBtlUnit* u = Add(9000, 1, 1);
  Add(9001, 1, 2);
  Add(9002, 1, 3);
  u->SetSelecting(1);
  u->SetSelectSide(1);
  u->SetSelectPurpose(1);
  main->SetPauseMask(BTL::kTargetSelectMask);
  struct Case {
    int32_t x, y, want;
    bool sound;
  } cases[] = {
      {200, 650, 9002, true},   // the left edge of slot 2's panel
      {300, 650, 9000, false},  // its right edge: outside every shown panel
      {100, 600, 9001, true},   // slot 1's top-left corner
      {150, 700, 9000, false},  // its bottom edge
  };
  // Panels include their left and top edges and exclude the right and bottom ones. The point (300,
  // 650) also lies on the rectangle the hook gives for slot 3, but no member stands there, so the
  // cursor stays on 9000.
  for (const Case& c : cases) {
    u->SetMoveTarget(9000);
    gSounds.clear();
    // Armed anew for each case, since the hook uses the click up.
    gClick = {true, c.x, c.y};
    pad.Reset();
    pad.Next();
    u->Control();
    EXPECT_EQ(u->GetParam83(), c.want) << c.x << "," << c.y;
    EXPECT_EQ(gSounds.size(), c.sound ? 1u : 0u) << c.x << "," << c.y;
  }
}

TEST_F(PadTest, BattleModeBit40LeavesNoUnitAPadPlayer) {
  CBtlUnit* u = Add(9000, 1, 1);
  CBtlUnit* b = Add(9001, 1, 2);
  EXPECT_EQ(u->GetPadPlayer(), 0);
  EXPECT_EQ(b->GetPadPlayer(), -1);  // no pad on slot 1
  EXPECT_TRUE(u->IsPadControllable());
  BTL::SetParamWord(BTL::bp::kMode, 0x40);
  EXPECT_EQ(u->GetPadPlayer(), -1);
  EXPECT_EQ(b->GetPadPlayer(), -1);
  EXPECT_FALSE(u->IsPadControllable());
  // Nor is the unit driven: the stick moves nothing.
  pad.Plan("ACTION_Move_Forward", 0, 1);
  EXPECT_FALSE(Frame(u) & (req::kWalk | req::kRun));
  // Control ends a selection of a unit without a pad player.
  u->SetSelecting(1);
  main->SetPauseMask(BTL::kTargetSelectMask);
  u->Control();
  EXPECT_FALSE(u->IsSelecting());
  EXPECT_EQ(main->GetPauseMask(), 0);
}

TEST_F(PadTest, ShortcutCharactersOutsidePartyDoNothing) {
  CBtlUnit* u = Add(9000, 1, 1);
  CBtlUnit* ally = Add(9001, 1, 2);
  GetGameData().SetControlMode(1, 2);
  // Character 2 comes last and is in the party: it shows that the shortcut does work, so the zeros
  // before it are not just a dead button.
  for (int32_t d : {0, -1, 10, 300, 2}) {
    u->GetStatus()->SetArtsPair(0, d, 500, 0);
    // Cleared so that a value left by an earlier case cannot pass for this one's result.
    u->Book().shortcutDisplay = 0;
    ally->SetParam127(0);
    Enter(u, 1);
    pad.Plan("ACTION_Use_Art_Shortcut_1", 0, 1);
    Frame(u);
    EXPECT_EQ(u->Book().shortcutDisplay, d == 2 ? 2 : 0) << d;
  }
}

TEST_F(PadTest, AnActionTheTableLacksIsNeverPressed) {
  CBtlUnit* u = Add(9000, 1, 1);
  EXPECT_EQ(input::bindings::FindAction("ACTION_No_Such_Action"), -1);
  EXPECT_EQ(input::bindings::FindAction(nullptr), -1);
  EXPECT_EQ(input::bindings::FindAction("ACTION_Guard"), ACTION_Guard);
  // Every action of the table pressed and pushed fully: -1 still reads
  // nothing.
  for (int32_t a = 0; a < input::bindings::kActionCount; ++a) pad.Plan(a, 0, 1);
  pad.Next();
  // Shows that the pad really is pressing, so the false results below come from the index -1
  // alone.
  EXPECT_TRUE(u->Pressed(0));
  EXPECT_FALSE(u->Pressed(-1));
  EXPECT_FALSE(u->Held(-1));
  EXPECT_FALSE(u->Repeating(-1));
  EXPECT_EQ(u->Analog(-1), 0.0f);
}

// The scripted pad itself: edges, repeats and the last plan winning.
TEST(ScriptedInput, PressReleaseRepeatAndAnalog) {
  testsupport::ScriptedInput pad;
  const int32_t guard = ACTION_Guard;
  pad.Plan(guard, 1, 30);
  pad.Plan("ACTION_Move_Forward", 0, 2, 0.5f);
  // Overlaps the plan above in frame 1 only, so the later plan gives 0.25 there while frame 0
  // keeps 0.5.
  pad.Plan("ACTION_Move_Forward", 1, 1, 0.25f);
  // A name the table lacks is accepted and has no effect.
  pad.Plan("ACTION_Unknown", 0, 5);
  std::vector<int32_t> repeats;
  for (int32_t f = 0; f < 33; ++f) {
    pad.Next();
    VBindingInfoMgr* m = GetBindingManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->IsPressed(guard, 3), f == 1) << f;
    EXPECT_EQ(m->IsReleased(guard, 3), f == 31) << f;
    EXPECT_EQ(m->IsHeld(guard, 3), f >= 1 && f <= 30) << f;
    if (m->IsRepeat(guard, 3)) repeats.push_back(f);
    const float want = f == 0 ? 0.5f : f == 1 ? 0.25f : 0.0f;
    EXPECT_EQ(m->GetAnalog(ACTION_Move_Forward, 0), want) << f;
  }
  // The press itself counts as the first repeat, in frame 1. The next comes 20 frames later, in
  // 21, then another after 5, in 26; frame 31 would follow, but the button is released there.
  EXPECT_EQ(repeats, (std::vector<int32_t>{1, 21, 26}));
}

}  // namespace
