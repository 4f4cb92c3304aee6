// Moving to a point, fleeing, taunting, using an item, the hold at the
// origin and the one-motion state, on small units stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "battle/unit/states/state_test_support.h"
#include "battle/unit/unit_effect_test_support.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_strike_items.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitBase;
using state_test::Stage;
namespace req = BTL::req;
namespace gs = game::state;

std::vector<int32_t>* gVoices = nullptr;
std::vector<int32_t>* gPriorities = nullptr;

// A stage whose voices are heard and whose skills have these numbers.
struct OtherStage : Stage {
  std::vector<int32_t> voices, priorities;
  explicit OtherStage(const std::vector<tools::SkillRow>& skills = {}) {
    gVoices = &voices;
    gPriorities = &priorities;
    BTL::UnitCharaHooks h;
    h.playVoice = [](BTL::CBtlUnitChara*, int32_t cue, int32_t priority) {
      gVoices->push_back(cue);
      gPriorities->push_back(priority);
    };
    BTL::SetUnitCharaHooks(h);
    EXPECT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(skills)));
  }
  ~OtherStage() { gVoices = gPriorities = nullptr; }
};

// ---- flee ----------------------------------------------------------------------------

TEST(FleeState, GoalLiesStraightAwayFromTheCentre5000Out) {
  struct Case {
    float x, z;
  } cases[] = {{300, 400}, {-50, 0}, {0, -1000}, {700, -700}};
  for (const Case& c : cases) {
    OtherStage s;
    CBtlUnitBase* u = s.Add(9000, 1);
    u->SetPosition({c.x, 0, c.z});
    u->SetParam196(1);
    u->SetParam36(1);
    u->SetParam133(5);
    Stage::Enter(u, 29);
    const float d = std::hypot(c.x, c.z);
    EXPECT_NEAR(u->GetMovePoint().x, c.x / d * 5000.0f, 0.5f) << c.x << "," << c.z;
    EXPECT_NEAR(u->GetMovePoint().z, c.z / d * 5000.0f, 0.5f) << c.x << "," << c.z;
    EXPECT_EQ(u->GetMovePoint().y, 0.0f);
    EXPECT_EQ(u->GetParam196(), 0);
    EXPECT_EQ(u->GetParam36(), 0);
    EXPECT_EQ(u->GetParam133(), 0);  // the order is cancelled
    EXPECT_EQ(u->GetActionState(), 35);
    EXPECT_TRUE(u->GetRequestList().empty());
  }
}

TEST(FleeState, OutsideFlagOnlyBeyondTheStageRadius) {
  struct Case {
    int32_t stageType;
    float distance;
    uint8_t outside;
  } cases[] = {{0, 1000, 0}, {0, 1100, 0}, {0, 1100.5f, 1}, {0, 1300, 1},
               {1, 1300, 0}, {1, 1400, 0}, {1, 1400.5f, 1}, {1, 2000, 1}};
  for (const Case& c : cases) {
    OtherStage s;
    s.state.SetStageType(c.stageType);
    CBtlUnitBase* u = s.Add(9000, 1);
    // On the diagonal, so that both coordinates count.
    const float k = c.distance / std::sqrt(2.0f);
    u->SetPosition({k, 0, -k});
    Stage::Enter(u, 29);
    EXPECT_EQ(Stage::Step(u), 29);
    EXPECT_EQ(u->GetAreaFlag(1), c.outside) << c.stageType << " " << c.distance;
    // Leaving the state clears the flag.
    Stage::Enter(u, 1);
    EXPECT_EQ(u->GetAreaFlag(1), 0);
  }
}

