// Motion trails and the encounter transition against baselines timed in
// the same run, back to back; each benchmark reports ours_ns and
// baseline_ns per item and their ratio:
//   - 30 trails of two points at 32 subdivisions, sampled and drawn (ribbon
//     built, handed to a sink that keeps nothing) in one frame, against
//     GSL's natural cubic spline (gsl_interp_cspline) resampling the same
//     samples over the same chord-length parameters. Goal: 0.5 ms a frame;
//   - the transition's worst frame, the slowest frame of the break wave
//     (refinement, launch, every unlaunched shard rebuilt, tilt, lines),
//     against posting the same shard triangles straight through the
//     primitive batcher. Goal: 2 ms.
#include <benchmark/benchmark.h>
#include <gsl/gsl_interp.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "base/bytes.h"
#include "battle/present/encount/encount_shatter.h"
#include "battle/present/trail/locus.h"
#include "gfx/device/front/sys_primitive.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

void Report(benchmark::State& state, double ours, double baseline, double items) {
  const double n = double(state.iterations()) * items;
  state.counters["ours_ns"] = ours / n;
  state.counters["baseline_ns"] = baseline / n;
  state.counters["ratio"] = baseline > 0 ? ours / baseline : 0;
}

// A model of one trail node whose bone swings round a circle.
struct BladeModel {
  int32_t key = 0;
  std::vector<uint8_t> points;
  Matrix4 bone;
};
TexDicEntry gTexture{};

const BladeModel* Blade(const void* m) { return static_cast<const BladeModel*>(m); }

BTL::LocusModelOps BladeOps() {
  BTL::LocusModelOps o;
  o.findNode = [](const void* m, int32_t key) { return key == Blade(m)->key ? 0 : -1; };
  o.pointCount = [](const void*, int) { return 2u; };
  o.pointData = [](const void* m, int) { return base::ByteView(Blade(m)->points.data(), Blade(m)->points.size()); };
  o.bone = [](const void*, int) { return 0; };
  o.material = [](const void*, int) { return 0; };
  o.boneMatrix = [](const void* m, int32_t, Matrix4* out) { *out = Blade(m)->bone; };
  o.materialFlags = [](const void*, int32_t) { return 2u; };
  o.materialKey = [](const void*, int32_t) { return 0u; };
  o.texture = [](const void*, int32_t) -> TexDicEntry* { return &gTexture; };
  return o;
}

class NullSink : public BTL::LocusDrawSink {
 public:
  void PushState(int, int32_t) override {}
  void TrailStates(int, int32_t, int32_t) override {}
  void Strip(const SysPrimitiveVertex* v, int n, const uint16_t*, int, CSysTexObj*, int, int32_t) override {
    benchmark::DoNotOptimize(v[n - 1].x);
  }
  void PopState(int, int32_t) override {}
};

void BM_TrailFrameVsGsl(benchmark::State& state) {
  constexpr int kTrails = 30, kSamples = 32, kSubdivisions = 32;
  NullSink sink;
  BTL::SetLocusModelOps(BladeOps());
  BTL::SetLocusDrawSink(&sink);
  std::vector<BladeModel> models(kTrails);
  BTL::CLocusMulti set;
  Matrix4 owner;
  MtxIdentity(&owner);
  set.Init(&owner);
  for (int i = 0; i < kTrails; ++i) {
    BladeModel& m = models[size_t(i)];
    m.points.assign(48, 0);
    base::StoreF32BE(&m.points[28], 80.0f);  // the tip, 80 units up
    base::StoreU32LE(&m.points[12], 0xFFFFFFFF);
    base::StoreU32LE(&m.points[36], 0x80FFFFFF);
    base::StoreF32BE(&m.points[40], 1.0f);
    MtxIdentity(&m.bone);
    m.key = i + 1;
    set.AddModel(&m);
  }
  for (int i = 0; i < kTrails; ++i) set.AddTrail(i + 1);
  int frame = 0;
  auto swing = [&] {
    for (BladeModel& m : models) {
      // A swing: the blade turns about z while its base moves along a curve.
      MtxRotationZ(&m.bone, float(frame) * 0.2f);
      m.bone.m[3][0] = float(&m - models.data()) * 10.0f + std::sin(float(frame) * 0.1f) * 30.0f;
      m.bone.m[3][1] = float(frame) * 0.5f;
    }
    ++frame;
  };
  for (int i = 0; i < kSamples; ++i) {
    swing();
    set.SampleAll();
  }
  gsl_interp* interp = gsl_interp_alloc(gsl_interp_cspline, kSamples);
  gsl_interp_accel* accel = gsl_interp_accel_alloc();
  std::vector<double> t(kSamples), coord(kSamples), out(size_t(3 * kSubdivisions));
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    swing();
    const auto t0 = Clock::now();
    set.SampleAll();
    set.DrawAll();
    const auto t1 = Clock::now();
    for (const auto& e : set.Entries()) {
      const BTL::CLocus* trail = e.trail;
      const int n = trail->GetSampleCount();
      for (uint32_t p = 0; p < 2; ++p) {
        t[0] = 0;
        for (int k = 1; k < n; ++k) {
          const Vec3 a = trail->SampleAt(k - 1, p), b = trail->SampleAt(k, p);
          t[size_t(k)] =
              t[size_t(k - 1)] +
              std::sqrt(double((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)));
        }
        for (int k = 0; k < n; ++k) t[size_t(k)] /= t[size_t(n - 1)];
        for (int axis = 0; axis < 3; ++axis) {
          for (int k = 0; k < n; ++k) {
            const Vec3 s = trail->SampleAt(k, p);
            coord[size_t(k)] = (&s.x)[axis];
          }
          gsl_interp_init(interp, t.data(), coord.data(), size_t(n));
          gsl_interp_accel_reset(accel);
          for (int k = 0; k < kSubdivisions; ++k)
            out[size_t(3 * k + axis)] =
                gsl_interp_eval(interp, t.data(), coord.data(), double(k) / kSubdivisions, accel);
        }
        benchmark::DoNotOptimize(out.data());
      }
    }
    const auto t2 = Clock::now();
    ours += Ns(t0, t1);
    baseline += Ns(t1, t2);
  }
  gsl_interp_accel_free(accel);
  gsl_interp_free(interp);
  set.Clear();
  BTL::SetLocusDrawSink(nullptr);
  BTL::SetLocusModelOps(BTL::ModelDescriptionLocusOps());
  Report(state, ours, baseline, 1);
  state.counters["frame_us"] = ours / double(state.iterations()) / 1000.0;
}
BENCHMARK(BM_TrailFrameVsGsl)->Unit(benchmark::kMicrosecond);

