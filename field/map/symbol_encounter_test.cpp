// Symbol encounters over a small world of fake objects: who joins a fight,
// the sort that puts free symbols first, the approach and the struck-from-
// behind flag, the barrier and bottles holding contact back, what a won
// battle does to the symbols, respawns, and the commands.
#include "field/map/symbol_encounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "battle/core/battle_system.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/anchors/field_meet_anchors.h"
#include "field/map/encounter_barrier.h"
#include "field/map/field_flow_hooks.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"

namespace {

using script::commands::test::CallById;

struct Obj {
  int32_t kind = kSymbolChara;
  Vec3 at{0, 0, 0};
  float heading = 0.0f;
  int32_t id = 0;  // person id or effect group
  bool alive = true;
  bool resting = false;
  bool released = false;
  bool mayRegister = true;
};
std::vector<Obj> gObjs;  // handle = index + 1
Vec3 gPlayer{0, 0, 0};
float gPlayerHeading = 0.0f;
int gBattles = 0;
bool gFading = false;

Obj& O(uint64_t h) { return gObjs[size_t(h - 1)]; }

uint64_t Add(int32_t kind, Vec3 at, int32_t id = 0, float heading = 0.0f) {
  Obj o;
  o.kind = kind;
  o.at = at;
  o.id = id;
  o.heading = heading;
  gObjs.push_back(o);
  return gObjs.size();
}

// A point at `distance` from the player, `degrees` to the player's right of
// straight ahead (+z).
Vec3 At(float distance, float degrees = 0.0f) {
  const float a = degrees * kPi / 180.0f;
  return Vec3{gPlayer.x + distance * std::sin(a), 0, gPlayer.z + distance * std::cos(a)};
}

class SymbolEncounter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    script::ClearCommands();
    RegisterSymbolEncounterCommands();
    gObjs.clear();
    gPlayer = Vec3{0, 0, 0};
    gPlayerHeading = 0.0f;
    gBattles = 0;
    gFading = false;
    SymbolEncounterHooks& h = hooks_;
    h = SymbolEncounterHooks{};
    h.isAlive = [](int32_t, uint64_t o) { return o >= 1 && o <= gObjs.size() && O(o).alive; };
    h.mayRegister = [](uint64_t o) { return O(o).mayRegister; };
    h.position = [](int32_t, uint64_t o, Vec3* out) {
      if (!O(o).alive) return false;
      *out = O(o).at;
      return true;
    };
    h.heading = [](uint64_t o) { return O(o).heading; };
    h.personId = [](uint64_t o) { return O(o).id; };
    h.objectId = [](int32_t, uint64_t o) { return O(o).id; };
    h.release = [](int32_t, uint64_t o) { O(o).released = true, O(o).alive = false; };
    h.rest = [](int32_t, uint64_t o, const Vec3& home) { O(o).resting = true, O(o).at = home; };
    h.wake = [](int32_t, uint64_t o) { O(o).resting = false; };
    h.player = [](Vec3* at, float* radius, float* heading) {
      *at = gPlayer, *radius = 0.0f, *heading = gPlayerHeading;
      return true;
    };
    h.isFading = [] { return gFading; };
    h.startBattle = [] { ++gBattles; };
    h.forEach = [](int32_t kind, int32_t id, void (*fn)(uint64_t, void*), void* user) {
      for (size_t i = 0; i < gObjs.size(); ++i)
        if (gObjs[i].kind == kind && gObjs[i].alive && (id == 0 || gObjs[i].id == id)) fn(i + 1, user);
    };
    SetSymbolEncounterHooks(h);
    FieldFlowHooks flow;
    flow.isFading = [](int*) { return gFading; };
    SetFieldFlowHooks(flow);
    SymbolEncounterInit();
    EncounterBarrierSaveCallback(0, nullptr, nullptr, 0, 0);
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    BTL::SetAfterBattleCallback(nullptr);
  }
  void TearDown() override {
    SymbolEncounterInit();
    EncounterBarrierSaveCallback(0, nullptr, nullptr, 0, 0);
    SetSymbolEncounterHooks({});
    SetFieldFlowHooks({});
    BTL::SetAfterBattleCallback(nullptr);
  }
  // One frame of the symbol task and of the barrier and bottle task.
  static void Frame() {
    SymbolEncounterStep();
    if (IsBottleTaskAlive()) BottleTaskStep();
  }
  SymbolEncounterHooks hooks_;
  static uint32_t Param(size_t offset) { return BTL::GetParamWord(offset); }
  // Ends the running battle with `result` as the battle end does.
  static void EndBattle(uint32_t result) {
    SetSystemFlag(kFlagBattle, 0);
    BTL::SetParamWord(BTL::bp::kResult, result);
    ASSERT_EQ(BTL::GetAfterBattleCallback(), &EncounterAfterBattle);
    EncounterAfterBattle();
  }
  static int32_t StateOf(uint64_t handle) {
    for (int32_t i = 0; i < GetEncounterSymbolCount(); ++i)
      if (GetEncounterSymbol(i)->handle == handle) return GetEncounterSymbol(i)->state;
    return -1;
  }
};

