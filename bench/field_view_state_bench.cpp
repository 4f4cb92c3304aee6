// The field put aside and given back: FieldViewState's capture and restore
// over 1000 characters, 24 shown maps of 32 parts and 116 cameras, against
// one steady field frame of the same world (the map task, the camera frame
// and one run of the task queues). Each iteration times both; "ratio" is
// the capture and restore over the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/object/field_view_state.h"
#include "gfx/model/chara_object.h"
#include "gfx/render/named_camera.h"
#include "tools/map_pack_writer.h"

namespace {

constexpr int kCharas = 1000;

tools::Bytes MapOfParts() {
  std::map<uint32_t, tools::MapPackEntry> e;
  // Parts from entry 100, ten entries a model part.
  for (uint32_t p = 0; p < 32; ++p)
    for (uint32_t i = 0; i < 10; ++i)
      e[100 + p * 10 + i] = {"MDL" + std::to_string(p) + "_" + std::to_string(i), "", tools::Bytes(256, 1)};
  return tools::WriteMapPack("view", e);
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_CaptureAndRestoreAgainstFieldFrame(benchmark::State& state) {
  MainHeapInit();
  TaskSystemInit();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
  InitCharaPool();
  const tools::Bytes pack = MapOfParts();
  for (int i = 0; i < kMapCount; ++i) {
    uint64_t h = 0;
    if (!CreateMap(&h, pack.data(), pack.size(), true)) {
      state.SkipWithError("a map was refused");
      return;
    }
  }
  for (int i = 0; i < kCameraCount; ++i) {
    uint64_t c = 0;
    AcquireCamera(&c, ("Cam" + std::to_string(i)).c_str());
  }
  for (int i = 0; i < kCharas; ++i) {
    CharaHandle h = 0;
    if (!CreateChara(&h, 100 + i)) {
      state.SkipWithError("a character was refused");
      return;
    }
    if (i == 0) FocusCharaHandle = h;
  }
  FieldViewState view;
  FieldViewState::Init(&view);
  // The first frame (the fresh maps' warm-up) is not a steady one.
  MapWorkFrame();
  CameraPoolFrame(1.0f / 60.0f);
  TaskRunQueue(1);
  TaskRunQueue(2);
  // The capture reaches every character: the list holds them all.
  FieldViewState::Capture(&view);
  const size_t captured = view.characters.entries.size();
  FieldViewState::Restore(&view);
  if (captured < size_t(kCharas)) {
    state.SkipWithError(("the capture held " + std::to_string(captured) + " characters").c_str());
    return;
  }
  double views = 0.0, frames = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FieldViewState::Capture(&view);
    FieldViewState::Restore(&view);
    const auto t1 = std::chrono::steady_clock::now();
    MapWorkFrame();
    CameraPoolFrame(1.0f / 60.0f);
    TaskRunQueue(1);
    TaskRunQueue(2);
    const auto t2 = std::chrono::steady_clock::now();
    views += Seconds(t0, t1);
    frames += Seconds(t1, t2);
  }
  state.counters["ratio"] = frames > 0.0 ? views / frames : 0.0;
  state.counters["view_us"] = views * 1e6 / double(state.iterations());
  state.counters["frame_us"] = frames * 1e6 / double(state.iterations());
  FieldViewState::Clear(&view);
  FocusCharaHandle = 0;
  MapPoolReset();
  CameraPoolInit();
}
BENCHMARK(BM_CaptureAndRestoreAgainstFieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