TEST(FleeState, ArrivingStopsAndHeldOrFallingUnitsLeave) {
  OtherStage s;
  // Within 100 of the goal: the stop state.
  CBtlUnitBase* a = s.Add(9000, 1);
  a->SetPosition({300, 0, 400});
  Stage::Enter(a, 29);
  a->SetPosition({2960, 0, 3960});
  EXPECT_EQ(Stage::Step(a), 11);
  // Far from it but held by guard bit 0x400: standing.
  CBtlUnitBase* b = s.Add(9001, 1);
  b->SetPosition({300, 0, 400});
  Stage::Enter(b, 29);
  b->GetStatus()->SetGuardBits(0x400);
  b->SetRequestWord(0);
  b->SetBlockedRequests(~0u);
  b->Update();
  EXPECT_TRUE(b->IsStateByIndex(1));
  // Airborne and not free: the jump state.
  CBtlUnitBase* c = s.Add(9002, 1);
  c->SetPosition({300, 0, 400});
  Stage::Enter(c, 29);
  c->SetSupported(0);
  EXPECT_EQ(Stage::Step(c), 5);
}

// ---- move to a point --------------------------------------------------------------------

TEST(MovePointState, GoalIsTheRequestedPointAndPendingWorkStopsTheMove) {
  struct Case {
    const char* what;
    void (*set)(CBtlUnitBase*);
    int32_t want;
  } cases[] = {
      {"free", [](CBtlUnitBase*) {}, 15},
      {"ordered arte", [](CBtlUnitBase* u) { u->SetParam127(100); }, 11},
      {"parameter 163", [](CBtlUnitBase* u) { u->SetParam163(1); }, 11},
      {"item allowed", [](CBtlUnitBase* u) { u->SetParam129(1); }, 11},
      {"item while items are blocked",
       [](CBtlUnitBase* u) {
         u->SetParam129(1);
         BTL::GetBtlMainState()->SetNotItemUseTimeMax(10);
         BTL::GetBtlMainState()->SetNotItemUseTime(10);
       },
       15},
      {"item while levitating",
       [](CBtlUnitBase* u) {
         u->SetParam129(1);
         u->SetParam145(1);
       },
       15},
  };
  for (const Case& c : cases) {
    OtherStage s;
    CBtlUnitBase* u = s.Add(9000, 1);
    u->Book().movePoint = {800, -600};
    Stage::Enter(u, 15);
    EXPECT_EQ(u->GetMovePoint().x, 800.0f);
    EXPECT_EQ(u->GetMovePoint().z, -600.0f);
    c.set(u);
    EXPECT_EQ(Stage::Step(u), c.want) << c.what;
  }
}

TEST(MovePointState, RouteFailuresEndTheMoveAt300) {
  OtherStage s;
  CBtlUnitBase* u = s.Add(9000, 1);
  u->Book().movePoint = {1000, 0};
  Stage::Enter(u, 15);
  // No path grid: every route step fails.
  for (int32_t i = 1; i < 300; ++i) ASSERT_EQ(Stage::Step(u), 15) << i;
  EXPECT_EQ(Stage::Step(u), 11);
}

// ---- taunt --------------------------------------------------------------------------

TEST(TauntState, MotionsAlternateUnderBothSkillsAndTheGainFollows) {
  struct Case {
    std::vector<int32_t> skills;
    std::vector<int32_t> taunts;  // the skill each taunt records
  } cases[] = {
      {{68, 69}, {68, 69, 68, 69}},
      {{68}, {68, 68, 68}},
      {{69}, {69, 69, 69}},
      {{}, {69, 69}},
  };
  for (const Case& c : cases) {
    OtherStage s({tools::SkillRow{.id = 68, .value1 = 10}, tools::SkillRow{.id = 69, .value1 = 25}});
    GetGameData().SetItemCount(706, 1);
    GetGameData().SetOverLimitsPoint(0.0f);
    CBtlUnitBase* u = s.Add(9000, 1);
    for (int32_t k : c.skills) unit_test::GiveSkill(u->GetStatus(), k);
    for (size_t i = 0; i < c.taunts.size(); ++i) {
      s.voices.clear();
      const float before = BTL::GetSideOverLimitsPoint(1);
      Stage::Enter(u, 25);
      EXPECT_EQ(u->GetActionState(), 30);
      EXPECT_EQ(u->Book().lastTaunt, c.taunts[i]) << i;
      // Motion 31 (skill 68) speaks 39, motion 32 (skill 69) 38.
      EXPECT_EQ(s.voices, std::vector<int32_t>{c.taunts[i] == 68 ? 39 : 38}) << i;
      // The scaling depends on the points already gained.
      const float gain = BTL::ScaleOverLimitGain(9000, c.taunts[i] == 68 ? 10.0f : 25.0f);
      EXPECT_EQ(Stage::Step(u), 1);
      EXPECT_NEAR(BTL::GetSideOverLimitsPoint(1) - before, gain, 1e-3f) << i;
    }
    GetGameData().SetOverLimitsPoint(0.0f);
    GetGameData().SetItemCount(706, 0);
  }
}

