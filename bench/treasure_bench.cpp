// Treasure boxes and search points:
// - placing a map's 64 boxes (each with its gadget, body and scope; the
//   gadgets' pack member is not registered, as while the character packs
//   load, so each gadget is an empty effect waiting in its loader task) and
//   128 points (each with its body and scope) from their files, then
//   releasing them all;
// - one run of the visibility task with all of them placed, the player
//   among them (goal: 0.2 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_collider.h"
#include "field/map/scenario.h"
#include "field/map/scope.h"
#include "field/object/effect_calc.h"
#include "field/object/effect_objects.h"
#include "field/object/field_data_manager.h"
#include "field/object/gadget_resources.h"
#include "field/object/treasure_boxes.h"
#include "field/object/treasure_files.h"
#include "gfx/model/chara_object.h"
#include "tools/treasure_file_writer.h"

namespace {

void Take(AIFileBase& file, const tools::Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  file.Create(p, bytes.size(), false);
}

struct World {
  uint64_t player = 0;
  World() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    EffectObjectPoolReset();
    SceneObjectPoolReset();
    EffectCalcPoolReset();
    GadgetSceneInit();
    GadgetTextureInit();
    GadgetMotionInit();
    InitCharaPool();
    FieldColliderPoolInit();
    StartScopeTask();
    std::vector<int32_t> ids;
    std::vector<tools::TreasureBoxDesc> boxes;
    for (int32_t i = 0; i < 64; ++i) {
      ids.push_back(i + 1);
      tools::TreasureBoxDesc b;
      b.id = i + 1;
      b.kind = 0;
      b.x = (i % 8) * 400;
      b.z = (i / 8) * 400;
      b.angle = i * 10;
      boxes.push_back(b);
    }
    std::vector<tools::SearchPointDesc> points;
    for (int32_t i = 0; i < 128; ++i) {
      tools::SearchPointDesc p;
      p.id = i + 1;
      p.kind = 0;
      p.x = (i % 16) * 200;
      p.y = 10;
      p.z = (i / 16) * 200 + 50;
      points.push_back(p);
    }
    Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX_A"}, ids}));
    Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes(boxes));
    Take(GetSearchBoxFile(), tools::WriteSearchPoints(points));
    CreateChara(&player, 1);
    SetPlayerCharaHandle(player);
    GetCharaObject(&player)->position = Vec3{1400, 0, 1400};
    SetSystemFlag(kFlagGameRunning, 1);
  }
};

World& W() {
  static World w;
  return w;
}

void PlaceAll() {
  for (int32_t i = 0; i < 64; ++i) {
    const FieldRow r = GetTreasureBoxFile().GetEntry(i);
    AddTreasureBox(r.I32(TreasureBoxRowAt::kId), r, nullptr, 0, nullptr, r.I32(TreasureBoxRowAt::kId));
  }
  for (int32_t i = 0; i < 128; ++i) {
    const FieldRow r = GetSearchBoxFile().GetEntry(i);
    AddSearchPoint(r.I32(SearchPointRowAt::kId), r, nullptr, 0, 0, r.I32(SearchPointRowAt::kId));
  }
}

// The released gadgets go in steps of their own, partly on the draw side,
// which the benchmark does not run: the pool is emptied instead.
void SettleReleases() {
  TaskRunQueue(1);
  EffectObjectPoolReset();
}

void BM_PlaceAndRelease(benchmark::State& state) {
  W();
  for (auto _ : state) {
    PlaceAll();
    benchmark::DoNotOptimize(Treasure::GetBoxManage().count);
    ReleaseAllTreasure();
    state.PauseTiming();
    SettleReleases();
    state.ResumeTiming();
  }
  state.counters["boxes"] = 64;
  state.counters["points"] = 128;
}
BENCHMARK(BM_PlaceAndRelease)->Unit(benchmark::kMicrosecond);

void BM_ViewTask(benchmark::State& state) {
  W();
  SettleReleases();
  PlaceAll();
  if (Treasure::GetBoxManage().count != 64 || Treasure::GetSearchManage().count != 128) {
    state.SkipWithError("not all placed");
    return;
  }
  // Every box has its gadget, and the task reaches them: a far box's
  // alpha is set back to 0 on each run.
  const Treasure::BOXMANAGE& boxes = Treasure::GetBoxManage();
  for (int32_t i = 0; i < boxes.count; ++i)
    if (!EffectObjectIsActive(boxes.records[i].gadget)) {
      state.SkipWithError("a box without its gadget");
      return;
    }
  Treasure::BOXDATA& far = Treasure::GetBoxManage().records[0];
  far.viewDistance = 1.0f;
  EffectObjectGet(far.gadget)->arg.colour[3] = 0.5f;
  TaskViewTreasureStep();
  if (EffectObjectGet(far.gadget)->arg.colour[3] != 0.0f) {
    state.SkipWithError("the task did not run");
    return;
  }
  for (auto _ : state) TaskViewTreasureStep();
  state.counters["goal_ms"] = 0.2;
  ReleaseAllTreasure();
  SettleReleases();
}
BENCHMARK(BM_ViewTask)->Unit(benchmark::kMicrosecond);

}  // namespace
