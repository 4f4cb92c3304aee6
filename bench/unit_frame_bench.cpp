// A battle frame's unit work for 4 party units and 16 enemies:
// - BM_CharaTasks20: the baseline, queue 1 with the character tasks of 20
//   characters (model, one walking motion) and no units;
// - BM_UnitFrame20: the same 20 characters, each behind a unit: the unit
//   root's prepare, update and draw, then queue 1 with the character tasks
//   and the units' five tasks.
// Goal: BM_UnitFrame20 at most 1.5 times the baseline ("ratio": the
// baseline's frames are timed again inside BM_UnitFrame20, before the units
// are made) and under 5% of the 16.7 ms frame ("frame_share_pct").
// "allocations" counts operator new calls and battle heap blocks taken in
// the timed loop after the units are made (must stay 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "bench/battle_allocations.h"
#include "bench/walking_rig.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "tools/btl_pack_writer.h"
#include "tools/unit_table_writer.h"

namespace {

constexpr int kBones = 40;
constexpr int kParty = 4;
constexpr int kEnemies = 16;
constexpr int kCharas = kParty + kEnemies;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr WalkingRigShape kRig = {kBones, 0x1000, 1, 5.0f, 1000.0f, 30, 0.2f, 0.2f};

tools::BtlRec Emst(uint32_t id) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, "BENCHBS").Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  return r;
}

// 20 characters drawing one model and walking; the battle tables the
// units spawn from.
struct Stage {
  WalkingRig rig;
  tools::Bytes bs, emst;
  std::vector<CharaHandle> handles;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitRoot* root = nullptr;

  Stage() {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    ResetSystemFlags();
    LoadWalkingRig(&rig, kRig, "FIGHTER");
    for (int i = 0; i < kCharas; ++i) {
      CharaHandle h = 0;
      CreateChara(&h, 20);
      SetCharaModel(&h, "FIGHTER", true);
      SetCharaMotion(&h, "WALK", 0, 0.0f);
      CharaObject* o = GetCharaObject(&h);
      o->position = {float(i % 5) * 150.0f - 300.0f, 0, float(i / 5) * 150.0f - 300.0f};
      o->flags |= 1u << 6;  // no map: move freely
      handles.push_back(h);
    }
    tools::UnitParamRow param;
    bs = tools::WriteBtlMember({{"BENCHBS", tools::WriteUnitParamSet(param)}});
    (void)BTL::CKz5BtlFileBS::Load(bs.data(), bs.size());
    std::vector<tools::BtlRec> enemies;
    for (uint32_t e = 0; e < kEnemies; ++e) enemies.push_back(Emst(100 + e));
    emst = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, enemies)}});
    (void)BTL::CKz5BtlFileEMST::Load(emst.data(), emst.size());
    for (int32_t c = 1; c <= kParty; ++c) GetGameData().GetPCStatus(c)->SetModelNames("BENCHBS");
  }

  // The root and one unit per character (party 1-4, enemies 100-115).
  void MakeUnits() {
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    root = BTL::CBtlUnitRoot::Create();
    for (int i = 0; i < kCharas; ++i) {
      const bool party = i < kParty;
      BTL::CBtlUnitBase* u = root->CreateUnit(root->AllocCharaNo(), party ? i + 1 : 100 + i - kParty, party ? 1 : 2,
                                              i == 0 || i == kParty, 0, 0);
      if (!u) continue;
      u->GetStatus()->SetBaseMaxHp(1000);
      u->GetStatus()->Recompute(false, false);
      u->GetStatus()->SetHp(1000);
      u->SetCharaHandle(handles[size_t(i)]);
      u->SetPosition(GetCharaObject(&handles[size_t(i)])->position);
      u->SetParam37({2.0f, 0.0f});
    }
  }
  void DropUnits() {
    // The characters are the stage's: the units give them back unreleased.
    for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) BTL::GetUnitCharaByIndex(i)->SetCharaHandle(0);
    root->DeleteAllUnits();
    BTL::SetBtlMainRoot(nullptr);
  }
};

Stage& GetStage() {
  static Stage stage;
  return stage;
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0, int64_t frames) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(frames);
}

void BM_CharaTasks20(benchmark::State& state) {
  GetStage();
  TaskRunQueue(1);
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) TaskRunQueue(1);
  const double ms = MsSince(t0, state.iterations());
  const double taken = before.Taken();
  state.counters["allocations"] = taken;
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
}
BENCHMARK(BM_CharaTasks20)->Unit(benchmark::kMicrosecond);

void BM_UnitFrame20(benchmark::State& state) {
  Stage& s = GetStage();
  constexpr int64_t kBaselineFrames = 2000;
  TaskRunQueue(1);
  const Clock::time_point b0 = Clock::now();
  for (int64_t i = 0; i < kBaselineFrames; ++i) TaskRunQueue(1);
  const double baselineMs = MsSince(b0, kBaselineFrames);
  s.MakeUnits();
  state.counters["units"] = double(BTL::GetUnitCount());
  for (int warm = 0; warm < 2; ++warm) {
    s.root->Prepare();
    s.root->Update();
    s.root->Draw();
    TaskRunQueue(1);
  }
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) {
    s.root->Prepare();
    s.root->Update();
    s.root->Draw();
    TaskRunQueue(1);
  }
  const double ms = MsSince(t0, state.iterations());
  const double taken = before.Taken();
  state.counters["allocations"] = taken;
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.counters["ratio"] = ms / baselineMs;
  state.SetItemsProcessed(state.iterations() * kCharas);
  s.DropUnits();
}
BENCHMARK(BM_UnitFrame20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