// Skill 302 raises a taunt's gain when the unit stood up from a taunt just
// before (standing records it); the first taunt, and one after anything
// else, gain the plain amount.
TEST(TauntState, Skill302RaisesATauntRightAfterATaunt) {
  OtherStage s({tools::SkillRow{.id = 68, .value1 = 10}, tools::SkillRow{.id = 302, .value1 = 150}});
  GetGameData().SetItemCount(706, 1);
  GetGameData().SetOverLimitsPoint(0.0f);
  CBtlUnitBase* u = s.Add(9000, 1);
  unit_test::GiveSkill(u->GetStatus(), 68);
  unit_test::GiveSkill(u->GetStatus(), 302);
  const struct Step {
    int32_t before;  // the state the unit passes through before standing
    float gain;
  } steps[] = {{0, 10.0f}, {25, 15.0f}, {25, 15.0f}, {35, 10.0f}, {25, 15.0f}};
  for (const Step& st : steps) {
    if (st.before == 35) {
      Stage::Enter(u, 35);
      ASSERT_EQ(Stage::Step(u), 1);
    }
    const float before = BTL::GetSideOverLimitsPoint(1);
    const float gain = BTL::ScaleOverLimitGain(9000, st.gain);
    Stage::Enter(u, 25);
    ASSERT_EQ(Stage::Step(u), 1);
    EXPECT_NEAR(BTL::GetSideOverLimitsPoint(1) - before, gain, 1e-3f) << st.before << " " << st.gain;
    EXPECT_EQ(u->GetStoodFromTaunt(), 1);
  }
  GetGameData().SetOverLimitsPoint(0.0f);
  GetGameData().SetItemCount(706, 0);
}

// Skill 184: a taunt lowers the target's battle word by (SK a or SK b) -
// 100 for SK c frames; a taunt while one runs first takes that one back.
TEST(TauntState, Skill184LowersTheTargetsBattleWordForAWhile) {
  OtherStage s({tools::SkillRow{.id = 184, .value1 = 80, .value2 = 60, .value3 = 5}});
  CBtlUnitBase* u = s.Add(9000, 1);
  CBtlUnitBase* e = s.Add(9010, 2);
  CPCStatus* es = e->GetStatus();
  u->SetTarget(9010);
  unit_test::GiveSkill(u->GetStatus(), 184);
  for (int i = 0; i < 6; ++i) {
    Stage::Enter(u, 25);
    const int32_t amount = e->GetTimedBonus1Amount();
    EXPECT_TRUE(amount == -20 || amount == -40) << amount;
    EXPECT_EQ(es->GetParamBoost(), amount) << i;
    EXPECT_EQ(Stage::Step(u), 1);
  }
  for (int f = 0; f < 4; ++f) e->PostUpdate();
  EXPECT_EQ(es->GetParamBoost(), e->GetTimedBonus1Amount());
  e->PostUpdate();
  EXPECT_EQ(es->GetParamBoost(), 0) << "the bonus has run out";
  EXPECT_EQ(e->GetStatusByte(2), 0);
}

