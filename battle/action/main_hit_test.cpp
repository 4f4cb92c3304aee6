// The hit processing on small synthetic battles: units without skeletons
// (their sphere offsets are world points), body and attack sets from the
// data-pack writer, a resolver that records every touching pair, and an
// effect port standing in for the effect manager.
#include "battle/action/main_hit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/action/apply_hit.h"
#include "battle/action/damage.h"
#include "battle/action/unit_commands.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_test_support.h"
#include "script/command_table.h"
#include "tools/btl_pack_writer.h"

namespace {

using BTL::CBtlMainHit;
using BTL::CBtlUnitBase;
using tools::AtSphere;
using tools::AtWindow;
using tools::BtlRec;
using tools::BtlShape;
using tools::MoSphere;

struct Contact {
  int32_t defender, attacker;
  const uint8_t *arte, *status;
  bool effect;
  Vec3 point;
  uint32_t weak;
};
std::vector<Contact> gContacts;
bool gAccept = true;
bool Record(const BTL::HitContact& c) {
  gContacts.push_back(
      {c.defender->GetUnitId(), c.attacker->GetUnitId(), c.arte, c.attackStatus, c.effect, c.point, c.weakPoint});
  return gAccept;
}
std::map<int32_t, float> gMotionTime;
float MotionTime(const BTL::CBtlUnitChara& u) { return gMotionTime[u.GetUnitId()]; }

// Artes 100 + kind (power 0) and 200 + kind (power 50) of target kinds 0-8,
// the walking arte; attack statuses 1 (plain), 2 (self), 3 (allies), 4 (no
// test), 5 (walk), 6 (run).
void LoadTables() {
  std::vector<BtlRec> artes;
  const auto arte = [&](uint32_t id, int32_t kind, int32_t power) {
    artes.push_back(BtlRec(392).U32(8, id).I32(188, kind).I32(44, power).Text(12, "").Text(20, ""));
  };
  for (int32_t k = 0; k <= 8; ++k) {
    arte(uint32_t(100 + k), k, 0);
    arte(uint32_t(200 + k), k, 50);
  }
  arte(uint32_t(BTL::kWalkAttackArte), 1, 0);
  std::vector<BtlRec> statuses;
  const uint32_t flags[] = {0, 0, 0x800, 0x4000, 0x1, 0, 0};
  for (uint32_t id = 1; id <= 6; ++id) statuses.push_back(BtlRec(72).U32(8, id).U32(56, flags[id]).Text(12, ""));
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes)));
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileAS>(tools::WriteBtlSet("Z5BTAS  ", BtlShape::kStrings, statuses)));
}