TEST_F(SymbolEncounter, NearbySymbolsJoinWithinTheJoinDistance) {
  const uint64_t a = Add(kSymbolChara, At(30), 11), b = Add(kSymbolChara, At(250, 10), 12),
                 c = Add(kSymbolGadget, At(320, -10), 13);
  ASSERT_TRUE(RegisterCharaEncounter(a, 101, 7));
  ASSERT_TRUE(RegisterCharaEncounter(b, 102, 8));
  ASSERT_TRUE(RegisterGadgetEncounter(c, 103, 9));
  EXPECT_TRUE(IsSymbolTaskAlive());
  Frame();
  EXPECT_EQ(gBattles, 1);
  EXPECT_EQ(Param(BTL::bp::kEncounterCount), 2u);
  EXPECT_EQ(Param(BTL::bp::kGroup0), 101u);
  EXPECT_EQ(Param(BTL::bp::kGroup1), 102u);
  EXPECT_EQ(Param(BTL::bp::kGroup2), 0u);
  EXPECT_EQ(Param(BTL::bp::kStage), 7u);
  EXPECT_EQ(Param(BTL::bp::kFormation), 1u);  // several, from the front
  EXPECT_EQ(StateOf(a), 1);
  EXPECT_EQ(StateOf(b), 1);
  EXPECT_EQ(StateOf(c), 0);
  // A wider join distance takes the third too.
  EndBattle(2);
  EXPECT_EQ(CallById(848, {1, script::commands::FloatResult(400.0f)}), 0u);
  EXPECT_FLOAT_EQ(GetSymbolJoinDistance(), 400.0f);
  for (int i = 0; i < 151; ++i) Frame();
  EXPECT_EQ(gBattles, 2);
  EXPECT_EQ(Param(BTL::bp::kEncounterCount), 3u);
  EXPECT_EQ(Param(BTL::bp::kGroup2), 103u);
}

TEST_F(SymbolEncounter, AFreeSymbolComesBeforeARestingNearerOne) {
  const uint64_t near = Add(kSymbolChara, At(10), 1), free = Add(kSymbolChara, At(400), 2);
  RegisterCharaEncounter(near, 201, 0);
  RegisterCharaEncounter(free, 202, 0);
  ASSERT_TRUE(SetCharaEncounterParam(near, 1, 1000.0f));  // rests after a win
  Frame();
  ASSERT_EQ(gBattles, 1);
  EndBattle(0);
  EXPECT_TRUE(O(near).resting);
  EXPECT_EQ(StateOf(near), 2);
  O(free).at = At(40, 20);
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(gBattles, 1);  // the barrier holds
  Frame();
  EXPECT_EQ(gBattles, 2);
  EXPECT_EQ(Param(BTL::bp::kGroup0), 202u);
  EXPECT_EQ(Param(BTL::bp::kEncounterCount), 1u);
  EXPECT_EQ(GetEncounterSymbol(0)->handle, free);
}