TEST(TauntState, VoicesByCharacterAndVariant) {
  struct Case {
    int32_t chara, variant, skill, voice;
  } cases[] = {{9, 0, 68, 38}, {537, 2, 68, 38}, {7, 0, 68, 38},   {536, 0, 68, 38}, {300, 0, 68, 39},
               {9, 0, 69, 39}, {9, 3, 69, 42},   {537, 1, 69, 40}, {8, 0, 69, 39},   {300, 0, 69, 38}};
  for (const Case& c : cases) {
    OtherStage s;
    CBtlUnitBase* u = s.Add(9000, 1, 1, c.chara);
    u->SetVariant(c.variant);
    unit_test::GiveSkill(u->GetStatus(), c.skill);
    Stage::Enter(u, 25);
    EXPECT_EQ(s.voices, std::vector<int32_t>{c.voice}) << c.chara << " " << c.variant << " " << c.skill;
    EXPECT_EQ(s.priorities, std::vector<int32_t>{1}) << "a taunt cuts no line";
  }
}

TEST(TauntState, TheTargetRecordsTheTaunterAndSkill181TurnsItsAttackers) {
  OtherStage s;
  CBtlUnitBase* u = s.Add(9000, 1);
  CBtlUnitBase* ally = s.Add(9001, 1);
  CBtlUnitBase* e1 = s.Add(9010, 2);
  CBtlUnitBase* e2 = s.Add(9011, 2);
  u->SetPosition({0, 0, 0});
  ally->SetPosition({500, 0, 0});
  e1->SetPosition({100, 0, 0});
  e2->SetPosition({-100, 0, 0});
  u->SetTarget(9010);
  e1->SetTarget(9000);
  e2->SetTarget(9000);
  unit_test::GiveSkill(u->GetStatus(), 181);
  Stage::Enter(u, 25);
  EXPECT_EQ(e1->GetEnmity(9000, 0), 1000.0f);
  EXPECT_EQ(e2->GetEnmity(9000, 0), 0.0f);
  // Both turn to the ally, the only other unit of the taunter's side.
  EXPECT_EQ(e1->GetTargetId(), 9001);
  EXPECT_EQ(e2->GetTargetId(), 9001);
  EXPECT_EQ(Stage::Step(u), 1);
  // Skill 257 weighs the taunt more.
  unit_test::GiveSkill(u->GetStatus(), 257);
  Stage::Enter(u, 25);
  EXPECT_EQ(e1->GetEnmity(9000, 0), 2500.0f);
}

// ---- item use -------------------------------------------------------------------------

tools::ItemRow Item(int32_t id, int32_t cls, int32_t kind, std::initializer_list<std::pair<int32_t, int32_t>> cols) {
  tools::ItemRow r{id, "", {{24, cls}, {72, kind}}};
  for (const auto& [c, v] : cols) r.fields[uint32_t(76 + 4 * c)] = v;
  return r;
}

// Item 1 heals 10 % (one ally), item 2 revives with 40 %; five of each.
struct ItemStage : OtherStage {
  std::vector<uint8_t> bs = std::vector<uint8_t>(1024, 0);
  explicit ItemStage(const std::vector<tools::SkillRow>& skills = {}) : OtherStage(skills) {
    std::vector<tools::ItemRow> rows = {tools::ItemRow{0, "", {}}, Item(1, 35, 0, {{0, 8}, {3, 10}}),
                                        Item(2, 35, 0, {{0, 8}, {1, 1}, {3, 40}})};
    const tools::ItemFiles f = tools::WriteItemFiles(rows);
    auto t = gs::ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
    EXPECT_TRUE(t);
    if (t) GetItemData().Build(std::move(*t));
    GetGameData().SetItemCount(1, 5);
    GetGameData().SetItemCount(2, 5);
  }
  ~ItemStage() {
    GetGameData().SetItemCount(1, 0);
    GetGameData().SetItemCount(2, 0);
    GetItemData().Release();
  }
  // A party unit with the item-use delay in its parameter record.
  CBtlUnitBase* User(int32_t delay) {
    std::memcpy(&bs[56], &delay, 4);
    CBtlUnitBase* u = Add(9000, 1);
    u->SetParamRecord(bs.data());
    u->GetStatus()->SetHp(50);
    return u;
  }
  // Into the item state with the order given, from the inactive state so
  // that no standing unit's own order check sees the order first.
  static void Use(CBtlUnitBase* u, int32_t item, int32_t target) {
    Enter(u, 0);
    u->SetParam129(item);
    u->SetParam130(target);
    Enter(u, 27);
  }
};

