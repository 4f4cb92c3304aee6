// A unit's life through the root: set up, spawned (standing, or down at the
// end of its motion), ticked frozen or not, drawn, and removed, also in the
// middle of a finishing pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/battle_units.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "tools/unit_table_writer.h"

namespace {

using BTL::CBtlUnitBase;
namespace req = BTL::req;

// Runs whole units through creation, ticking, drawing and removal under a real unit root and main
// root. The fixture replaces the spawn, timed removal and draw hooks; these have no object to
// write to, so they share the three globals here, which SetUp resets before each test. A test
// picks the spawn HP and the battle state first and then calls Make, because both are read while
// the unit comes up.
int32_t gSpawnHp = 100;
// Ids handed to the timed removal hook, in call order; an empty list means no pause was ended.
std::vector<int32_t> gPauseEnds;
int32_t gDraws = 0;

// A bare enemy record: the id, the battle name and empty texts. The name is the one SetUp loads
// the BS set under.
tools::BtlRec Emst(uint32_t id) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, "LIFEBS").Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  return r;
}

class UnitLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("LIFEBS", tools::WriteUnitParamSet({})));
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
        tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {Emst(100)})));
    BTL::SetUnitCharaHooks({});
    BTL::UnitBaseHooks b;
    // Stands in for the real intake: a maximum of 100 HP, then the HP the test asked for, where 0
    // makes the unit come up fallen.
    b.spawn = [](CBtlUnitBase* u, const BTL::UnitSpawnArgs&) {
      u->GetStatus()->SetBaseMaxHp(100);
      u->GetStatus()->Recompute(false, false);
      u->GetStatus()->SetHp(gSpawnHp);
      return true;
    };
    BTL::SetUnitBaseHooks(b);
    BTL::UnitFrameHooks f;
    f.timedRemoval = [](int32_t unitId) { gPauseEnds.push_back(unitId); };
    f.drawMarks = [](CBtlUnitBase*, const BTL::UnitMarks&) { ++gDraws; };
    BTL::SetUnitFrameHooks(f);
    gSpawnHp = 100;
    gPauseEnds.clear();
    gDraws = 0;
    BattleUnitsActive = 0;
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);  // and its main state
    // State 3 is the plain case in which a new unit is not held; the spawn test switches to
    // others.
    BTL::GetBtlMainState()->SetBattleState(3);
    root = BTL::CBtlUnitRoot::Create();
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    // Units go first, while the main root is still installed, and only if a unit root still
    // exists.
    if (BTL::GetBtlUnitRoot()) root->DeleteAllUnits();
    BTL::SetBtlMainRoot(nullptr);
    BTL::SetUnitBaseHooks({});
    BTL::SetUnitFrameHooks({});
    BattleUnitsActive = 0;
  }
  CBtlUnitBase* Make(int32_t side) {
    // The 100 is the id of the one enemy record loaded in SetUp.
    CBtlUnitBase* u = root->CreateUnit(root->AllocCharaNo(), 100, side, 0, 0, 0);
    EXPECT_NE(u, nullptr);
    if (u) u->Update();  // the spawn's state request takes effect
    return u;
  }
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitRoot* root = nullptr;
};