// The approach by the side the symbol meets the player from, and the flag
// of a character symbol struck from behind.
TEST_F(SymbolEncounter, ApproachAndStruckFromBehind) {
  struct Case {
    float side;           // degrees from straight ahead
    float symbolHeading;  // radians
    uint32_t approach;
    uint32_t flags;
  } cases[] = {
      {0, 0.0f, 0, 0x80},    // ahead, facing away
      {0, kPi, 0, 0},        // ahead, facing the player
      {119, 0.0f, 0, 0},     // still the front sector, met from the side
      {-119, kPi, 0, 0x80},  // the player comes from 119 degrees behind it
      {121, 0.0f, 2, 0},     // the rear sector: no 0x80
      {180, 0.0f, 2, 0},    {-170, kPi, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    SymbolEncounterInit();
    gObjs.clear();
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    const uint64_t s = Add(kSymbolChara, At(20, c.side), 1, c.symbolHeading);
    RegisterCharaEncounter(s, 1, 0);
    Frame();
    ASSERT_EQ(BTL::GetAfterBattleCallback(), &EncounterAfterBattle);
    EXPECT_EQ(Param(BTL::bp::kFormation), c.approach);
    EXPECT_EQ(Param(BTL::bp::kMode), c.flags);
    BTL::SetAfterBattleCallback(nullptr);
  }
  // Angles across +-180 wrap.
  EXPECT_NEAR(SymbolWrapAngle(kPi + 0.1f), -kPi + 0.1f, 1e-5f);
  EXPECT_NEAR(SymbolWrapAngle(-kPi - 0.1f), kPi - 0.1f, 1e-5f);
  EXPECT_NEAR(SymbolWrapAngle(5 * kPi / 2), kPi / 2, 1e-5f);
}

// On the world map the stage follows the area kind under the player; a kind
// without a record in the field data adjusts nothing, and the stage is
// never below 0.
TEST_F(SymbolEncounter, TheWorldMapsStageComesFromTheAreaKind) {
  static int32_t kind = 0;
  kind = 5;
  hooks_.playerAreaKind = [] { return kind; };
  SetSymbolEncounterHooks(hooks_);
  SetSystemFlag(kFlagWorldMap, 1);
  RegisterGadgetEncounter(Add(kSymbolGadget, At(10), 1), 1, 42);
  Frame();
  EXPECT_EQ(Param(BTL::bp::kStage), 4u);
  EndBattle(2);
  StopEncounterBarrier(false);
  kind = 0;
  RegisterGadgetEncounter(Add(kSymbolGadget, At(10), 2), 2, 42);
  Frame();
  EXPECT_EQ(Param(BTL::bp::kStage), 0u);
}

TEST_F(SymbolEncounter, NoContactDuringTheBarrierOrWhileFading) {
  const uint64_t s = Add(kSymbolChara, At(0), 1);
  RegisterCharaEncounter(s, 1, 0);
  Frame();
  ASSERT_EQ(gBattles, 1);
  EndBattle(2);  // not a win: the symbol is free again, at distance 0
  EXPECT_EQ(StateOf(s), 0);
  EXPECT_TRUE(IsEncounterBarrierActive());
  gFading = true;
  for (int i = 0; i < 30; ++i) Frame();  // fades do not count
  gFading = false;
  for (int i = 0; i < 149; ++i) {
    Frame();
    ASSERT_FLOAT_EQ(GetEncounterSymbol(0)->contactTime, 0.0f) << i;
  }
  EXPECT_EQ(gBattles, 1);
  Frame();
  EXPECT_FALSE(IsEncounterBarrierActive());
  Frame();
  EXPECT_EQ(gBattles, 2);
}

TEST_F(SymbolEncounter, BottlesSlowOrStopContact) {
  const uint64_t s = Add(kSymbolGadget, At(45), 1);
  ASSERT_TRUE(StartBottle(1));
  RegisterGadgetEncounter(s, 1, 0);
  for (int i = 0; i < 89; ++i) Frame();
  EXPECT_EQ(gBattles, 0);
  Frame();  // 1.5 s of contact
  EXPECT_EQ(gBattles, 1);
  EndBattle(2);
  StopEncounterBarrier(false);
  StopBottle(false);
  ASSERT_TRUE(StartBottle(3));
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(gBattles, 1);
  EXPECT_FLOAT_EQ(GetEncounterSymbol(0)->contactTime, 0.0f);
}

TEST_F(SymbolEncounter, ARestingSymbolRespawnsByDistanceOnlyAfterLeaving) {
  const uint64_t s = Add(kSymbolChara, At(20), 1);
  RegisterCharaEncounter(s, 1, 0);
  ASSERT_TRUE(SetCharaEncounterParam(s, 2, 500.0f));
  const Vec3 home = O(s).at;
  O(s).at = At(10);  // it moved before the fight
  Frame();
  EndBattle(0);
  EXPECT_TRUE(O(s).resting);
  EXPECT_FLOAT_EQ(O(s).at.z, home.z);
  // The player walks away: 99 units counts nothing, 600 counts at once.
  gPlayer = Vec3{0, 0, home.z - 99};
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(StateOf(s), 2);
  EXPECT_FLOAT_EQ(GetEncounterSymbol(0)->restTimer, 0.0f);
  gPlayer = Vec3{0, 0, home.z - 300};
  Frame();
  EXPECT_EQ(StateOf(s), 2);  // away, but not 500
  gPlayer = Vec3{0, 0, home.z - 600};
  Frame();
  EXPECT_EQ(StateOf(s), 0);
  EXPECT_FALSE(O(s).resting);
}

TEST_F(SymbolEncounter, AWinReleasesSymbolsThatAreRemovedAfterIt) {
  const uint64_t a = Add(kSymbolChara, At(10), 1), b = Add(kSymbolGadget, At(20), 2);
  RegisterCharaEncounter(a, 1, 0);
  RegisterGadgetEncounter(b, 2, 0);
  Frame();
  EndBattle(0);
  EXPECT_TRUE(O(a).released);
  EXPECT_TRUE(O(b).released);
  EXPECT_EQ(GetEncounterSymbolCount(), 2);  // the cleanup takes them
  Frame();
  EXPECT_EQ(GetEncounterSymbolCount(), 0);
  EXPECT_FALSE(IsSymbolTaskAlive());
  // On the world map anything but result 1 releases every symbol.
  StopEncounterBarrier(false);
  SetSystemFlag(kFlagWorldMap, 1);
  const uint64_t c = Add(kSymbolGadget, At(10), 3), d = Add(kSymbolGadget, At(5000), 4);
  RegisterGadgetEncounter(c, 3, 0);
  RegisterGadgetEncounter(d, 4, 0);
  Frame();
  EndBattle(2);
  EXPECT_TRUE(O(c).released);
  EXPECT_TRUE(O(d).released);
}

TEST_F(SymbolEncounter, RegisteringKeepsRulesAndRefusesWhatItMust) {
  const uint64_t a = Add(kSymbolChara, At(1000), 1);
  ASSERT_TRUE(RegisterCharaEncounter(a, 1, 0));
  ASSERT_TRUE(SetCharaEncounterParam(a, 1, 5.0f));
  ASSERT_TRUE(RegisterCharaEncounter(a, 2, 3));  // again: the rule stays
  EXPECT_EQ(GetEncounterSymbolCount(), 1);
  EXPECT_EQ(GetEncounterSymbol(0)->removeAfterWin, 0);
  EXPECT_EQ(GetEncounterSymbol(0)->timeRule, 1);
  EXPECT_EQ(GetEncounterSymbol(0)->group, 2);
  EXPECT_FALSE(SetGadgetEncounterParam(a, 0, 0.0f));  // not a gadget symbol
  // A character neither flagged nor on a live map is released instead.
  const uint64_t stray = Add(kSymbolChara, At(1000), 2);
  O(stray).mayRegister = false;
  EXPECT_FALSE(RegisterCharaEncounter(stray, 1, 0));
  EXPECT_TRUE(O(stray).released);
  // The 129th symbol is refused.
  for (int i = 1; i < kMaxEncounterSymbols; ++i)
    ASSERT_TRUE(RegisterGadgetEncounter(Add(kSymbolGadget, At(900)), 1, 0));
  EXPECT_FALSE(RegisterGadgetEncounter(Add(kSymbolGadget, At(900)), 1, 0));
  EXPECT_EQ(GetEncounterSymbolCount(), kMaxEncounterSymbols);
  EncounterSymbolIterator it;
  int charas = 0;
  for (it.Begin(kSymbolChara); !it.IsEnd(); it.Next()) charas += it.GetHandle() == a ? 1 : 100;
  EXPECT_EQ(charas, 1);
  float age = -1;
  Frame();
  EXPECT_TRUE(GetEncounterSymbolAge(a, &age));
  EXPECT_FLOAT_EQ(age, 1.0f / 60.0f);
  // Dead objects go at the next cleanup; the last one takes the task along.
  for (Obj& o : gObjs) o.alive = false;
  Frame();
  EXPECT_EQ(GetEncounterSymbolCount(), 0);
  EXPECT_FALSE(IsSymbolTaskAlive());
}

TEST_F(SymbolEncounter, Commands) {
  Add(kSymbolChara, At(1000), 7);
  Add(kSymbolChara, At(1000), 8);
  Add(kSymbolGadget, At(1000), 7);
  EXPECT_EQ(CallById(106, {7, 55, 2}), 0u);
  ASSERT_EQ(GetEncounterSymbolCount(), 1);
  EXPECT_EQ(GetEncounterSymbol(0)->kind, kSymbolChara);
  EXPECT_EQ(GetEncounterSymbol(0)->group, 55);
  EXPECT_EQ(CallById(107, {0, 56, 3}), 0u);
  ASSERT_EQ(GetEncounterSymbolCount(), 2);
  EXPECT_EQ(GetEncounterSymbol(1)->kind, kSymbolGadget);
  // Resume rule 2 for every symbol of id 7, of either kind.
  EXPECT_EQ(CallById(431, {7, 2, script::commands::FloatResult(250.0f)}), 0u);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(GetEncounterSymbol(i)->distanceRule, 1);
    EXPECT_FLOAT_EQ(GetEncounterSymbol(i)->respawnDistance, 250.0f);
  }
  auto get = [](int32_t selector) {
    const uint32_t bits = uint32_t(CallById(849, {uint64_t(selector)}));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  };
  EXPECT_FLOAT_EQ(get(1), 300.0f);
  EXPECT_NEAR(get(2), 2.0943952f, 1e-6f);
  EXPECT_FLOAT_EQ(get(0), 1.0f);
  EXPECT_FLOAT_EQ(get(9), 0.0f);
  CallById(848, {2, script::commands::FloatResult(1.0f)});
  EXPECT_FLOAT_EQ(get(2), 1.0f);
  CallById(848, {2, script::commands::FloatResult(-1.0f)});
  EXPECT_NEAR(get(2), 2.0943952f, 1e-6f);
  CallById(848, {1, script::commands::FloatResult(50.0f)});
  ResetSymbolEncounterParams();
  EXPECT_FLOAT_EQ(get(1), 300.0f);
}