TEST(ItemState, ReviveOnAStandingAllyGoesToTheFirstDownAlly) {
  unit_effect_test::Effects effects;
  ItemStage s;
  CBtlUnitBase* u = s.User(0);
  CBtlUnitBase* standing = s.Add(9001, 1);
  CBtlUnitBase* down1 = s.Add(9002, 1);
  CBtlUnitBase* down2 = s.Add(9003, 1);
  standing->GetStatus()->SetHp(30);
  down1->GetStatus()->SetHp(0);
  down2->GetStatus()->SetHp(0);
  ItemStage::Use(u, 2, 9001);
  EXPECT_EQ(s.voices, std::vector<int32_t>{16});  // a normal item on an ally
  EXPECT_EQ(Stage::Step(u), 27);
  EXPECT_EQ(down1->GetStatus()->GetHp(), 40);
  // The user shows the use (101), the one it revived the item (109).
  EXPECT_EQ(unit_effect_test::Running(u->GetEffectGroup(3)), std::vector<int32_t>{101});
  EXPECT_EQ(unit_effect_test::Running(down1->GetEffectGroup(4)), std::vector<int32_t>{109});
  EXPECT_TRUE(unit_effect_test::Running(down2->GetEffectGroup(4)).empty());
  EXPECT_EQ(down2->GetStatus()->GetHp(), 0);
  EXPECT_EQ(standing->GetStatus()->GetHp(), 30);
  EXPECT_EQ(u->GetParam129(), 0);
  EXPECT_EQ(u->GetParam130(), 0);
  EXPECT_EQ(GetItemData().GetHeldCount(2), 4);
  EXPECT_EQ(s.state.GetNotItemUseTime(), 180.0f);
  EXPECT_EQ(s.state.GetCounter(16), 1);
}

TEST(ItemState, ReviveWithNobodyDownIsDropped) {
  unit_effect_test::Effects effects;
  ItemStage s;
  CBtlUnitBase* u = s.User(0);
  CBtlUnitBase* standing = s.Add(9001, 1);
  standing->GetStatus()->SetHp(30);
  ItemStage::Use(u, 2, 9001);
  EXPECT_EQ(Stage::Step(u), 27);
  EXPECT_EQ(u->GetParam129(), 0);
  EXPECT_EQ(standing->GetStatus()->GetHp(), 30);
  EXPECT_TRUE(unit_effect_test::Running(u->GetEffectGroup(3)).empty());
  EXPECT_EQ(GetItemData().GetHeldCount(2), 5);
  // With nothing to use and no delay the unit stands again.
  EXPECT_EQ(Stage::Step(u), 1);
}

TEST(ItemState, DelayIsTheRecordsValueScaledBySkillsAndAccessory) {
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    int32_t accessory;
    int32_t delay;
  } cases[] = {
      {"plain", {}, 0, 90},    {"skill 57", {57}, 0, 45},  {"accessory 537", {}, 537, 45},
      {"both", {57}, 537, 22}, {"skill 389", {389}, 0, 0}, {"389 over 57", {389, 57}, 537, 0},
  };
  for (const Case& c : cases) {
    ItemStage s({tools::SkillRow{.id = 57, .value1 = 50}});
    CBtlUnitBase* u = s.User(90);
    for (int32_t k : c.skills) unit_test::GiveSkill(u->GetStatus(), k);
    u->GetStatus()->SetEquip4(c.accessory);
    ItemStage::Use(u, 1, 9000);
    EXPECT_EQ(s.voices, std::vector<int32_t>{14}) << c.what;  // on itself
    EXPECT_EQ(Stage::Step(u), 27) << c.what;
    EXPECT_EQ(u->GetStatus()->GetHp(), 60) << c.what;
    EXPECT_EQ(u->GetStateCounter(5), c.delay) << c.what;
    // The unit stands again only once the delay has run out.
    EXPECT_EQ(Stage::Step(u), c.delay == 0 ? 1 : 27) << c.what;
    if (c.delay == 0) continue;
    u->SetStateCounter(5, 1);
    EXPECT_EQ(Stage::Step(u), 27) << c.what;
    u->SetStateCounter(5, 0);
    EXPECT_EQ(Stage::Step(u), 1) << c.what;
  }
}