// Runs the transition to the last frame of the break wave with the random
// table replayed, so each iteration times the same frame.
void BM_EncountWorstFrameVsPrimitive(benchmark::State& state) {
  InitSysPrimitive();
  CSysPrimitive* prim = GetSysPrimitive();
  const Vec2 points[3] = {{640, 360}, {300, 200}, {900, 500}};
  // Record one run's random numbers first.
  {
    BTL::CBtlEncountShatter s;
    s.Init();
    s.Setup(4, 1, points, false);
    s.SetReleased();
    while (!s.Finished() && !(s.StepIndex() == BTL::CBtlEncountShatter::kBreak && s.StepFrame() >= 30)) s.Update();
    s.Release();
  }
  double ours = 0, baseline = 0;
  uint32_t shards = 0;
  int worstFrame = 0;
  std::vector<SysPrimitiveVertex> v;
  std::vector<uint16_t> idx;
  for (auto _ : state) {
    BTL::CBtlEncountShatter s;
    s.Init();
    s.Setup(4, 1, points, true);
    s.SetReleased();
    while (s.StepIndex() != BTL::CBtlEncountShatter::kBreak) s.Update();
    // The wave's frames; the slowest is the one timed, its shards posted.
    double worst = 0;
    for (int n = 0; n <= 30; ++n) {
      const auto a = Clock::now();
      s.Update();
      const auto b = Clock::now();
      if (Ns(a, b) > worst) {
        worst = Ns(a, b);
        worstFrame = n;
      }
    }
    s.Release();
    s.Init();
    s.Setup(4, 1, points, true);
    s.SetReleased();
    while (s.StepIndex() != BTL::CBtlEncountShatter::kBreak) s.Update();
    for (int n = 0; n < worstFrame; ++n) s.Update();
    const auto t0 = Clock::now();
    s.Update();
    const auto t1 = Clock::now();
    // The same shard triangles posted through the batcher, batch by batch.
    shards = s.ShardCount();
    prim->Begin(CSysPrimitive::kTriangleList);
    for (uint32_t i = 0; i < s.ShardCount(); ++i) {
      const BTL::EncountShard& sh = s.Shards()[i];
      v.clear();
      idx.clear();
      if (prim->GetVertexCount() + int(sh.frontCount) > prim->GetVertexCapacity() ||
          prim->GetIndexCount() + int(sh.frontIndexCount) > prim->GetIndexCapacity()) {
        prim->Draw(1, 25, 0, 0);
        prim->Begin(CSysPrimitive::kTriangleList);
      }
      const uint16_t base = uint16_t(prim->GetVertexCount());
      for (uint32_t k = 0; k < sh.frontCount; ++k) {
        const BTL::EncountShardVertex& sv = s.ShardVertices()[sh.firstVertex + k];
        v.push_back(SysPrimitiveVertex{sv.x + sh.centre.x, sv.y + sh.centre.y, 0, sv.color, sv.u, sv.v, 0, 0});
      }
      for (uint32_t k = 0; k < sh.frontIndexCount; ++k)
        idx.push_back(uint16_t(base + s.ShardIndices()[sh.firstIndex + k]));
      prim->AddVerticesIndexed(v.data(), int(v.size()), idx.data(), int(idx.size()));
    }
    prim->Draw(1, 25, 0, 0);
    const auto t2 = Clock::now();
    ours += Ns(t0, t1);
    baseline += Ns(t1, t2);
    s.Release();
  }
  Report(state, ours, baseline, 1);
  state.counters["frame_us"] = ours / double(state.iterations()) / 1000.0;
  state.counters["shards"] = shards;
  state.counters["worst_frame"] = worstFrame;
}
BENCHMARK(BM_EncountWorstFrameVsPrimitive)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
