// The status work around the states: the over-limit duration, ailment
// ticks, regeneration slots, levitation, panel pictures and the route step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitBase;

tools::SkillRow Sk(int32_t id, float a, float b = 0.0f) {
  tools::SkillRow r;
  r.id = id;
  r.value1 = a;
  r.value2 = b;
  return r;
}

struct StatusTest : ::testing::Test {
  BTL::CBtlMainState state;
  std::vector<std::unique_ptr<CBtlUnitBase>> units;
  static inline std::vector<std::vector<int32_t>> panel;

  StatusTest() {
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::SetUnitCharaHooks({});
    BTL::SetUnitFrameHooks({});
    BTL::SetBtlMainState(&state);
    state.SetBattleState(3);
    Skills({});
    panel.clear();
  }
  ~StatusTest() override {
    BTL::ClearUnitRegistry();
    units.clear();
    BTL::SetBtlMainState(nullptr);
    BTL::SetUnitFrameHooks({});
  }
  static void Skills(const std::vector<tools::SkillRow>& rows) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(rows)));
  }
  CBtlUnitBase* Add(int32_t id, int32_t side, int32_t chara = 300) {
    units.push_back(std::make_unique<CBtlUnitBase>());
    CBtlUnitBase* u = units.back().get();
    u->Setup();
    u->SetUnitId(id);
    u->StoreSide(side);
    CPCStatus* s = u->GetStatus();
    s->SetCharaId(chara);
    s->SetBaseMaxHp(1000);
    s->SetBaseMaxTp(100);
    s->Recompute(false, false);
    s->SetHp(1000);
    s->SetTp(100);
    u->SetSupported(1);
    EXPECT_TRUE(BTL::RegisterUnitChara(u));
    return u;
  }
  // Frames of status update until the gauge is empty (at most `limit`).
  static int32_t FramesToEmpty(CBtlUnitBase* u, int32_t limit) {
    for (int32_t f = 1; f <= limit; ++f) {
      u->PostUpdate();
      if (u->GetStatus()->GetGauge() <= 0.0f) return f;
    }
    return -1;
  }
};

TEST_F(StatusTest, OverLimitGaugeLastsItsLevelsDuration) {
  Skills({Sk(55, 150.0f)});
  const struct {
    int32_t level;
    bool skill55;
    int32_t frames;
  } cases[] = {{0, false, 1}, {1, false, 600}, {2, false, 720}, {3, false, 840}, {4, false, 900}, {3, true, 1260}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    CBtlUnitBase* u = Add(9000, 1);
    CPCStatus* s = u->GetStatus();
    if (c.skill55) unit_test::GiveSkill(s, 55);
    s->SetGauge(100.0f);
    s->SetGaugeLevel(c.level);
    const int32_t f = FramesToEmpty(u, 2000);
    EXPECT_GE(f, c.frames - 1) << c.level;
    EXPECT_LE(f, c.frames + 1) << c.level;
    EXPECT_EQ(s->GetGaugeLevel(), 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(u->GetSkillTimerMode(i), 2);
  }
}

TEST_F(StatusTest, EmptyGaugeSkills358And409) {
  Skills({Sk(409, 100.0f)});
  std::vector<tools::ArtsRow> rows(1);
  rows[0].id = 700;
  rows[0].kind = 6;
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  CBtlUnitBase* u = Add(9000, 1);
  CPCStatus* s = u->GetStatus();
  s->SetGaugeLevel(0);  // duration 0: one frame empties it
  s->SetGauge(40.0f);
  unit_test::GiveSkill(s, 358);
  u->SetArtsId(700);  // an over-limit arte keeps the gauge
  u->PostUpdate();
  EXPECT_FLOAT_EQ(s->GetGauge(), 40.0f);
  u->SetArtsId(0);
  unit_test::GiveSkill(s, 409);  // a sure roll fills it again
  u->PostUpdate();
  EXPECT_FLOAT_EQ(s->GetGauge(), 100.0f);
}

// Parameter 160 grows by 162 a frame up to 161, except while guarding or in
// an action that cannot act.
// The battle word: the two timed bonuses come off it when their timers run
// out (bonus 1 its stored amount, bonus 2 skill 403's), and skill 130's
// last-survivor bonus is on it while the unit's side-mates are all down.
TEST_F(StatusTest, TimedBonusesAndTheLastSurvivorComeOffTheBattleWord) {
  Skills({Sk(130, 120.0f), Sk(403, 130.0f)});
  CBtlUnitBase* u = Add(9000, 1);
  CBtlUnitBase* mate = Add(9001, 1);
  CPCStatus* s = u->GetStatus();
  s->SetParamBoost(5);
  // Timed bonus 1, as a taunt leaves it: -20 for 3 frames.
  u->SetStatusByte(2, 1);
  u->SetStatusCounter(4, 3);
  u->SetTimedBonus1Amount(-20);
  BTL::AddBattleWord(s, -20);
  // Timed bonus 2, as skill 403 leaves it: +30 for 2 frames.
  u->SetTimedBonus2Active(1);
  u->SetStatusTimer2(0, 2);
  BTL::AddBattleWord(s, 30);
  EXPECT_EQ(s->GetParamBoost(), 15);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), 15);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), -15);
  EXPECT_EQ(u->GetTimedBonus2Active(), 0);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), 5);
  EXPECT_EQ(u->GetStatusByte(2), 0);
  // Skill 130: the last one standing gets 120 - 100 while it lasts.
  unit_test::GiveSkill(s, 130);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), 5);
  mate->GetStatus()->SetHp(0);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), 25);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), 25) << "added once";
  mate->GetStatus()->SetHp(10);
  u->PostUpdate();
  EXPECT_EQ(s->GetParamBoost(), 5);
}