// The approach and the struck-from-behind flag against numpy's arctan2
// (make_field_meet_anchors.py): players anywhere, headings over several
// turns, rear sectors of any width.
TEST_F(SymbolEncounter, ApproachAnglesMatchNumpy) {
  for (const field_meet_anchors::ApproachCase& c : field_meet_anchors::kApproachCases) {
    SymbolEncounterInit();
    gObjs.clear();
    std::memset(BTL::BattleParam(), 0, BTL::kBattleParamSize);
    BTL::SetAfterBattleCallback(nullptr);
    CallById(848, {2, script::commands::FloatResult(c.rear)});
    gPlayer = Vec3{c.player[0], c.player[1], c.player[2]};
    gPlayerHeading = c.heading;
    const float a = c.heading + c.side;
    const Vec3 at{gPlayer.x + c.gap * std::sin(a), gPlayer.y, gPlayer.z + c.gap * std::cos(a)};
    RegisterCharaEncounter(Add(kSymbolChara, at, 1, c.symbolHeading), 1, 0);
    Frame();
    ASSERT_EQ(BTL::GetAfterBattleCallback(), &EncounterAfterBattle) << c.side;
    EXPECT_EQ(Param(BTL::bp::kFormation), uint32_t(c.approach)) << c.heading << " " << c.side << " " << c.rear;
    EXPECT_EQ(Param(BTL::bp::kMode), c.flags) << c.heading << " " << c.side << " " << c.symbolHeading;
  }
}

}  // namespace
