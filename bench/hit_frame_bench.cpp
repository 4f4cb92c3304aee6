// One frame of the hit processing in a crowded battle: 100 units (50 of the
// party, 50 enemies, spread over the arena) with 16 body spheres (2 of them
// pushing) and 16 attack spheres each, and 200 effect shapes.
// - BM_AllPairsSpheres: the baseline, a plain all-pairs test of the same
//   spheres (every attack sphere against every body sphere, already in
//   world space), counting the touching pairs;
// - BM_HitFrame: the hit task's frame (gathering, pushes, attack tests
//   handed to a resolver that takes no hit, so every frame does the same
//   work).
// Goal: BM_HitFrame well under 1 ms, a small share of the 16.7 ms frame
// ("frame_share_pct"); "ratio" is its time over the baseline's, timed again
// inside BM_HitFrame. "allocations" counts operator new calls and battle
// heap blocks of the steady frames (must stay 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/action/apply_hit.h"
#include "battle/action/main_hit.h"
#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "bench/battle_allocations.h"
#include "tools/btl_pack_writer.h"

namespace {

using tools::BtlRec;
using tools::BtlShape;

constexpr int kUnits = 100;
constexpr int kSpheres = 16;
constexpr int kEffects = 200;
constexpr double kFrameMs = 1000.0 / 60.0;

struct Effects : BTL::HitEffectPort {
  const uint8_t* set = nullptr;
  bool GetEffect(int32_t slot, BTL::HitEffectInfo* out) override {
    out->placed = true;
    out->objectActive = true;
    out->owner = 9000 + slot % kUnits;
    out->arte = 1;
    out->attackStatus = 1;
    out->target = 0;
    out->shapeCount = 1;
    return true;
  }
  bool GetShape(int32_t slot, uint32_t, BTL::HitEffectShape* out) override {
    out->object = uint64_t(slot) + 1;
    out->atSet = set;
    out->frame = 0;
    out->scale = 1;
    out->skinned = true;
    return true;
  }
  // Each effect's shape stands at a place of its own in the arena.
  Vec3 PlaceShapePoint(int32_t slot, uint32_t, int32_t, const Vec3& offset) override {
    const float a = float(slot) * 0.7f;
    return {offset.x + 900.0f * std::cos(a), offset.y, offset.z + 900.0f * std::sin(a)};
  }
  bool HasHitRecord(int32_t, uint64_t, int32_t, int32_t) override { return false; }
  void AddHitRecord(int32_t, uint64_t, int32_t, int32_t) override {}
};

int64_t gTouching = 0;
bool Refuse(const BTL::HitContact&) {
  ++gTouching;
  return false;
}

struct Battle {
  std::vector<tools::Bytes> keep;
  std::unique_ptr<BTL::CBtlUnitBase[]> units{new BTL::CBtlUnitBase[kUnits]};
  BTL::CBtlMainHit hit;
  Effects effects;
  // The same spheres in world space for the baseline.
  struct Sphere {
    float x, y, z, r;
  };
  std::vector<Sphere> bodies, attacks;