TEST_F(UnitLifeTest, SpawnStandsOrLiesDownAndJoinsHeldUnderTheControlLock) {
  // HP and battle state act independently: 0 HP selects state 26 with downAtSpawn set, and battle
  // state 11 alone sets the held mark, for standing and fallen units alike.
  struct Case {
    int32_t hp, battleState;
    int32_t state;
    uint8_t downAtSpawn, held;
  } cases[] = {{100, 3, 1, 0, 0}, {0, 3, 26, 1, 0}, {100, 11, 1, 0, 1}, {0, 11, 26, 1, 1}, {100, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    gSpawnHp = c.hp;
    BTL::GetBtlMainState()->SetBattleState(c.battleState);
    CBtlUnitBase* u = Make(2);
    ASSERT_NE(u, nullptr);
    // Stays 1 although units of earlier cases are still there, so it works as a flag and not as a
    // count.
    EXPECT_EQ(BattleUnitsActive, 1);
    EXPECT_EQ(u->GetStateIndex(), c.state) << c.hp << " " << c.battleState;
    EXPECT_EQ(u->Book().downAtSpawn, c.downAtSpawn) << c.hp;
    EXPECT_EQ(u->GetParam118(), c.held) << c.battleState;
    EXPECT_EQ(u->GetPosition()->x, 0.0f);
    EXPECT_EQ(u->GetPosition()->z, 0.0f);
    EXPECT_EQ(u->GetRotation()->y, 0.0f);
  }
}

TEST_F(UnitLifeTest, SpawnStartsAtTheOriginUnturned) {
  CBtlUnitBase* u = Make(2);
  ASSERT_NE(u, nullptr);
  u->SetPosition({300, 20, -40});
  u->SetRotation({0.5f, 1.0f, 0});
  // Taken before Remove, which sets the unit's id to 0.
  const int32_t id = u->GetUnitId();
  u->Remove();
  // The same object is spawned again, so the position and turn set above would show if the spawn
  // did not reset them.
  ASSERT_TRUE(u->Spawn({id, 100, 2, 0, 0, 0}));
  EXPECT_EQ(u->GetPosition()->x, 0.0f);
  EXPECT_EQ(u->GetPosition()->y, 0.0f);
  EXPECT_EQ(u->GetPosition()->z, 0.0f);
  EXPECT_EQ(u->GetRotation()->x, 0.0f);
  EXPECT_EQ(u->GetRotation()->y, 0.0f);
}

// Freeze bit 4 on everyone, and the removed unit's own removal timer: only
// a unit that holds both is in its finishing pause.
TEST_F(UnitLifeTest, RemovalDuringAFinishingPauseEndsItForEveryUnit) {
  struct Case {
    bool frozen, timer;
    bool ends;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    gPauseEnds.clear();
    CBtlUnitBase* boss = Make(2);
    CBtlUnitBase* a = Make(1);
    CBtlUnitBase* b = Make(1);
    ASSERT_TRUE(boss && a && b);
    // The other two units are frozen in each case, so whether they thaw depends on the removed
    // unit alone.
    for (CBtlUnitBase* u : {a, b}) u->SetParam50(4);
    if (c.frozen) boss->SetParam50(4);
    if (c.timer) boss->StartTimedRemoval(30);
    // Kept for the comparison below, since the hook must report the id the unit had before its
    // removal.
    const int32_t id = boss->GetUnitId();
    boss->Remove();
    EXPECT_EQ(gPauseEnds, c.ends ? std::vector<int32_t>{id} : std::vector<int32_t>{}) << c.frozen << c.timer;
    // Bit 4 is lifted from the others exactly when the pause ends; in the remaining cases they
    // stay frozen.
    EXPECT_EQ(a->TestFreezeBit(4), !c.ends);
    EXPECT_EQ(b->TestFreezeBit(4), !c.ends);
    EXPECT_EQ(boss->GetUnitId(), 0);
    // State 0 is reached on the next update, as Make also needs one for the spawn's request.
    boss->Update();
    EXPECT_EQ(boss->GetStateIndex(), 0);
    root->DeleteAllUnits();
  }
}

TEST_F(UnitLifeTest, RemovalGivesUpTheUnitsTurnForAPath) {
  CBtlUnitBase* a = Make(2);
  CBtlUnitBase* b = Make(2);
  ASSERT_TRUE(a && b);
  root->QueuePathSearch(a);
  root->QueuePathSearch(b);
  a->Remove();
  // One entry goes with its owner and the other unit keeps its place.
  EXPECT_EQ(root->GetPathQueueSize(), 1);
  b->Remove();
  EXPECT_EQ(root->GetPathQueueSize(), 0);
}

TEST_F(UnitLifeTest, AFrozenUnitRunsItsPostTickButNoState) {
  CBtlUnitBase* u = Make(1);
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->GetStateIndex(), 1);
  // Three frames against five frozen ticks: the timer reads 2, 1, 0 and then stays at 0, so the
  // hook must fire exactly once.
  u->StartTimedRemoval(3);
  const int32_t frames = u->GetParam85();
  for (int32_t bit = 0; bit <= 4; ++bit) {
    u->SetParam50(bit);
    // Asked for again on each pass, so a state change that slipped through under one of the bits
    // would show.
    u->SetRequestWord(req::kTaunt);
    u->Tick();
    EXPECT_EQ(u->GetStateIndex(), 1) << bit;
    EXPECT_EQ(u->GetParam85(), frames) << bit;  // no status work either
    // One bit at a time, which proves that each of bits 0 to 4 freezes the unit by itself.
    u->ClearFreezeBit(bit);
    if (bit == 0) {
      EXPECT_EQ(u->GetRemovalTimer(), 2);
    }
  }
  // The removal timer ran out while the unit stood frozen.
  EXPECT_EQ(u->GetRemovalTimer(), 0);
  EXPECT_EQ(gPauseEnds, std::vector<int32_t>{u->GetUnitId()});
  // Thawed, the same request moves it on.
  u->SetRequestWord(req::kTaunt);
  u->Tick();
  // The request that had no effect while frozen now leads to state 25, and the frame count moves
  // by one.
  EXPECT_EQ(u->GetStateIndex(), 25);
  EXPECT_EQ(u->GetParam85(), frames + 1);
}

TEST_F(UnitLifeTest, InactiveAndVanishingUnitsNeitherTickNorDraw) {
  CBtlUnitBase* u = Make(2);
  ASSERT_NE(u, nullptr);
  u->Draw();
  EXPECT_EQ(gDraws, 1);
  u->SetParam158(1);  // vanishing
  u->StartTimedRemoval(2);
  u->Tick();
  u->Draw();
  EXPECT_EQ(gDraws, 1);
  // Unlike a frozen unit, a vanishing one does not run its removal timer down.
  EXPECT_EQ(u->GetRemovalTimer(), 2);
  u->SetParam158(0);
  // An id of 0 makes the unit inactive; with the vanishing mark taken off again, this alone must
  // stop the tick and the draw.
  u->SetUnitId(0);
  u->Tick();
  u->Draw();
  EXPECT_EQ(gDraws, 1);
  EXPECT_EQ(u->GetRemovalTimer(), 2);
}

}  // namespace
