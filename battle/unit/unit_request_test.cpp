// The start-up creation requests: party placement, facing and tactics rows,
// enemy groups with their costs, scales and hover heights, surround modes
// that mirror the field, and the front line of four.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

tools::BtlRec Emst(uint32_t id, int32_t sizeClass) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, "E").Text(20, "").Text(32, "").Text(232, "").Text(248, "").I32(0x70, sizeClass);
  return r;
}

struct Member {
  int32_t id;
  float x, z, scale, hover;
  int32_t row;
};
tools::BtlRec Emgp(uint32_t id, std::vector<Member> members, int32_t stageType = 0) {
  tools::BtlRec r(220);
  r.U32(12, id).Text(16, "G").I32(184, stageType);
  for (uint32_t i = 0; i < 8; ++i) r.I32(24 + 4 * i, -1);
  for (uint32_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    r.I32(24 + 4 * i, m.id).F32(88 + 4 * i, m.x).F32(120 + 4 * i, m.z).F32(152 + 4 * i, m.scale);
    r.F32(56 + 4 * i, m.hover).I32(188 + 4 * i, m.row);
  }
  return r;
}

class UnitRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(tools::WriteBtlSet(
        "Z5BTEMST", tools::BtlShape::kStrings,
        {Emst(100, 0), Emst(101, 1), Emst(102, 2), Emst(103, 3), Emst(104, 7), Emst(244, 0), Emst(490, 0)})));
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMGP>(
        tools::WriteBtlSet("Z5BTEMGP", tools::BtlShape::kStrings,
                           {Emgp(1, {{100, 0.5f, 0.0f, 1.5f, 30.0f, 2}, {101, 1.0f, 0.0f, 1.0f, 0.0f, 0}}),
                            Emgp(2, {{102, 0.0f, -0.5f, 2.0f, 0.0f, 1}, {103, 0, 0, 1, 0, 0}, {104, 0, 0, 1, 0, 0}}, 1),
                            Emgp(3, {{100, 0, 0, 1, 0, 0}, {244, 0, 0, 1, 0, 0}, {490, 0, 0, 1, 0, 0}})})));
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    root = BTL::CBtlUnitRoot::Create();
    for (size_t w = 0; w < BTL::kBattleParamSize; w += 4) BTL::SetParamWord(w, 0);
  }
  void TearDown() override {
    BTL::SetBtlMainRoot(nullptr);
    for (size_t w = 0; w < BTL::kBattleParamSize; w += 4) BTL::SetParamWord(w, 0);
  }
  void Encounter(std::initializer_list<uint32_t> groups, uint32_t surround) {
    BTL::SetParamWord(BTL::bp::kEncounterCount, uint32_t(groups.size()));
    size_t i = 0;
    for (uint32_t g : groups) BTL::SetParamWord(BTL::bp::kChosenGroups + 4 * i++, g);
    BTL::SetParamWord(BTL::bp::kFormation, surround);
  }
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitRoot* root = nullptr;
};

