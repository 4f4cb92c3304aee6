// One battle camera frame (the tree's phases 1 and 3 over the camera, the
// fixed-camera step and the quake step with the named camera's hand-over)
// in modes 5 (Multi) and 8 (All) with 36 units and 8 running quakes.
// Goal: 0.1 ms a frame ("goal_ns"). The baseline ("baseline_ns") is the
// same 36 units' unit-task frame in the same run: 4 party units and 32
// enemies behind walking characters, the unit root's prepare, update and
// draw, then queue 1 with the character tasks and the units' tasks, timed
// before the camera is made ("ratio": the camera frame over it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/unit_bench_stage.h"
#include "battle/core/main_root.h"
#include "battle/present/camera_quake.h"
#include "battle/present/camera_task.h"
#include "battle/present/camera_world.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/render/named_camera.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

class World : public BTL::CameraWorld {
 public:
  std::vector<BTL::CameraUnitView> units;
  int32_t marked = 0;
  uint32_t control = 0;
  int32_t PriorityPlayerId() const override { return 9000; }
  int32_t UnitCount() const override { return int32_t(units.size()); }
  int32_t UnitIdAt(int32_t i) const override { return units[size_t(i)].id; }
  bool FindUnit(int32_t id, BTL::CameraUnitView* out) const override {
    const int32_t i = id < 9050 ? id - 9000 : id - 9050 + 4;
    if (i < 0 || i >= int32_t(units.size()) || units[size_t(i)].id != id) return false;
    *out = units[size_t(i)];
    return true;
  }
  int32_t MarkedUnitId() const override { return marked; }
  uint32_t MainRootControlMode() const override { return control; }
};

constexpr int kUnits = 36;

// The unit-task frame of the 36 units, timed over a fixed number of frames;
// `units` gets the number of units made.
double UnitFrameNs(int32_t* units) {
  static unit_bench::Stage stage(kUnits - unit_bench::kParty);
  stage.MakeUnits();
  *units = BTL::GetUnitCount();
  auto frame = [] {
    stage.root->Prepare();
    stage.root->Update();
    stage.root->Draw();
    TaskRunQueue(1);
  };
  for (int warm = 0; warm < 2; ++warm) frame();
  constexpr int kFrames = 1000;
  const auto a = Clock::now();
  for (int i = 0; i < kFrames; ++i) frame();
  const double ns = Ns(a, Clock::now()) / kFrames;
  stage.DropUnits();
  return ns;
}

void CameraFrame(benchmark::State& state, bool all) {
  int32_t units = 0;
  const double baseline = UnitFrameNs(&units);
  for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
  CameraPoolInit();
  World world;
  for (int i = 0; i < kUnits; ++i) {
    BTL::CameraUnitView u;
    u.id = i < 4 ? 9000 + i : 9050 + i - 4;
    u.side = i < 4 ? 1 : 2;
    u.position = {float((i * 37) % 1500 - 750), 0, float((i * 53) % 1500 - 750)};
    u.boxMin = {-40, 0, -40};
    u.boxMax = {40, 170, 40};
    u.controlMode = i < 4 ? 0 : 2;
    u.target = 9050 + i % 32;
    world.units.push_back(u);
  }
  if (all) world.control = 0x20000006u, world.marked = 9000;
  BTL::CTaskSystem rootSystem;
  auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(new BTL::CTask(&rootSystem));
  BTL::SetBtlMainRoot(root);
  root->SetBattleRunning(true);
  BTL::SetCameraWorld(&world);
  {
    BTL::CTaskSystem system;
    auto* cam = new ("BTL_CAMERA", "CBtlCameraTask") BTL::CBtlCameraTask(new BTL::CTask(&system));
    for (int q = 0; q < 8; ++q) cam->StartActQuake(9000 + q);
    for (int q = 0; q < 8; ++q) cam->FindActQuake(9000 + q)->SetActQuakeStep(5, 5, float(q), 0);
    double ours = 0;
    for (auto _ : state) {
      const auto a = Clock::now();
      system.Reap();
      system.RunPhase1();
      system.RunPhase3();
      cam->FixCameraUpdate();
      cam->PreCameraUpdate();
      CameraPoolFrame(1.0f / 60.0f);
      ours += Ns(a, Clock::now());
    }
    ours /= double(state.iterations());
    state.counters["ours_ns"] = ours;
    state.counters["baseline_ns"] = baseline;
    state.counters["baseline_units"] = double(units);
    state.counters["ratio"] = ours / baseline;
    state.counters["goal_ns"] = 100000.0;
    state.counters["mode"] = double(int(cam->GetMode()));
  }
  BTL::SetCameraWorld(nullptr);
  BTL::SetBtlMainRoot(nullptr);
  CameraPoolInit();
}

void BM_CameraFrameMulti(benchmark::State& state) { CameraFrame(state, false); }
void BM_CameraFrameAll(benchmark::State& state) { CameraFrame(state, true); }
BENCHMARK(BM_CameraFrameMulti);
BENCHMARK(BM_CameraFrameAll);

}  // namespace