TEST_F(StatusTest, RecoveryGrowsToItsMaximumUnlessGuarding) {
  const struct {
    int32_t action;
    float after;
  } cases[] = {{1, 10.0f}, {4, 4.0f}, {19, 4.0f}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    CBtlUnitBase* u = Add(9000, 1);
    u->SetParam161(10.0f);
    u->SetParam162(3.0f);
    u->SetParam160(4.0f);
    u->SetActionState(c.action);
    for (int i = 0; i < 3; ++i) u->PostUpdate();
    EXPECT_FLOAT_EQ(u->GetParam160(), c.after) << c.action;
  }
}

TEST_F(StatusTest, PoisonTakesFivePercentEvery180Frames) {
  const struct {
    uint8_t keepOne;
    int32_t hp;
    int32_t after;
  } cases[] = {{0, 1000, 950}, {0, 30, 0}, {1, 30, 1}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    CBtlUnitBase* u = Add(9000, 1);
    CPCStatus* s = u->GetStatus();
    s->SetHp(c.hp);
    u->SetParam121(c.keepOne);
    s->AddBattleAilments(1);
    u->GetAilmentSlot(1)->duration = 180;
    u->PostUpdate();
    EXPECT_EQ(s->GetHp(), c.after);
    if (c.after == 0) continue;
    for (int i = 0; i < 179; ++i) u->PostUpdate();
    EXPECT_EQ(s->GetHp(), c.after);  // the slot ran out and restarted at 180
    EXPECT_EQ(u->GetAilmentSlot(1)->duration, 180);
    u->PostUpdate();
    EXPECT_LT(s->GetHp(), c.after + 1);
  }
}

TEST_F(StatusTest, RegenerationSlotsEvery300Frames) {
  CBtlUnitBase* u = Add(9000, 1);
  CPCStatus* s = u->GetStatus();
  s->SetHp(500);
  s->SetTp(10);
  u->GetAilmentSlot(20)->duration = 600;
  u->GetAilmentSlot(20)->strength = 10;
  u->GetAilmentSlot(21)->duration = 600;
  u->GetAilmentSlot(21)->strength = 10;
  u->PostUpdate();
  EXPECT_EQ(s->GetHp(), 600);
  EXPECT_EQ(s->GetTp(), 20);
  for (int i = 0; i < 299; ++i) u->PostUpdate();
  EXPECT_EQ(s->GetHp(), 600);  // duration 300 not yet reached
  u->PostUpdate();
  EXPECT_EQ(s->GetHp(), 700);
  EXPECT_EQ(s->GetTp(), 30);
  for (int i = 0; i < 299; ++i) u->PostUpdate();
  EXPECT_EQ(u->GetAilmentSlot(20)->duration, 0);  // run out, no lock
  EXPECT_EQ(s->GetHp(), 700);
  // A locked slot starts again at 300.
  u->GetAilmentSlot(21)->duration = 1;
  u->GetAilmentSlot(21)->strength = 10;
  u->GetAilmentSlot(21)->lock = 1;
  u->PostUpdate();
  EXPECT_EQ(u->GetAilmentSlot(21)->duration, 300);
  EXPECT_EQ(u->GetAilmentSlot(21)->lock, 1);
}

