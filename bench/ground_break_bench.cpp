// The ground break's paint: 32 marks in one frame through the painter (the
// command-ring transaction, the common render target's begin and end, the
// matrices and render states, one triangle strip of the ground and crack
// textures per mark), against the baseline of the same 32 quads posted
// straight through a CSysPrimitive builder into the same queue, timed in
// the same run ("ratio": the marks' time over the baseline's). Both build
// the update frame and have it drawn by the device stand-in. Time per
// iteration = one frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "battle/core/stage/ground_break.h"
#include "battle/core/stage/ground_break_draw.h"
#include "bench/menu_device_setup.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMarks = 32;

struct Setup {
  KW::CTextureSystem ground, crack;
  Setup() {
    StartMenuBenchDevice();
    GetCommonRenderTarget()->Create();
    GetSharedTexDic()->Register("B_GB_BENCH_GROUND", &ground);
    GetSharedTexDic()->Register(BTL::kGroundBreakCrackTexture, &crack);
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;
  return *s;
}

int32_t NextDegrees() {
  static int32_t d = 0;
  d = (d + 37) % 360;
  return d;
}

// One frame: `build` posts into the update frame, the device draws it.
template <class Build>
double FrameNs(Build build) {
  RenderSystem& rs = RenderSystem::Get();
  const auto t0 = Clock::now();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  build();
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
  rs.RenderFrame();
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

void BM_GroundBreak32MarksAgainst32Quads(benchmark::State& state) {
  GetSetup();
  BTL::CBtlBgBreakCanvas canvas;
  canvas.BindGround("B_GB_BENCH_GROUND");
  BTL::CBtlBgBreakMarks marks;
  CSysPrimitive quads;
  quads.Create(4);
  CSysTexObj ground, crack;
  ground.Init("B_GB_BENCH_GROUND", nullptr);
  crack.Init(BTL::kGroundBreakCrackTexture, nullptr);
  // The preparation's clear is drawn first; then each frame 32 marks.
  FrameNs([&] { marks.Draw(canvas, NextDegrees); });
  auto markFrame = [&] {
    for (int i = 0; i < kMarks; ++i) marks.Add(float(i * 90 - 1400), float(i * 40 - 600), 200.0f);
    marks.Draw(canvas, NextDegrees);
  };
  auto quadFrame = [&] {
    for (int i = 0; i < kMarks; ++i) {
      BTL::GroundBreakVertex corners[4];
      BTL::GroundBreakMarkQuad(float(i * 90 - 1400), float(i * 40 - 600), 200.0f, NextDegrees(), corners);
      SysPrimitiveVertex v[4] = {};
      for (int k = 0; k < 4; ++k) {
        v[k].x = v[k].u = corners[k].x;
        v[k].y = v[k].v = corners[k].y;
        v[k].color = 0xFFFFFFFFu;
      }
      quads.Begin(CSysPrimitive::kTriangleStrip);
      quads.SetTexture(&ground, &crack);
      quads.AddVertices(v, 4);
      quads.Draw(7, 0, 2, 0);
    }
  };
  double baseline = 0;
  constexpr int kBaselineFrames = 2000;
  for (int i = 0; i < kBaselineFrames; ++i) baseline += FrameNs(quadFrame);
  baseline /= kBaselineFrames;
  double ours = 0;
  uint32_t left = 0;
  for (auto _ : state) {
    ours += FrameNs(markFrame);
    left += marks.Count();
  }
  ours /= double(state.iterations());
  state.counters["ours_ns"] = ours;
  state.counters["baseline_ns"] = baseline;
  state.counters["ratio"] = ours / baseline;
  state.counters["marks_left"] = double(left);  // 0: no frame overflowed
  quads.Destroy();
}
BENCHMARK(BM_GroundBreak32MarksAgainst32Quads)->Unit(benchmark::kMicrosecond);

}  // namespace