  Battle() {
    std::vector<BtlRec> artes = {BtlRec(392).U32(8, 1).I32(188, 1).Text(12, "").Text(20, "")};
    std::vector<BtlRec> statuses = {BtlRec(72).U32(8, 1).Text(12, "")};
    Load<BTL::CKz5BtlFileMA>("ALL", tools::WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, artes));
    Load<BTL::CKz5BtlFileAS>("ALL", tools::WriteBtlSet("Z5BTAS  ", BtlShape::kStrings, statuses));
    // Every unit has its own sets: its spheres are world points (no
    // skeleton), in a ring around its place.
    std::vector<tools::BtlSet> mo, at;
    for (int u = 0; u < kUnits; ++u) {
      const float a = float(u) * 2.39996f, d = 60.0f * std::sqrt(float(u));
      const float cx = d * std::cos(a), cz = d * std::sin(a);
      std::vector<BtlRec> body, attack;
      for (int i = 0; i < kSpheres; ++i) {
        const float s = float(i) * 0.3927f;
        tools::MoSphere b{uint32_t(i), 0, cx + 15 * std::cos(s), float(i) * 8, cz + 15 * std::sin(s), 12};
        b.push = i < 2 ? 1 : 0;
        body.push_back(tools::MoSphereRecord(b));
        bodies.push_back({b.x, b.y, b.z, b.radius});
        tools::AtSphere k{uint32_t(i), 0,          cx + 30 * std::cos(s), float(i) * 8, cz + 30 * std::sin(s), 10,
                          0,           {{0, 0, i}}};
        attack.push_back(tools::AtRecord(k));
        attacks.push_back({k.x, k.y, k.z, k.radius});
      }
      mo.push_back({"U" + std::to_string(u), tools::WriteBtlSet("Z5BTMO  ", BtlShape::kBodies, {BtlRec(24)}, body)});
      at.push_back({"U" + std::to_string(u), tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain, attack)});
    }
    at.push_back({"EFFECT", tools::WriteBtlSet("Z5BTAT  ", BtlShape::kPlain,
                                               {tools::AtRecord({0, 0, 0, 20, 0, 15, 0, {{0, 0, 1}}})})});
    LoadMember<BTL::CKz5BtlFileMO>(tools::WriteBtlMember(mo));
    LoadMember<BTL::CKz5BtlFileAT>(tools::WriteBtlMember(at));
    effects.set = BTL::CKz5BtlFileAT::FindSet("EFFECT");
    for (int e = 0; e < kEffects; ++e) {
      const float a = float(e) * 0.7f;
      attacks.push_back({900.0f * std::cos(a), 20, 900.0f * std::sin(a), 15});
    }
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
    for (int u = 0; u < kUnits; ++u) {
      BTL::CBtlUnitBase& unit = units[size_t(u)];
      unit.ResetStatus();
      unit.SetUnitId(9000 + u);
      unit.StoreSide(u % 2 == 0 ? 1 : 2);
      unit.GetStatus()->SetBaseMaxHp(1000);
      unit.GetStatus()->Recompute(false, false);
      unit.GetStatus()->SetHp(1000);
      const float a = float(u) * 2.39996f, d = 60.0f * std::sqrt(float(u));
      unit.SetPosition({d * std::cos(a), 0, d * std::sin(a)});
      unit.SetArtsId(1);
      unit.SetParam24(1);
      unit.GetBodyView().Bind(BTL::CKz5BtlFileMO::FindSet(("U" + std::to_string(u)).c_str()));
      unit.GetAttackView().Bind(BTL::CKz5BtlFileAT::FindSet(("U" + std::to_string(u)).c_str()));
      BTL::RegisterUnitChara(&unit);
    }
    hit.SetMotionTimeReader([](const BTL::CBtlUnitChara&) { return 0.0f; });
    BTL::SetHitEffectPort(&effects);
    BTL::SetHitResolver(Refuse);
  }
  template <class T>
  void Load(const char* name, const tools::Bytes& set) {
    LoadMember<T>(tools::WriteBtlMember({{name, set}}));
  }
  template <class T>
  void LoadMember(tools::Bytes member) {
    keep.push_back(std::move(member));
    (void)T::Load(keep.back().data(), keep.back().size());
  }
  // What the units and effects do each frame before the hit task runs.
  void Frame() {
    hit.ClearLists();
    for (int u = 0; u < kUnits; ++u) {
      units[size_t(u)].SetPushOffset({0, 0, 0});
      hit.AddUnit(9000 + u, nullptr);
    }
    for (int e = 0; e < kEffects; ++e) hit.AddEffect(e, nullptr);
    hit.RunFrame(3);
  }
  int64_t AllPairs() const {
    int64_t touching = 0;
    for (const Sphere& a : attacks)
      for (const Sphere& b : bodies) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        touching += std::sqrt(dx * dx + dy * dy + dz * dz) <= a.r + b.r ? 1 : 0;
      }
    return touching;
  }
};

Battle& GetBattle() {
  static Battle battle;
  return battle;
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0, int64_t frames) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(frames);
}

void BM_AllPairsSpheres(benchmark::State& state) {
  const Battle& b = GetBattle();
  int64_t touching = 0;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(touching = b.AllPairs());
  const double ms = MsSince(t0, state.iterations());
  state.counters["touching"] = double(touching);
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
}
BENCHMARK(BM_AllPairsSpheres)->Unit(benchmark::kMicrosecond);

void BM_HitFrame(benchmark::State& state) {
  Battle& b = GetBattle();
  constexpr int64_t kBaselineFrames = 50;
  int64_t touching = 0;
  const Clock::time_point b0 = Clock::now();
  for (int64_t i = 0; i < kBaselineFrames; ++i) benchmark::DoNotOptimize(touching = b.AllPairs());
  const double baselineMs = MsSince(b0, kBaselineFrames);
  for (int warm = 0; warm < 2; ++warm) b.Frame();
  gTouching = 0;
  const BattleAllocations before;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) b.Frame();
  const double ms = MsSince(t0, state.iterations());
  state.counters["allocations"] = before.Taken();
  state.counters["frame_share_pct"] = 100.0 * ms / kFrameMs;
  state.counters["ratio"] = ms / baselineMs;
  state.counters["pairs_handed"] = double(gTouching) / double(state.iterations());
  state.counters["points"] = double(b.hit.Points().size());
}
BENCHMARK(BM_HitFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
