// A battle of units stepped a bounded number of frames through the state
// frame and the status work, with random request words, battle parameters
// set by number, arte, item and status-change ids and amounts, battle
// states and mystic-arte suspensions, and route steps over a grid: every
// unit's state stays one of its 39 (or the machine's default before its
// first update) and its action number one a state stores.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_params.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_test_support.h"
#include "engine/math.h"
#include "fuzz/fuzz_input.h"
#include "tools/btl_pack_writer.h"
#include "tools/status_writer.h"

namespace {

// Steps six units through the state frame while the input writes requests, parameters, artes,
// ailments and routes into them. The tables, the root with its grid and the units are made once
// and kept; the registry, hooks, main state and unit settings are set again for each input. In a
// frame a unit gets its changes, is ticked and is checked before the next unit's turn, so later
// units act on what earlier ones have just done. At the end the registry and the main state
// pointer are cleared, so the next run starts without them.
void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kUnits = 6;
constexpr int kMaxFrames = 48;

// Artes of every kind (ids 100 + kind), the over-limit artes and skills
// with numbers, loaded once.
void LoadTables() {
  // Kind k gets id 100 + k, so an id tells its kind: 106 is kind 6. Target types repeat after
  // eight, so kind 9 has type 1.
  std::vector<tools::ArtsRow> artes;
  for (int32_t k = 0; k <= 15; ++k) {
    tools::ArtsRow r;
    r.id = 100 + k;
    r.kind = k;
    r.learners = {1, 2};
    r.rangeA = 300;
    r.targetType = k % 8;
    artes.push_back(r);
  }
  for (int32_t id : {1667, 668, 1668, 1121}) {
    tools::ArtsRow r;
    r.id = id;
    r.kind = 6;
    r.learners = {1};
    artes.push_back(r);
  }
  Check(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(artes)));
  std::vector<tools::SkillRow> skills;
  for (int32_t id : {42, 55, 87, 88, 130, 208, 333, 358, 409, 417, 418, 419}) {
    tools::SkillRow s;
    s.id = id;
    // The remainders give the skills differing but repeatable values: skill 333 gets 42 and 8.
    s.value1 = float(id % 97);
    s.value2 = float(id % 13);
    s.value3 = 3.0f;
    skills.push_back(s);
  }
  Check(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet(skills)));
}

// About half the draws come from the list, which mixes ids that have a record with some that have
// none, such as 9999 and -1. The rest are any 32-bit number, which would seldom hit a loaded arte
// by chance.
int32_t ArteOrItemId(fuzz::FuzzInput* in) {
  static const int32_t kIds[] = {0, 100, 105, 106, 112, 113, 114, 1667, 668, 1668, 1121, 9999, -1, 0x64000000};
  return in->Byte() & 1 ? kIds[in->Byte() % (sizeof kIds / sizeof kIds[0])] : in->Int();
}

