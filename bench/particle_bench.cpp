// The particle worker's build of 6000 live particles on its own thread (the
// request, the snapshot, the simulation and the quads, as the draw side
// waits for it), side by side with writing the same number of quads, in the
// same vertex format and strip, from a plain array in a plain loop. Each
// side checks what it wrote (the "quads" counter).
#include <benchmark/benchmark.h>

#include <vector>

#include "base/bytes.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/particles/render_worker.h"

namespace {

constexpr int kParticles = 6000;

void Fill(RenderWorker* w) {
  static Matrix4 identity;
  MtxIdentity(&identity);
  const Vec3 scale{1, 1, 1};
  std::vector<uint8_t> size(kParticleSizeKeyBytes * 2, 0), color(kParticleColorKeyBytes * 2, 0);
  base::StoreF32LE(size.data(), 1.0f);
  base::StoreF32LE(size.data() + 4, 1.0f);
  base::StoreF32LE(size.data() + kParticleSizeKeyBytes, 2.0f);
  base::StoreF32LE(size.data() + kParticleSizeKeyBytes + 4, 3.0f);
  base::StoreF32LE(size.data() + kParticleSizeKeyBytes + 16, 1.0f);
  for (int i = 0; i < 4; ++i) base::StoreF32LE(color.data() + 4 * i, 255.0f);
  base::StoreF32LE(color.data() + kParticleColorKeyBytes + 32, 1.0f);
  uint32_t random = 1;
  MutexGuard g(w->ListLock());
  for (int i = 0; i < kParticles; ++i) {
    const Vec3 pos{float(i % 100), float(i / 100), 0}, vel{0.1f, 0.2f, 0.3f};
    ParticleEntry* e =
        w->Spawn(0, 1e9f, &pos, &vel, &identity, nullptr, 0, nullptr, 1, false, &scale, &identity, false, nullptr);
    e->SetTint(1, 1, 1, 1);
    e->SetSizeKeys(2, size.data(), &random, 1.0f);
    e->SetColorKeys(2, color.data(), &random);
    e->SetSpeedFalloff(&random, 0, 0);
    e->rotating = i % 2;
    e->spin = 0.5f;
  }
}

uint32_t BuiltQuads(const RenderWorker& w) {
  uint32_t vertices = 0;
  for (const ParticleBatch& b : w.Batches()) vertices += b.vertexCount;
  return vertices / 4;
}

// The work thread's ageing (RenderWorker::Advance) runs outside the timing
// unless `advanceTimed`: the build on the worker thread is what is measured.
void RunWorkerBuild(benchmark::State& state, bool filled, bool advanceTimed) {
  GfxResetTransformState();
  RenderWorker w;
  w.Init(kParticles);
  if (filled) Fill(&w);
  uint32_t frame = 0;
  for (auto _ : state) {
    if (!advanceTimed) state.PauseTiming();
    w.Advance(1e-4f);
    if (!advanceTimed) state.ResumeTiming();
    w.BeginFrame(++frame);
    w.WaitBuilt();
    benchmark::DoNotOptimize(w.Batches().data());
  }
  const uint32_t quads = BuiltQuads(w);
  state.counters["quads"] = quads;
  if (quads != (filled ? uint32_t(kParticles) : 0u)) state.SkipWithError("the build did not write every quad");
}

void BM_WorkerBuild6000(benchmark::State& state) { RunWorkerBuild(state, state.range(0) != 0, false); }
// Argument 0: an empty worker, the hand-over between the threads alone.
BENCHMARK(BM_WorkerBuild6000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same with the work thread's ageing of the 6000 particles timed too.
void BM_WorkerAdvanceAndBuild6000(benchmark::State& state) { RunWorkerBuild(state, true, true); }
BENCHMARK(BM_WorkerAdvanceAndBuild6000)->Unit(benchmark::kMicrosecond);

void BM_PlainQuadLoop6000(benchmark::State& state) {
  struct P {
    float x, y, z, w, h;
    uint32_t color;
  };
  std::vector<P> ps(kParticles);
  for (int i = 0; i < kParticles; ++i) ps[size_t(i)] = {float(i % 100), float(i / 100), 0, 1, 1, 0xFFFFFFFFu};
  std::vector<ParticleVertex> v(size_t(kParticles) * 4);
  std::vector<uint16_t> idx(size_t(kParticles) * 6);
  // The camera axes as the worker has them: values read at run time, not
  // constants the compiler could fold into the loop.
  Vec3 r{1, 0, 0}, u{0, 1, 0};
  benchmark::DoNotOptimize(&r);
  benchmark::DoNotOptimize(&u);
  size_t at = 0, ia = 0;
  for (auto _ : state) {
    at = 0;
    ia = 0;
    uint16_t c = 0;
    for (const P& p : ps) {
      const float corner[4][4] = {{-p.w, p.h, 0, 0}, {p.w, p.h, 1, 0}, {-p.w, -p.h, 0, 1}, {p.w, -p.h, 1, 1}};
      for (int k = 0; k < 4; ++k) {
        const float x = corner[k][0], y = corner[k][1];
        v[at++] = ParticleVertex{p.x + x * r.x + y * u.x,
                                 p.y + x * r.y + y * u.y,
                                 p.z + x * r.z + y * u.z,
                                 p.color,
                                 corner[k][2],
                                 corner[k][3]};
      }
      for (uint16_t i : {c, c, uint16_t(c + 1), uint16_t(c + 2), uint16_t(c + 3), uint16_t(c + 3)}) idx[ia++] = i;
      c = uint16_t(c + 4);
    }
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(idx.data());
  }
  // Every quad written: the last one is the last particle's, with its strip.
  const P& last = ps.back();
  const ParticleVertex& corner = v[at - 1];
  const bool ok = at == v.size() && ia == idx.size() && corner.x == last.x + last.w && corner.y == last.y - last.h &&
                  idx[ia - 1] == uint16_t(at - 1) && idx[ia - 6] == uint16_t(at - 4);
  state.counters["quads"] = double(at / 4);
  if (!ok) state.SkipWithError("the loop did not write every quad");
}
BENCHMARK(BM_PlainQuadLoop6000)->Unit(benchmark::kMicrosecond);

}  // namespace