TEST(ItemState, KeptItemsBlockedUseAndTheExitFlag) {
  // Skill 306: items stay usable at once; skill 311 at 100 %: kept.
  {
    ItemStage s({tools::SkillRow{.id = 311, .value1 = 100}});
    CBtlUnitBase* u = s.User(0);
    unit_test::GiveSkill(u->GetStatus(), 306);
    unit_test::GiveSkill(u->GetStatus(), 311);
    ItemStage::Use(u, 1, 9000);
    EXPECT_EQ(u->Book().flag16894, 0);
    Stage::Step(u);
    EXPECT_EQ(u->GetStatus()->GetHp(), 60);
    EXPECT_EQ(GetItemData().GetHeldCount(1), 5);
    EXPECT_EQ(s.state.GetNotItemUseTime(), 0.0f);
    EXPECT_EQ(Stage::Step(u), 1);
    EXPECT_EQ(u->Book().flag16894, 1);
  }
  // Parameter 118 set: back to standing, the item unused.
  {
    ItemStage s;
    CBtlUnitBase* u = s.User(0);
    ItemStage::Use(u, 1, 9000);
    u->SetParam118(1);
    u->SetParam137(1);
    u->SetSupported(1);
    Stage::Step(u);
    EXPECT_EQ(u->GetStatus()->GetHp(), 50);
    EXPECT_EQ(GetItemData().GetHeldCount(1), 5);
  }
  // An enemy's item use is heard by the party as an attack of weight 300.
  {
    ItemStage s;
    CBtlUnitBase* p = s.Add(9001, 1);
    CBtlUnitBase* e = s.Add(9010, 2);
    e->GetStatus()->SetHp(50);
    ItemStage::Use(e, 1, 9010);
    Stage::Step(e);
    EXPECT_EQ(e->GetStatus()->GetHp(), 60);
    EXPECT_EQ(p->GetEnmity(9010, 0), 300.0f);
    EXPECT_EQ(GetItemData().GetHeldCount(1), 5);  // not the party's stock
  }
}

// ---- hold at the origin and the one-motion state ------------------------------------------

TEST(HoldOriginState, TheUnitStopsAtTheOrigin) {
  OtherStage s;
  CBtlUnitBase* u = s.Add(9000, 1);
  u->SetPosition({300, 50, -200});
  u->SetParam145(1);
  u->SetParam37({8, 3});
  u->GetStatus()->SetGauge(40);
  EXPECT_EQ(Stage::Step(u, req::kHoldOrigin), 28);
  EXPECT_EQ(u->GetActionState(), 34);
  EXPECT_NEAR(u->GetPosition()->x, 0.0f, 1e-3f);
  EXPECT_NEAR(u->GetPosition()->y, 0.0f, 1e-3f);
  EXPECT_NEAR(u->GetPosition()->z, 0.0f, 1e-3f);
  EXPECT_EQ(u->GetParam145(), 0);
  EXPECT_EQ(u->GetParam37()->x, 0.0f);
  EXPECT_EQ(u->GetParam37()->y, 0.0f);
  EXPECT_EQ(u->GetStatus()->GetGauge(), 0.0f);
  EXPECT_TRUE(u->GetRequestList().empty());
  // It stays until something outside moves it on.
  EXPECT_EQ(Stage::Step(u, req::kHoldOrigin | req::kWalk), 28);
}

TEST(OneMotionState, StandsOnceTheMotionHasFinished) {
  OtherStage s;
  CBtlUnitBase* u = s.Add(9000, 1);
  Stage::Enter(u, 35);
  EXPECT_EQ(u->GetActionState(), 37);
  EXPECT_EQ(u->GetRequestList(), std::vector<uint32_t>{req::kHit});
  // Without a character object there is no motion to wait for.
  EXPECT_EQ(Stage::Step(u), 1);
}

}  // namespace