struct HitBattle : ::testing::Test {
  std::vector<std::unique_ptr<CBtlUnitBase>> units;
  std::vector<tools::Bytes> keep;
  CBtlMainHit hit;
  void SetUp() override {
    BTL::ClearUnitRegistry();
    BTL::SetUnitCharaHooks({});
    BTL::SetParamWord(BTL::bp::kMode, 0);
    LoadTables();
    gContacts.clear();
    gAccept = true;
    gMotionTime.clear();
    BTL::SetHitResolver(Record);
    hit.SetMotionTimeReader(MotionTime);
  }
  void TearDown() override {
    BTL::SetHitResolver(nullptr);
    BTL::SetHitEffectPort(nullptr);
    BTL::ClearUnitRegistry();
  }
  CBtlUnitBase* Add(int32_t id, int32_t side, Vec3 at = {0, 0, 0}) {
    units.push_back(std::make_unique<CBtlUnitBase>());
    CBtlUnitBase* u = units.back().get();
    u->ResetStatus();
    u->SetUnitId(id);
    u->StoreSide(side);
    u->GetStatus()->SetBaseMaxHp(100);
    u->GetStatus()->Recompute(false, false);
    u->GetStatus()->SetHp(100);
    u->SetPosition(at);
    BTL::RegisterUnitChara(u);
    hit.AddUnit(id, nullptr);
    return u;
  }
  void Bodies(CBtlUnitBase* u, const std::vector<MoSphere>& spheres) {
    std::vector<BtlRec> records;
    for (const MoSphere& s : spheres) records.push_back(tools::MoSphereRecord(s));
    const std::string name = "MO" + std::to_string(keep.size());
    keep.push_back(tools::WriteBtlMember(
        {{name, tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, {BtlRec(24).U32(4, 0)}, records)}}));
    ASSERT_TRUE(BTL::CKz5BtlFileMO::Load(keep.back().data(), keep.back().size()));
    u->GetBodyView().Bind(BTL::CKz5BtlFileMO::FindSet(name.c_str()));
  }
  const uint8_t* AttackSet(const std::vector<AtSphere>& spheres) {
    std::vector<BtlRec> records;
    for (const AtSphere& s : spheres) records.push_back(tools::AtRecord(s));
    const std::string name = "AT" + std::to_string(keep.size());
    keep.push_back(tools::WriteBtlMember({{name, tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, records)}}));
    EXPECT_TRUE(BTL::CKz5BtlFileAT::Load(keep.back().data(), keep.back().size()));
    return BTL::CKz5BtlFileAT::FindSet(name.c_str());
  }
  void Attacks(CBtlUnitBase* u, const std::vector<AtSphere>& spheres) { u->GetAttackView().Bind(AttackSet(spheres)); }
  // A unit with one body sphere of radius r at its position.
  CBtlUnitBase* Body(int32_t id, int32_t side, Vec3 at, float r = 10) {
    CBtlUnitBase* u = Add(id, side, at);
    Bodies(u, {{0, 0, at.x, at.y, at.z, r}});
    return u;
  }
  std::set<int32_t> Defenders() const {
    std::set<int32_t> s;
    for (const Contact& c : gContacts) s.insert(c.defender);
    return s;
  }
};