TEST_F(StatusTest, EnemiesKeepTheirTpRegeneration) {
  CBtlUnitBase* e = Add(9001, 2);
  e->PostUpdate();
  EXPECT_GT(e->GetAilmentSlot(21)->duration, 0);
  EXPECT_EQ(e->GetAilmentSlot(21)->strength, 5);
}

TEST_F(StatusTest, LevitationDrainsTpByItem) {
  const struct { int32_t item, every; } cases[] = {{0, 6}, {1038, 8}, {473, 12}, {1737, 0}};
  for (const auto& c : cases) {
    units.clear();
    BTL::ClearUnitRegistry();
    CBtlUnitBase* u = Add(9000, 1);
    CPCStatus* s = u->GetStatus();
    s->b.equip[4] = c.item;
    u->SetParam145(1);
    u->SetActionState(2);  // an action that does not end levitation
    for (int i = 0; i < 24; ++i) u->PostUpdate();
    EXPECT_EQ(s->GetTp(), 100 - (c.every ? 24 / c.every : 0)) << c.item;
  }
}

TEST_F(StatusTest, LevitationEndsWithoutTpOnlyInListedActions) {
  CBtlUnitBase* u = Add(9000, 1);
  u->GetStatus()->SetTp(0);
  u->SetParam145(1);
  for (int32_t a : {2, 3, 11, 19}) {
    u->SetActionState(a);
    u->PostUpdate();
    EXPECT_EQ(u->GetParam145(), 1) << a;
  }
  for (int32_t a : {1, 7, 8, 32, 4, 6, 9, 23, 24}) {
    u->SetParam145(1);
    u->SetActionState(a);
    u->PostUpdate();
    EXPECT_EQ(u->GetParam145(), 0) << a;
  }
}

TEST_F(StatusTest, PanelPictureAfterThreeFramesInAnAction) {
  BTL::UnitFrameHooks h;
  h.panelPicture = [](int32_t slot, int32_t picture) { panel.push_back({slot, picture}); };
  BTL::SetUnitFrameHooks(h);
  CGameData& g = GetGameData();
  g.PartyIn(1);
  g.SetPartyOrder(0, 1);
  CBtlUnitBase* u = Add(9000, 1, 1);
  const int32_t slot = g.GetPartyPosition(1);
  ASSERT_LT(slot, 4);
  const struct {
    int32_t action, picture;
  } cases[] = {{11, 1}, {16, 1}, {19, 3}, {22, 3}, {29, 3}, {34, 2}, {1, 0}, {7, 0}};
  for (const auto& c : cases) {
    u->SetActionState(c.action);
    u->SetStateCounter(0, 2);
    panel.clear();
    u->UpdatePanelAction();
    EXPECT_TRUE(panel.empty());
    u->SetStateCounter(0, 3);
    u->UpdatePanelAction();
    EXPECT_EQ(panel, (std::vector<std::vector<int32_t>>{{slot, c.picture}})) << c.action;
  }
  u->GetStatus()->SetHp(0);
  panel.clear();
  u->UpdatePanelAction();
  EXPECT_EQ(panel, (std::vector<std::vector<int32_t>>{{slot, 3}}));
}

