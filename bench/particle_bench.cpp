// The particle worker's build of 6000 live particles on its own thread (the
// request, the snapshot, the simulation and the quads, as the draw side
// waits for it), side by side with writing the same number of quads, in the
// same vertex format and strip, from a plain array in a plain loop; and, as
// the floor under any build that moves its particles, the same quads after
// the same free step taken from plain arrays. Each side checks what it
// wrote (the "quads" counter).
#include <benchmark/benchmark.h>

#include <vector>

#include "base/bytes.h"
#include "engine/sincos4.h"
#include "gfx/device/front/device.h"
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

// A quad as the plain loops write it: the corners (-w, h), (w, h), (-w, -h),
// (w, -h) along the axes, and its strip c, c, c+1, c+2, c+3, c+3.
inline void PutPlainQuad(ParticleVertex* v, uint16_t* idx, float x, float y, float z, float w, float h, uint32_t color,
                         const Vec3& ax, const Vec3& ay, uint16_t c) {
  const float corner[4][4] = {{-w, h, 0, 0}, {w, h, 1, 0}, {-w, -h, 0, 1}, {w, -h, 1, 1}};
  for (int k = 0; k < 4; ++k) {
    const float cx = corner[k][0], cy = corner[k][1];
    v[k] = ParticleVertex{x + cx * ax.x + cy * ay.x,
                          y + cx * ax.y + cy * ay.y,
                          z + cx * ax.z + cy * ay.z,
                          color,
                          corner[k][2],
                          corner[k][3]};
  }
  const uint16_t strip[6] = {c, c, uint16_t(c + 1), uint16_t(c + 2), uint16_t(c + 3), uint16_t(c + 3)};
  for (int i = 0; i < 6; ++i) idx[i] = strip[i];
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
      PutPlainQuad(&v[at], &idx[ia], p.x, p.y, p.z, p.w, p.h, p.color, r, u, c);
      at += 4;
      ia += 6;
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

// The particles of Fill in plain records, each stepped as the build steps a
// particle in free motion with two keys (size and colour between the keys
// with the same divide, velocity by acceleration, position by velocity and
// speed multiplier, rotation by spin), then its quad written as the plain
// loop writes it, turned for every other particle with the sines and
// cosines of four at once, its colour tinted and packed. No thread, snapshot,
// grouping or entry records: what stepping costs on top of writing quads.
void BM_PlainStepAndQuadLoop6000(benchmark::State& state) {
  struct P {
    float x, y, z, vx, vy, vz, ax, ay, az, mul, angle, spin, age;
    float w0, h0, t0, w1, h1, t1;
    float c0[4], ct0, c1[4], ct1;
    float tint[4];
    bool turned;
  };
  std::vector<P> ps(kParticles);
  for (int i = 0; i < kParticles; ++i) {
    ps[size_t(i)] = P{float(i % 100),
                      float(i / 100),
                      0,
                      0.1f,
                      0.2f,
                      0.3f,
                      0,
                      0,
                      0,
                      1,
                      0,
                      0.5f,
                      0,
                      1,
                      1,
                      0,
                      2,
                      3,
                      1e9f,
                      {255, 255, 255, 255},
                      0,
                      {0, 0, 0, 0},
                      1e9f,
                      {1, 1, 1, 1},
                      i % 2 != 0};
  }
  std::vector<ParticleVertex> v(size_t(kParticles) * 4);
  std::vector<uint16_t> idx(size_t(kParticles) * 6);
  Vec3 r{1, 0, 0}, u{0, 1, 0};
  float dt = 1e-4f;
  benchmark::DoNotOptimize(&r);
  benchmark::DoNotOptimize(&u);
  benchmark::DoNotOptimize(&dt);
  size_t at = 0, ia = 0;
  for (auto _ : state) {
    at = 0;
    ia = 0;
    uint16_t c = 0;
    for (size_t run = 0; run < ps.size(); run += 4) {
      float angles[4], sines[4], cosines[4], half[4][2];
      uint32_t colors[4];
      for (size_t j = 0; j < 4; ++j) {
        P& p = ps[run + j];
        const float age = p.age += dt;
        const float t = (age - p.t0) / (p.t1 - p.t0);
        half[j][0] = (p.w0 + (p.w1 - p.w0) * t) * 0.5f;
        half[j][1] = (p.h0 + (p.h1 - p.h0) * t) * 0.5f;
        const float tc = (age - p.ct0) / (p.ct1 - p.ct0);
        float rgba[4];
        for (int k = 0; k < 4; ++k) rgba[k] = (p.c0[k] + (p.c1[k] - p.c0[k]) * tc) * p.tint[k];
        colors[j] = GfxColorFromFloats(rgba);
        p.vx += p.ax * dt;
        p.vy += p.ay * dt;
        p.vz += p.az * dt;
        p.x += p.vx * p.mul * dt;
        p.y += p.vy * p.mul * dt;
        p.z += p.vz * p.mul * dt;
        p.angle += dt * p.spin;
        angles[j] = p.turned ? p.angle : 0.0f;
      }
      SinCos4(angles, sines, cosines);
      for (size_t j = 0; j < 4; ++j) {
        const P& p = ps[run + j];
        Vec3 ax = r, ay = u;
        if (p.turned) {
          const float s = sines[j], co = cosines[j];
          ax = Vec3{co * r.x + s * u.x, co * r.y + s * u.y, co * r.z + s * u.z};
          ay = Vec3{-s * r.x + co * u.x, -s * r.y + co * u.y, -s * r.z + co * u.z};
        }
        PutPlainQuad(&v[at], &idx[ia], p.x, p.y, p.z, half[j][0], half[j][1], colors[j], ax, ay, c);
        at += 4;
        ia += 6;
        c = uint16_t(c + 4);
      }
    }
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(idx.data());
  }
  // Every quad written, the last one white and moved along its velocity.
  const ParticleVertex& corner = v[at - 1];
  const bool ok = at == v.size() && ia == idx.size() && corner.color == 0xFFFFFFFFu && corner.z > 0.0f &&
                  idx[ia - 1] == uint16_t(at - 1);
  state.counters["quads"] = double(at / 4);
  if (!ok) state.SkipWithError("the loop did not write every quad");
}
BENCHMARK(BM_PlainStepAndQuadLoop6000)->Unit(benchmark::kMicrosecond);

}  // namespace