float Len(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST_F(HitBattle, PushesStayWithinMovePlusSlackAndSplitCoincidentUnitsAlongZ) {
  // Two enemies deep inside each other: each ordered pair pushes once; no
  // push carries a unit further than its move this frame (0 for A, which
  // stays where it was; 1 for B, placed 1 away from where it was) + 7.5.
  CBtlUnitBase* a = Body(9000, 2, {0, 0, 0}, 100);
  CBtlUnitBase* b = Body(9001, 2, {1, 0, 0}, 100);
  hit.GatherShapes();
  hit.ResolveBodies();
  EXPECT_FLOAT_EQ(Len(*a->GetPushOffset()), BTL::kPushSlack);
  EXPECT_FLOAT_EQ(b->GetHorizontalMove(), 1.0f);
  EXPECT_FLOAT_EQ(Len(*b->GetPushOffset()), 1.0f + BTL::kPushSlack);
  EXPECT_LT(a->GetPushOffset()->x, 0.0f);
  EXPECT_GT(b->GetPushOffset()->x, 0.0f);

  // Coincident units of different sides: the party unit yields. Listed
  // second (B) it goes to +Z; listed first (A) to -Z.
  for (bool partyFirst : {false, true}) {
    SetUp();
    units.clear();
    hit.ClearLists();
    CBtlUnitBase* party = nullptr;
    CBtlUnitBase* enemy = nullptr;
    if (partyFirst) {
      party = Body(9000, 1, {0, 0, 0});
      enemy = Body(9001, 2, {0, 0, 0});
    } else {
      enemy = Body(9000, 2, {0, 0, 0});
      party = Body(9001, 1, {0, 0, 0});
    }
    hit.GatherShapes();
    hit.ResolveBodies();
    const Vec3 p = *party->GetPushOffset();
    EXPECT_EQ(p.x, 0.0f) << partyFirst;
    EXPECT_EQ(p.y, 0.0f) << partyFirst;
    EXPECT_EQ(p.z < 0.0f, partyFirst) << p.z;
    EXPECT_NE(p.z, 0.0f);
    EXPECT_EQ(Len(*enemy->GetPushOffset()), 0.0f) << partyFirst;
  }
}

TEST_F(HitBattle, SpheresOfUnitsWithCharactersStandOnTheirCharactersWorldMatrices) {
  // Units with characters: their sphere offsets are relative to the
  // character (no skeleton: the root), placed by its world matrix. Two
  // units 1000 apart with spheres of radius 40 at their feet neither push
  // nor hit; brought within 50 of each other they do both, at the world
  // points of their spheres.
  BTL::RegisterBattleUnitCommands();
  Matrix4 worldA = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-500, 0, 0, 1}}};
  Matrix4 worldB = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {500, 0, 0, 1}}};
  CBtlUnitBase* a = Add(9000, 1, {-500, 0, 0});
  CBtlUnitBase* b = Add(9001, 2, {500, 0, 0});
  Bodies(a, {{0, 0, 0, 20, 0, 40}});
  Bodies(b, {{0, 0, 0, 20, 0, 40}});
  a->SetModelInstance(&worldA);
  b->SetModelInstance(&worldB);
  a->SetArtsId(101);
  a->SetParam24(1);
  Attacks(a, {{0, 0, 0, 20, 0, 10, 0, {{0, 0, 8}}}});
  hit.GatherShapes();
  hit.TestAttacks();
  hit.ResolveBodies();
  EXPECT_EQ(Len(*a->GetPushOffset()) + Len(*b->GetPushOffset()), 0.0f);
  EXPECT_TRUE(gContacts.empty());

  // (The attacks first: the pushes move the spheres apart.)
  worldB.m[3][0] = -450.0f;
  b->SetPosition({-450, 0, 0});
  hit.GatherShapes();
  hit.TestAttacks();
  hit.ResolveBodies();
  EXPECT_GT(Len(*a->GetPushOffset()) + Len(*b->GetPushOffset()), 0.0f);
  ASSERT_EQ(gContacts.size(), 1u);
  EXPECT_EQ(gContacts[0].defender, 9001);
  EXPECT_NEAR(gContacts[0].point.x, -490.0f, 1e-3f);
  EXPECT_NEAR(gContacts[0].point.y, 20.0f, 1e-3f);
}

TEST_F(HitBattle, BodiesSkipExcludedDownIdleAndUnpushableUnits) {
  struct Case {
    const char* what;
    void (*set)(CBtlUnitBase* a, CBtlUnitBase* b);
    bool aPushed;
  } cases[] = {
      {"both free", [](CBtlUnitBase*, CBtlUnitBase*) {}, true},
      {"B excluded by A", [](CBtlUnitBase* a, CBtlUnitBase*) { a->AddPushExempt(9001); }, false},
      {"A pushing off", [](CBtlUnitBase* a, CBtlUnitBase*) { a->SetUnitFlag2(0); }, false},
      {"B down", [](CBtlUnitBase*, CBtlUnitBase* b) { b->GetStatus()->SetHp(0); }, false},
      {"A idle on the ground",
       [](CBtlUnitBase* a, CBtlUnitBase*) {
         a->SetSupported(1);
         a->SetActionState(1);
       },
       false},
      {"A idle during the opening",
       [](CBtlUnitBase* a, CBtlUnitBase*) {
         a->SetSupported(1);
         a->SetActionState(1);
         a->SetUnitFlag(0, 1);
       },
       true},
  };
  for (const Case& c : cases) {
    SetUp();
    units.clear();
    hit.ClearLists();
    // B leaves A out of its own pushes, so only the pair (A, B) can move
    // A (the same side without a priority player: A yields).
    CBtlUnitBase* a = Body(9000, 2, {0, 0, 0});
    CBtlUnitBase* b = Body(9001, 2, {5, 0, 0});
    b->AddPushExempt(9000);
    c.set(a, b);
    hit.GatherShapes();
    hit.ResolveBodies();
    EXPECT_EQ(Len(*a->GetPushOffset()) > 0.0f, c.aPushed) << c.what;
  }
}