TEST_F(StatusTest, HudMarksOfAnEnemy) {
  CGameData& g = GetGameData();
  for (int32_t c : {1, 2, 3}) g.PartyIn(c);
  for (int32_t i = 0; i < 3; ++i) g.SetPartyOrder(i, i + 1);
  for (int32_t i = 0; i < 3; ++i) g.SetControlMode(i, i);  // manual, semi-automatic, automatic
  CBtlUnitBase* party[3] = {Add(9000, 1, 1), Add(9001, 1, 2), Add(9002, 1, 3)};
  CBtlUnitBase* e = Add(9003, 2);
  for (CBtlUnitBase* p : party) p->SetTarget(e->GetUnitId());
  e->SetParam122(1);
  const uint32_t slots = (1u << g.GetPartyPosition(1)) | (1u << g.GetPartyPosition(2));
  EXPECT_EQ(BTL::ComputeUnitMarks(*e).cursorSlots, slots);  // not the automatic third
  EXPECT_EQ(BTL::ComputeUnitMarks(*party[0]).cursorSlots, 0u);
  e->SetAreaFlag(0, 1);
  EXPECT_EQ(BTL::ComputeUnitMarks(*e).cursorSlots, 0u);
  e->SetAreaFlag(0, 0);
  // The HP gauge needs the book flag and a party unit with skill 319.
  e->GetStatus()->SetHp(250);
  e->SetBookFlag(1);
  EXPECT_FALSE(BTL::ComputeUnitMarks(*e).hpGauge);
  unit_test::GiveSkill(party[2]->GetStatus(), 319);
  const BTL::UnitMarks m = BTL::ComputeUnitMarks(*e);
  EXPECT_TRUE(m.hpGauge);
  EXPECT_FLOAT_EQ(m.hpGaugeEmpty, 58.5f);
  // An area arte aimed without a locked target shows the ring.
  party[0]->SetParam61(1);
  EXPECT_TRUE(BTL::ComputeUnitMarks(*party[0]).aimRing);
  party[0]->SetParam66(5);
  EXPECT_FALSE(BTL::ComputeUnitMarks(*party[0]).aimRing);
}

// A unit root of its own (no battle main root) for the A* grid.
struct RouteTest : StatusTest {
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  ~RouteTest() override {
    BTL::ClearUnitRegistry();
    units.clear();
    delete root;
  }
};

TEST_F(RouteTest, RouteStepTakesTheNodeNextToTheStart) {
  CBtlUnitBase* u = Add(9000, 1);
  u->SetPosition({0, 0, 0});
  u->SetMovePoint({800, 0, 0});
  Vec3 goal{};
  // No grid yet: the move point, false.
  EXPECT_FALSE(u->PlanRouteStep(&goal, 0, false));
  EXPECT_FLOAT_EQ(goal.x, 800.0f);
  ASSERT_TRUE(root->GetAStar().Setup(2420, 2420, 24, 24));
  // Ready but no turn: queued, the move point while no waypoint is kept.
  EXPECT_TRUE(u->PlanRouteStep(&goal, 0, false));
  EXPECT_EQ(root->GetPathQueueSize(), 1);
  EXPECT_FLOAT_EQ(goal.x, 800.0f);
  // A turn: the waypoint next to the start, in world space at height 0.
  u->SetPathTurn(1);
  EXPECT_TRUE(u->PlanRouteStep(&goal, 0, false));
  EXPECT_EQ(u->GetPathTurn(), 0);
  const BTL::CAStar& a = root->GetAStar();
  float px = 0, pz = 0;
  a.GetPathPos(&px, &pz, a.GetPathCount() - 2);
  EXPECT_FLOAT_EQ(goal.x, px - 1210.0f);
  EXPECT_FLOAT_EQ(goal.z, -(pz - 1210.0f));
  EXPECT_FLOAT_EQ(goal.y, 0.0f);
  EXPECT_GT(goal.x, 0.0f);
  EXPECT_LT(goal.x, 250.0f);
  // Walled in by the stage bounds with the target outside: no route, the
  // kept waypoint.
  const Vec3 kept = goal;
  u->SetMovePoint({5000, 0, 0});
  u->SetPosition({2000, 0, 0});
  u->SetPathTurn(1);
  EXPECT_FALSE(u->PlanRouteStep(&goal, 0, true));
  EXPECT_FLOAT_EQ(goal.x, kept.x);
  EXPECT_FLOAT_EQ(goal.z, kept.z);
  // A linked unit does not route: its own position at height 0.
  u->SetPosition({10, 50, 20});
  u->SetParam184(9001);
  EXPECT_TRUE(u->PlanRouteStep(&goal, 0, false));
  EXPECT_FLOAT_EQ(goal.x, 10.0f);
  EXPECT_FLOAT_EQ(goal.y, 0.0f);
}

}  // namespace