// State -1 is allowed for a unit whose machine has not yet taken a state. Above state 0 the action
// number must be the very one that state stores; at -1 and 0 it may be 0 or any known action
// number.
void CheckUnit(const BTL::CBtlUnitBase* u) {
  const int32_t s = u->GetStateIndex();
  Check(s >= -1 && s < BTL::kUnitStateCount);
  const int32_t a = u->GetActionState();
  Check(a == 0 || BTL::IsUnitActionNumber(a));
  if (s > 0) Check(a == BTL::UnitStateAction(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitBase* units[kUnits];
  static BTL::CBtlMainState state;
  static BTL::CBtlUnitRoot* root = [] {
    BTL::EnsureTestScheduler();
    LoadTables();
    BTL::CBtlUnitRoot* r = BTL::CBtlUnitRoot::Create();
    // The grid is set up once with the root, and the routes planned in the frames below use it.
    r->GetAStar().Setup(2420, 2420, 24, 24);
    return r;
  }();
  fuzz::FuzzInput in{data, size};
  BTL::ClearUnitRegistry();
  BTL::SetUnitCharaHooks({});
  BTL::SetUnitFrameHooks({});
  BTL::SetBtlMainState(&state);
  state.Init();
  state.SetBattleState(in.Byte() % 14);
  state.SetFrame(in.Int());
  BTL::SetParamWord(BTL::bp::kMode, uint32_t(in.Int()));
  RandSeed(uint32_t(in.Int()));
  for (int i = 0; i < kUnits; ++i) {
    if (!units[i]) units[i] = new BTL::CBtlUnitBase();
    BTL::CBtlUnitBase* u = units[i];
    u->Setup();
    u->SetUnitId(9000 + i);
    u->StoreSide(in.Byte() % 4);
    CPCStatus* s = u->GetStatus();
    // Side 2 gets character numbers 100 to 111, the other sides 0 to 11.
    s->SetCharaId(int32_t(in.Byte()) % 12 + (u->GetSide() == 2 ? 100 : 0));
    s->SetBaseMaxHp(int32_t(in.Byte()) * 40);
    s->SetBaseMaxTp(int32_t(in.Byte()));
    // Four draws over 16 words of 32 bits; a repeated draw sets the same bit again, so a unit may
    // end with fewer than four skills.
    for (int k = 0; k < 4; ++k) s->b.skillSet[in.Byte() % 16] |= 1u << (in.Byte() % 32);
    s->b.equip[4] = in.Byte() & 1 ? int32_t(in.Byte()) + 400 : 0;
    // The base values, skills and equipment have to be in place before the recomputation that
    // works from them. HP and TP follow it and may be any number, negative ones included.
    s->Recompute(false, false);
    s->SetHp(in.Int());
    s->SetTp(in.Int());
    s->SetGauge(float(in.Byte()));
    s->SetGaugeLevel(in.Byte() % 6);
    u->SetSupported(in.Byte() & 1);
    u->SetPosition({float(int16_t(in.Int())), float(in.Byte() * 8), float(int16_t(in.Int()))});
    u->SetBounds({-20, 0, -20}, {20, 100, 20});
    Check(BTL::RegisterUnitChara(u));
    // The remainder can be 39, one past the last of the 39 states, so a request for a state that
    // does not exist is tried too.
    u->RequestStateByIndex(in.Byte() % 40);
  }
  if (in.Byte() & 1) {
    state.SetMysticSuspendAct(true);
    // Ids 9006 and 9007 belong to no unit, so the suspension can name a missing one.
    state.SetMysticCharaNo(9000 + in.Byte() % 8);
  }
  const int frames = 1 + in.Byte() % kMaxFrames;
  for (int f = 0; f < frames && in.size > 0; ++f) {
    for (BTL::CBtlUnitBase* u : units) {
      // Each bit of this byte turns on one kind of change, so a single tick can meet several at
      // once: 5 sets request bits and a pending arte.
      const uint8_t what = in.Byte();
      if (what & 1) u->SetRequestBits(uint32_t(in.Int()));
      // Every parameter but the action number (6), which the states own.
      if (what & 2) {
        const int32_t n = in.Byte() % 200;
        // The action number is replaced by its neighbour 7, because a written value would break
        // the match between state and action that CheckUnit demands.
        BTL::SetUnitParam(u, n == 6 ? 7 : n, double(in.Int()));
      }
      if (what & 4) u->SetPendingArte(ArteOrItemId(&in));
      if (what & 8) u->SetQueuedArte(ArteOrItemId(&in));
      if (what & 16) u->SetArtsId(ArteOrItemId(&in));
      // The type runs from -1 to 32, one step beyond the 32 slots at either end, and the duration
      // from -999 to 999.
      if (what & 32) u->ApplyStatusChange(in.Byte() % 34 - 1, in.Int() % 1000, in.Byte(), in.Byte() & 1, in.Int());
      if (what & 64) u->SetBlockedRequests(uint32_t(in.Int()));
      if (what & 128) {
        u->SetPathTurn(in.Byte() & 1);
        u->SetMovePoint({float(int16_t(in.Int())), 0, float(int16_t(in.Int()))});
        Vec3 goal{};
        // The planned goal is dropped; the call is made for its walk over the grid, with ids that
        // may name the unit itself or none.
        u->PlanRouteStep(&goal, 9000 + in.Byte() % 8, in.Byte() & 1);
      }
      u->Tick();
      CheckUnit(u);
    }
  }
  BTL::ClearUnitRegistry();
  BTL::SetBtlMainState(nullptr);
  (void)root;
  return 0;
}