TEST_F(HitBattle, PushPriorityRules) {
  // Returns whether B yields.
  struct Case {
    const char* rule;
    int32_t sideA, sideB;
    int32_t player;  // 9000 = A, 9001 = B, 0 none
    bool freeA, freeB;
    bool standA, standB;  // on the ground without moving
    int32_t playerTarget;
    bool bYields;
  } cases[] = {
      {"same 1: P is A, not free-running", 1, 1, 9000, false, false, false, false, 0, true},
      {"same 2: P is B, not free-running", 1, 1, 9001, false, false, false, false, 0, false},
      {"same 3: only B free-running", 1, 1, 0, false, true, false, false, 0, true},
      {"same 4: only A free-running", 1, 1, 0, true, false, false, false, 0, false},
      {"same 5: P is A, both free-running", 1, 1, 9000, true, true, false, false, 0, true},
      {"same 6: P is B, both free-running", 1, 1, 9001, true, true, false, false, 0, false},
      {"same 7: P targets A", 2, 2, 9002, false, false, false, false, 9000, true},
      {"same 8: otherwise A", 2, 2, 9002, false, false, false, false, 9001, false},
      {"diff 1: A neither party nor enemy", 3, 1, 0, false, false, false, false, 0, true},
      {"diff 2: B neither party nor enemy", 1, 3, 0, false, false, false, false, 0, false},
      {"diff 3: P is A standing", 1, 2, 9000, false, false, true, false, 0, true},
      {"diff 4: P is B standing", 2, 1, 9001, false, false, false, true, 0, false},
      {"diff 5: A an enemy", 2, 1, 0, false, false, false, false, 0, true},
      {"diff 6: otherwise A", 1, 2, 9000, false, false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    units.clear();
    hit.ClearLists();
    CBtlUnitBase* a = Add(9000, c.sideA);
    CBtlUnitBase* b = Add(9001, c.sideB);
    CBtlUnitBase* p = Add(9002, 1);
    a->SetPadControlled(c.freeA);
    b->SetPadControlled(c.freeB);
    a->SetSupported(c.standA);
    b->SetSupported(c.standB);
    p->SetTarget(c.playerTarget);
    hit.SetPriorityPlayer(c.player);
    EXPECT_EQ(hit.GetPushPriority(*a, *b), c.bYields) << c.rule;
  }
}

TEST_F(HitBattle, FirstActiveWindowWinsAndOnlyWindowsInsideTheRecordCount) {
  AtSphere s;
  s.windows = {{10, 20, 1}, {0, 0, 2}, {15, 30, 3}};
  AtSphere late;
  late.id = 1;
  late.windows = {{10, 20, 1}, {15, 30, 3}};
  tools::BtlRec cut = tools::AtRecord(late);
  cut.U32(44, 9);  // nine windows claimed, two stored
  BTL::CKz5BtlFileAT view;
  view.Bind(AttackSet({s, late}));
  struct {
    float frame;
    int32_t first, second;  // hit ids, 0 for none
  } cases[] = {{5, 2, 0}, {10, 1, 1}, {18, 1, 1}, {25, 2, 3}, {30, 2, 3}, {30.5f, 2, 0}};
  for (const auto& c : cases) {
    int32_t id = 0;
    EXPECT_TRUE(BTL::FindActiveWindow(view.RecordByIndex(0), c.frame, &id)) << c.frame;
    EXPECT_EQ(id, c.first) << c.frame;
    id = 0;
    EXPECT_EQ(BTL::FindActiveWindow(view.RecordByIndex(1), c.frame, &id), c.second != 0) << c.frame;
    EXPECT_EQ(id, c.second) << c.frame;
  }
  // A record whose count claims more windows than it holds reads only those.
  std::vector<uint8_t> bytes(cut.bytes);
  const uint32_t length = uint32_t(bytes.size());
  std::memcpy(bytes.data(), &length, 4);
  int32_t id = 0;
  EXPECT_TRUE(BTL::FindActiveWindow(bytes.data(), 25, &id));
  EXPECT_EQ(id, 3);
  EXPECT_FALSE(BTL::FindActiveWindow(bytes.data(), 31, &id));
}

TEST_F(HitBattle, WindowsFollowTheMotionTimeInFramesAndHitOncePerHitId) {
  BTL::RegisterBattleUnitCommands();
  CBtlUnitBase* a = Body(9000, 1, {0, 0, 0});
  Body(9001, 2, {0, 0, 0});
  a->SetArtsId(101);  // enemies
  a->SetParam24(1);
  Attacks(a, {{0, 0, 0, 0, 0, 10, 0, {{14, 16, 7}}}, {1, 0, 0, 0, 0, 10, 0, {{0, 0, 8}}}});
  struct {
    float seconds;
    size_t contacts;
  } frames[] = {
      {0.0f, 1},   // frame 0: only the always-active window (hit id 8)
      {0.25f, 1},  // frame 15: window 7 opens; 8 has hit already
      {0.25f, 0},  // both ids recorded
  };
  for (const auto& f : frames) {
    gContacts.clear();
    gMotionTime[9000] = f.seconds;
    hit.GatherShapes();
    hit.TestAttacks();
    EXPECT_EQ(gContacts.size(), f.contacts) << f.seconds;
  }
  EXPECT_TRUE(a->HasHitPair(9001, 7));
  EXPECT_TRUE(a->HasHitPair(9001, 8));
  // The script command empties the record: both ids hit again.
  ScriptCall c;
  uint64_t slot = 0x7FFFFFFF;
  BTL::UnitCharaHooks hooks;
  hooks.focusUnitId = [] { return int32_t(9000); };
  BTL::SetUnitCharaHooks(hooks);
  c.id = script::CommandId("btl_reset_chara_hit_list");
  c.argc = 1;
  c.args = &slot;
  script::CallCommand(&c);
  BTL::SetUnitCharaHooks({});
  gContacts.clear();
  hit.GatherShapes();
  hit.TestAttacks();
  EXPECT_EQ(gContacts.size(), 2u);
  // A refused hit records nothing and is tried again.
  a->ClearHitPairs();
  gAccept = false;
  for (int i = 0; i < 2; ++i) {
    gContacts.clear();
    hit.GatherShapes();
    hit.TestAttacks();
    EXPECT_EQ(gContacts.size(), 2u);
  }
}

TEST_F(HitBattle, TargetKinds) {
  // A (9000, party) aims at 9001 and chooses ally 9002; 9003 is another
  // ally, 9004 another enemy. Every unit stands inside A's attack.
  struct Case {
    int32_t arte;
    int32_t status;
    std::set<int32_t> tested;
  } cases[] = {
      {100, 1, {9001}},
      {101, 1, {9001, 9004}},
      {104, 1, {9001, 9004}},
      {102, 1, {9002}},
      {103, 1, {9000, 9002, 9003}},
      {105, 1, {9000, 9002, 9003}},
      {203, 1, {9000, 9001, 9002, 9003, 9004}},
      {205, 1, {9000, 9001, 9002, 9003, 9004}},
      {106, 1, {9000}},
      {107, 1, {9001, 9002, 9003, 9004}},
      {108, 1, {9001, 9002, 9003, 9004}},  // kinds above 7: everyone but A itself
      {101, 2, {9000, 9001, 9004}},        // AS 0x800: A itself too
      {101, 3, {9001, 9002, 9003, 9004}},  // AS 0x4000: allies too
      {108, 4, {}},                        // AS 0x1: nothing
  };
  for (const Case& c : cases) {
    SetUp();
    units.clear();
    hit.ClearLists();
    CBtlUnitBase* a = Body(9000, 1, {0, 0, 0});
    Body(9001, 2, {0, 0, 0});
    Body(9002, 1, {0, 0, 0});
    Body(9003, 1, {0, 0, 0});
    Body(9004, 2, {0, 0, 0});
    a->SetTarget(9001);
    a->SetMoveTarget(9002);
    a->SetArtsId(c.arte);
    a->SetParam24(c.status);
    Attacks(a, {{0, 0, 0, 0, 0, 10, 0, {{0, 0, 1}}}});
    gAccept = false;
    hit.GatherShapes();
    hit.TestAttacks();
    EXPECT_EQ(Defenders(), c.tested) << c.arte << " " << c.status;
  }
}

TEST_F(HitBattle, WalkingAndRunningEnemiesAttackWithTheirBsStatus) {
  struct {
    int32_t state;
    int32_t walk, run;
    int32_t status;  // 0: no test
  } cases[] = {{7, 5, 6, 5}, {8, 5, 6, 6}, {7, 0, 6, 0}, {1, 5, 6, 1}};
  for (const auto& c : cases) {
    SetUp();
    units.clear();
    hit.ClearLists();
    CBtlUnitBase* e = Body(9000, 2, {0, 0, 0});
    Body(9001, 1, {0, 0, 0});
    std::vector<uint8_t> bs(380, 0);
    const uint32_t length = 380;
    std::memcpy(bs.data(), &length, 4);
    std::memcpy(bs.data() + 124, &c.walk, 4);
    std::memcpy(bs.data() + 128, &c.run, 4);
    e->SetParamRecord(bs.data());
    e->SetActionState(c.state);
    e->SetArtsId(101);
    e->SetParam24(1);
    Attacks(e, {{0, 0, 0, 0, 0, 10, 0, {{0, 0, 1}}}});
    hit.GatherShapes();
    hit.TestAttacks();
    ASSERT_EQ(gContacts.size(), c.status ? 1u : 0u) << c.state;
    if (c.status == 0) continue;
    const uint8_t* arte =
        c.state == 1 ? BTL::CKz5BtlFileMA::GetRecordById(101) : BTL::CKz5BtlFileMA::GetRecordById(BTL::kWalkAttackArte);
    EXPECT_EQ(gContacts[0].arte, arte) << c.state;
    EXPECT_EQ(gContacts[0].status, BTL::CKz5BtlFileAS::GetRecordById(uint32_t(c.status))) << c.state;
    e->SetParamRecord(nullptr);
  }
}

TEST_F(HitBattle, BattleStatesGatePushesAndAttacks) {
  struct {
    int32_t state;
    bool pushed, tested;
  } cases[] = {{3, true, true}, {6, true, false}, {7, false, false}, {8, false, false}};
  for (const auto& c : cases) {
    SetUp();
    units.clear();
    hit.ClearLists();
    CBtlUnitBase* a = Body(9000, 1, {0, 0, 0});
    CBtlUnitBase* d = Body(9001, 2, {1, 0, 0});
    a->SetArtsId(101);
    a->SetParam24(1);
    Attacks(a, {{0, 0, 0, 0, 0, 10, 0, {{0, 0, 1}}}});
    hit.RunFrame(c.state);
    EXPECT_EQ(Len(*a->GetPushOffset()) + Len(*d->GetPushOffset()) > 0.0f, c.pushed) << c.state;
    EXPECT_EQ(!gContacts.empty(), c.tested) << c.state;
  }
}

TEST_F(HitBattle, OnlyHurtSpheresAreHitOnTheirSurface) {
  CBtlUnitBase* a = Add(9000, 1, {0, 0, 0});
  CBtlUnitBase* d = Add(9001, 2, {0, 0, 0});
  // A body sphere that cannot be hurt, and one that can, at (0, 0, 20).
  Bodies(d, {{0, 0, 0, 0, 0, 30, 0}, {1, 0, 0, 0, 20, 5, 1, 1, 1}});
  a->SetArtsId(101);
  a->SetParam24(1);
  Attacks(a, {{0, 0, 0, 0, 30, 6, 0, {{0, 0, 1}}}});
  hit.GatherShapes();
  hit.TestAttacks();
  ASSERT_EQ(gContacts.size(), 1u);
  EXPECT_FLOAT_EQ(gContacts[0].point.z, 25.0f);  // on the body sphere towards the attack
  EXPECT_EQ(gContacts[0].weak, 1u);
}

// One effect of unit 9000 with one shape; the port answers from its fields.
struct FakeEffects : BTL::HitEffectPort {
  BTL::HitEffectInfo info;
  const uint8_t* set = nullptr;
  std::vector<std::pair<int32_t, int32_t>> records;
  bool GetEffect(int32_t slot, BTL::HitEffectInfo* out) override {
    if (slot != 4) return false;
    *out = info;
    return true;
  }
  bool GetShape(int32_t, uint32_t k, BTL::HitEffectShape* out) override {
    out->object = 77 + k;
    out->atSet = set;
    out->frame = 0;
    out->scale = 1;
    return true;
  }
  Vec3 PlaceShapePoint(int32_t, uint32_t, int32_t, const Vec3& offset) override { return offset; }
  bool HasHitRecord(int32_t, uint64_t, int32_t defender, int32_t hitId) override {
    for (const auto& r : records)
      if (r.first == defender && r.second == hitId) return true;
    return false;
  }
  void AddHitRecord(int32_t, uint64_t, int32_t defender, int32_t hitId) override {
    records.push_back({defender, hitId});
  }
};

TEST_F(HitBattle, EffectShapesAreTestedOnlyOncePlacedAndActive) {
  Add(9000, 1, {0, 0, 0});
  CBtlUnitBase* d = Body(9001, 2, {100, 0, 0});
  FakeEffects effects;
  effects.set = AttackSet({{0, 0, 100, 0, 0, 10, 0, {{0, 0, 3}}}, {1, 0, 500, 0, 0, 10, 0, {{0, 0, 4}}}});
  effects.info.owner = 9000;
  effects.info.arte = 101;
  effects.info.attackStatus = 1;
  effects.info.effectStyle = true;
  effects.info.shapeCount = 1;
  BTL::SetHitEffectPort(&effects);
  std::vector<int32_t> called;
  static std::vector<int32_t>* calls = &called;
  hit.AddEffect(4, [](int32_t slot) { calls->push_back(slot); });
  struct {
    bool placed, active;
    size_t contacts;
  } frames[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}, {true, true, 0}};
  for (const auto& f : frames) {
    effects.info.placed = f.placed;
    effects.info.objectActive = f.active;
    gContacts.clear();
    hit.GatherShapes();
    hit.TestAttacks();
    EXPECT_EQ(gContacts.size(), f.contacts) << f.placed << f.active;
    if (!gContacts.empty()) {
      EXPECT_TRUE(gContacts[0].effect);
    }
  }
  // The points: the defender's body, then the effect's two shape records.
  ASSERT_EQ(hit.Points().size(), 3u);
  EXPECT_EQ(hit.Effects()[0].shapeStart, 1u);
  EXPECT_EQ(hit.Effects()[0].shapeCount, 2);
  EXPECT_EQ(called, std::vector<int32_t>{4});
  ASSERT_EQ(effects.records.size(), 1u);
  EXPECT_EQ(effects.records[0], (std::pair<int32_t, int32_t>{9001, 3}));
  EXPECT_EQ(gContacts.size(), 0u);
  EXPECT_EQ(d->GetUnitId(), 9001);
}

}  // namespace