TEST_F(UnitRequestTest, CostsByEnemySizeClass) {
  const int32_t cases[][2] = {{100, 1}, {101, 2}, {102, 5}, {103, 9}, {104, 0}, {999, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(BTL::EnemyCreationCost(c[0]), c[1]) << c[0];
  const int32_t rows[][2] = {{1, 0}, {2, 2}, {3, 0}, {4, 2}, {5, 1}, {6, 0}, {9, 1}};
  for (const auto& r : rows) EXPECT_EQ(BTL::PartyTacticsRow(r[0]), r[1]) << r[0];
}

TEST_F(UnitRequestTest, EnemyGroupsAreQueuedInOrderWithTheirFields) {
  for (uint32_t surround : {0u, 1u, 2u, 3u, 6u}) {
    delete root;
    root = BTL::CBtlUnitRoot::Create();
    Encounter({1, 2}, surround);
    const bool mirrored = surround == 2 || surround == 3 || surround == 6;
    root->CreateEnemyGroupRequest();
    ASSERT_EQ(root->GetCreateRequestCount(), 5) << surround;
    const float r = main->State().GetBgRadius();
    const BTL::UnitCreateRequest* a = root->GetCreateRequest(0);
    EXPECT_EQ(a->charaId, 100);
    EXPECT_EQ(a->side, 2);
    EXPECT_EQ(a->leader, 1);
    EXPECT_EQ(a->cost, 1);
    EXPECT_FLOAT_EQ(a->position.x, (mirrored ? -0.5f : 0.5f) * r);
    EXPECT_FLOAT_EQ(a->rotation.y, mirrored ? kHalfPi : -kHalfPi);
    EXPECT_FLOAT_EQ(a->scale.y, 1.5f);
    EXPECT_FLOAT_EQ(a->hover, 30.0f);
    EXPECT_EQ(a->tacticsRow, 2);
    const BTL::UnitCreateRequest* b = root->GetCreateRequest(1);
    EXPECT_EQ(b->leader, 0);
    EXPECT_FLOAT_EQ(std::fabs(b->position.x), 0.9f * r);  // clamped to 0.9
    const BTL::UnitCreateRequest* c = root->GetCreateRequest(2);
    EXPECT_EQ(c->charaId, 102);
    EXPECT_EQ(c->leader, 1);  // first of its group
    EXPECT_FLOAT_EQ(c->position.z, -0.5f * r);
    EXPECT_EQ(root->GetCreateRequest(3)->cost, 9);
    EXPECT_EQ(root->GetCreateRequest(4)->cost, 0);
  }
}

// The first listed enemy of a call brings event 39 and battle-book bit 29
// while the record is 0, and counts once per call, not once per member.
TEST_F(UnitRequestTest, ListedEnemyBringsItsEventOnlyTheFirstTime) {
  CGameData& game = GetGameData();
  const int32_t savedRecord = game.GetSpecialEnemyBattles();
  const bool savedBit = game.IsBattleBookBit(29);
  struct Case {
    uint32_t mode, event;
    int32_t record;
    uint32_t eventAfter;
    int32_t recordAfter;
    bool bit;
  };
  const Case cases[] = {
      {0, 0, 0, 39, 1, true},    // first meeting
      {0, 7, 0, 7, 1, true},     // an event already set stays
      {0, 0, 3, 0, 4, false},    // met before: only counted
      {1, 0, 0, 0, 0, false},    // menu-request battles skip the rule
      {0x8, 0, 0, 39, 1, true},  // other mode bits do not matter
  };
  for (const Case& c : cases) {
    delete root;
    root = BTL::CBtlUnitRoot::Create();
    Encounter({3, 1}, 0);
    BTL::SetParamWord(BTL::bp::kMode, c.mode);
    BTL::SetParamWord(BTL::bp::kEvent, c.event);
    game.SetSpecialEnemyBattles(c.record);
    game.SetBattleBookBit(29, false);
    root->CreateEnemyGroupRequest();
    EXPECT_EQ(root->GetCreateRequestCount(), 5) << c.mode;
    EXPECT_EQ(BTL::GetParamWord(BTL::bp::kEvent), c.eventAfter) << c.mode << " " << c.event;
    EXPECT_EQ(game.GetSpecialEnemyBattles(), c.recordAfter) << c.mode << " " << c.record;
    EXPECT_EQ(game.IsBattleBookBit(29), c.bit) << c.mode;
  }
  game.SetSpecialEnemyBattles(savedRecord);
  game.SetBattleBookBit(29, savedBit);
}

TEST_F(UnitRequestTest, StageGridsFollowTheFirstGroupOfStageTypeOne) {
  Encounter({1, 2}, 0);
  root->SetupStageGrids();
  EXPECT_EQ(main->State().GetStageType(), 1);
  EXPECT_FLOAT_EQ(root->GetSpaceA().GetRadius(), 1400.0f);
  EXPECT_EQ(root->GetAStar().GetColumns(), 30);
  Encounter({1}, 0);
  main->State().SetStageType(0);
  root->SetupStageGrids();
  EXPECT_FLOAT_EQ(root->GetSpaceB().GetRadius(), 1100.0f);
  EXPECT_EQ(root->GetAStar().GetColumns(), 24);
}

TEST_F(UnitRequestTest, PartyFrontLineAtItsFormationPoints) {
  CGameData& g = GetGameData();
  for (int32_t id : {1, 2, 3, 4, 5}) g.PartyIn(id);
  for (int32_t i = 0; i < 5; ++i) g.SetPartyOrder(i, i + 1);
  ASSERT_GE(g.GetPartyCount(), 5);
  CPCStatus* s1 = g.GetPCStatus(1);
  CPCStatus* s2 = g.GetPCStatus(2);
  ASSERT_NE(s1, nullptr);
  for (int32_t slot = 0; slot < 32; ++slot) {
    s1->SetFormationPointXZ(slot, 0.3f, 0.4f);
    s2->SetFormationPointXZ(slot, 3.0f, 4.0f);  // beyond 0.9
  }
  for (uint32_t surround : {0u, 6u}) {
    BTL::SetParamWord(BTL::bp::kFormation, surround);
    const float m = surround == 6 ? -1.0f : 1.0f;
    root->RequestPartyUnits();
    ASSERT_EQ(root->GetCreateRequestCount(), 4);  // five members, four asked for
    const float r = main->State().GetBgRadius();
    const BTL::UnitCreateRequest* a = root->GetCreateRequest(0);
    EXPECT_EQ(a->charaId, 1);
    EXPECT_EQ(a->side, 1);
    EXPECT_EQ(a->leader, 1);
    EXPECT_EQ(a->cost, 0);
    EXPECT_FLOAT_EQ(a->position.x, m * 0.3f * r);
    EXPECT_FLOAT_EQ(a->position.z, -0.4f * r);
    EXPECT_FLOAT_EQ(a->rotation.y, kHalfPi);
    const BTL::UnitCreateRequest* b = root->GetCreateRequest(1);
    EXPECT_EQ(b->leader, 0);
    EXPECT_EQ(b->tacticsRow, 2);
    EXPECT_FLOAT_EQ(b->position.x, m * 0.54f * r);
    EXPECT_FLOAT_EQ(b->position.z, -0.72f * r);
    Vec3 pc;
    ASSERT_TRUE(root->GetFormationPc(&pc, 2));
    EXPECT_FLOAT_EQ(pc.x, 0.54f * r);  // never mirrored
    delete root;
    root = BTL::CBtlUnitRoot::Create();
  }
  for (int32_t id : {3, 4, 5}) g.PartyOut(id);
}

}  // namespace
