// One battle effect frame with all 512 effect slots placed: both per-frame
// tasks of the effect manager (moves, colour, sounds, hit shapes handed to
// the hit manager, the caches' ticks over full caches) and each effect's phase-1 and phase-3
// work, against the same 512 effect objects moved, coloured and counted
// without the battle layer in the same run (the ratio is the battle layer's
// cost). Goal: 1 ms of the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "battle/action/main_hit.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_sound.h"
#include "battle/present/effect_task.h"
#include "field/object/effect_objects.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Signed nanoseconds from a to b as a double, so that many short spans can be summed without
// rounding each one.
double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

// Builds a small FPS4 archive with a single 256-byte part. Both the archive name and the fill byte
// come from i, so Pack(7) is named E_B107 and filled with 7.
std::vector<uint8_t> Pack(int i) {
  tools::Fps4Options o;
  o.archiveName = "E_B" + std::to_string(100 + i);
  tools::Fps4Entry part;
  part.name = "PART";
  part.data = std::vector<uint8_t>(256, uint8_t(i));
  return tools::WriteFps4({part}, o).pack;
}

// Rows 0 to 200 exist and those below 100 count as resident, while MakeLoad hands out no load
// object. An effect that is to have its data at once must therefore use a row that the resident
// map holds.
struct Env : BTL::EffectEnv {
  std::map<int32_t, std::vector<uint8_t>> resident;
  int32_t GetFrame() const override { return 1; }
  uint32_t GetRowCount() const override { return 200; }
  bool HasRow(int32_t row) const override { return row >= 0 && row <= 200; }
  bool IsResident(int32_t row) const override { return row < 100; }
  uint32_t GetMagicKind(int32_t) const override { return 0; }
  // The view points into the map's own vector, so an entry must stay unchanged while a view of it
  // is in use. A row without an entry gives an empty view.
  base::ByteView FindResident(int32_t row) const override {
    auto it = resident.find(row);
    return it == resident.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  BTL::CDataObj* MakeLoad(uint32_t) override { return nullptr; }
  const float* GetColourPattern(int32_t, int32_t) const override { return nullptr; }
  bool IsRowFlag3(int32_t) const override { return false; }
  bool HasMagicCamera(int32_t) const override { return false; }
  const float* GetDegenerateColour(int32_t) const override { return nullptr; }
  bool IsBattleFrozen() const override { return false; }
  bool IsAnyTimeStop() const override { return false; }
  void Log(const char*) override {}
};

// The effect objects of field/object, each with three named parts.
struct Objects : BTL::EffectObjectPort {
  // Starts from the default parameters and takes over only the world matrix. A failed creation
  // returns 0.
  uint64_t Create(const void* data, size_t size, const BTL::EffectObjectParams& p) override {
    EffectArg params;
    InitEffectParams(&params);
    params.matrix = p.world;
    uint64_t h = 0;
    return CreateEffectFromData(&h, data, size, &params, 0) ? h : 0;
  }
  bool IsAlive(uint64_t h) const override { return EffectObjectGet(h) != nullptr; }
  void Release(uint64_t h, bool) override { EffectObjectRelease(&h, false); }
  void SetColour(uint64_t h, const float c[4]) override {
    if (EffectObjectRecord* r = EffectObjectGet(h)) std::memcpy(r->arg.colour, c, 16);
  }
  void SetFlag(uint64_t h, uint32_t f, bool on) override {
    if (EffectObjectRecord* r = EffectObjectGet(h)) r->arg.flags = on ? r->arg.flags | f : r->arg.flags & ~f;
  }
  void SetScriptFlag(uint64_t h, bool on) override { EffectObjectSetScriptFlag(h, on); }
  // Points into the live record, so a write through it moves the object itself. Null when the
  // handle no longer names one.
  Matrix4* GetMatrix(uint64_t h) override {
    EffectObjectRecord* r = EffectObjectGet(h);
    return r ? &r->arg.matrix : nullptr;
  }
  // Child handles are computed, not looked up: handle 5 gives 21, 22 and 23. The remainder by 4
  // then tells the part, so 21 is BLADE and the other two are TRAIL.
  void GetChildren(uint64_t h, std::vector<uint64_t>* out) override { out->assign({h * 4 + 1, h * 4 + 2, h * 4 + 3}); }
  std::string GetChildPartName(uint64_t child) override { return child % 4 == 1 ? "BLADE" : "TRAIL"; }
};

// Each query answers false and leaves its output untouched, so no effect gets a unit or camera
// position from here.
struct Units : BTL::EffectUnitPort {
  bool GetAimPoint(int32_t, Vec3*) const override { return false; }
  bool GetWorldMatrix(int32_t, Matrix4*) const override { return false; }
  bool GetCamera(Vec3*, Vec3*) const override { return false; }
};

// Sounds never finish by themselves, because IsPlaying stays true. Volume and position calls
// therefore keep coming to a live sound, and adding into a member gives them a small real cost.
struct Pool : BTL::EffectSoundPool {
  uint16_t next = 1;
  uint16_t Play(const char*, uint16_t, float, float) override { return next++; }
  uint16_t Play3D(const char*, const Vec3&, uint16_t, float) override { return next++; }
  void Stop(uint16_t) override {}
  bool IsPlaying(uint16_t) const override { return true; }
  void SetVolume(uint16_t, float v) override { volume += v; }
  void SetPan(uint16_t, float) override {}
  void SetPosition(uint16_t, const Vec3& p) override { volume += p.x; }
  float volume = 0;
};

// Volatile, so that the compiler must store the baseline's sum and cannot drop the loop that
// computes it.
volatile float gSink = 0;

// The hit manager the effects hand their hit shapes to each frame, its
// lists cleared at the frame's start as the battle's main root does.
BTL::CBtlMainHit gHits;

// Each iteration times the battle layer and then the plain loop over the same objects, so both
// halves see the same machine state and object count.
void BM_EffectFrame512(benchmark::State& state) {
  EffectObjectReleaseAll();
  Env env;
  // Fills rows 1 to 99, which covers each row ordered below (1 to 60).
  for (int row = 1; row < 100; ++row) env.resident[row] = tools::WritePackedStored(Pack(row));
  Objects objects;
  Units units;
  auto* m = new BTL::CBtlEffectManagerTask(nullptr, &env);
  m->SetObjectPort(&objects);
  m->SetUnitPort(&units);
  m->SetSoundPoolFactory([]() -> BTL::EffectSoundPool* { return new Pool(); });
  m->SetHitRegistrar([](int32_t slot, void (*onHit)(int32_t)) { gHits.AddEffect(slot, onHit); });
  // Full caches: 16 packed files, and expanded copies of resident rows.
  std::vector<uint8_t> file = tools::WritePackedStored(Pack(0));
  // Rows 100 to 115 lie just past the resident range, so these 16 entries do not overlap the
  // resident rows.
  for (uint32_t row = 100; row < 116; ++row) m->Rbm().Alloc(row, 0, uint32_t(file.size()), file.data(), true);
  // The 512 orders cycle through 60 rows: i = 59 takes row 60 and i = 60 takes row 1 again. Many
  // effects thus share the same data.
  for (uint32_t i = 0; i < BTL::CBtlEffectManagerTask::kEffectSlots; ++i) {
    BTL::CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(int32_t(1 + i % 60), 0, 1));
    // Picks the tasks ordered with rows 1 to 40. Later rounds ask for the same rows again.
    if (i % 60 < 40) m->GetExpandedEffectData(t->GetRow());
    // Spreads the effects over a grid of 32 by 16 points: i = 33 gives 1 and 1, i = 511 gives 31
    // and 15. The division is done on integers, before the conversion to float.
    t->AddGenerateCommand({3, float(i % 32), 1.0f, float(i / 32)});
    BTL::CBtlEffectMoveTask* mv = t->GetMoveTask();
    mv->SetMode(BTL::CBtlEffectMoveTask::kLinear);
    mv->SetSpeed(0.5f);
    mv->SetVerticalAcceleration(-0.001f);
    t->SetFadeLength(30);
    t->Place(nullptr, false, BTL::EffectPlaceContext{});
    t->UpdatePost();
    BTL::EffectSeParams se;
    std::strcpy(se.label, "SE_BENCH");
    se.repeat = 30;
    t->GetSoundTask().PlaySe(se);
  }
  // The same objects without the battle layer: a step along a direction,
  // a colour write and a look at each part.
  std::vector<uint64_t> handles;
  // Copies of the handles only; the tasks keep using the same objects. They are read after Place,
  // once the setup loop is through.
  for (uint32_t i = 0; i < m->GetEffectCount(); ++i) handles.push_back(m->GetEffectByIndex(i)->GetObjectHandle());
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    gHits.ClearLists();
    // All effects finish PreUpdate before the first Update runs, and the manager's two tasks
    // follow after the last UpdatePost.
    for (uint32_t i = 0; i < m->GetEffectCount(); ++i) m->GetEffectByIndex(i)->PreUpdate();
    for (uint32_t i = 0; i < m->GetEffectCount(); ++i) {
      BTL::CBtlEffectTask* t = m->GetEffectByIndex(i);
      t->Update();
      t->UpdatePost();
    }
    m->EffectUpdate();
    m->PostEffectUpdate();
    const auto b = Clock::now();
    float sum = 0;
    // One vector serves all handles, so its storage is allocated for the first object and reused
    // for the others.
    std::vector<uint64_t> parts;
    const float colour[4] = {1, 1, 1, 1};
    for (uint64_t h : handles) {
      EffectObjectRecord* r = EffectObjectGet(h);
      if (r == nullptr) continue;
      // The same step sizes as the move tasks were given, but added as fixed amounts, with no
      // speed built up from the acceleration.
      r->arg.matrix.m[3][0] += 0.5f;
      r->arg.matrix.m[3][1] -= 0.001f;
      std::memcpy(r->arg.colour, colour, sizeof colour);
      objects.GetChildren(h, &parts);
      // Both part names have five letters, so each object adds 15 to the sum.
      for (uint64_t p : parts) sum += float(objects.GetChildPartName(p).size());
      sum += r->arg.matrix.m[3][0];
    }
    gSink = sum;
    const auto c = Clock::now();
    ours += Ns(a, b);
    baseline += Ns(b, c);
  }
  // The times are divided by frames, not by effects, so ours_ns compares directly with goal_ns.
  const double runs = double(state.iterations());
  state.counters["effects"] = double(m->GetEffectCount());
  // The lists are cleared at the start of each frame, so this counts the last frame's effects and
  // not a total over the run.
  state.counters["hit_effects"] = double(gHits.EffectCount());
  state.counters["ours_ns"] = ours / runs;
  state.counters["baseline_ns"] = baseline / runs;
  state.counters["ratio"] = ours / baseline;
  state.counters["goal_ns"] = 1000000.0;
  // The manager holds pointers to env, objects and units, so it must be deleted before these
  // locals go out of scope. Effect objects still left are released after it.
  m->StopAll(true);
  delete m;
  EffectObjectReleaseAll();
}
// The time the library prints covers both halves of an iteration; the battle layer's own share is
// in ours_ns.
BENCHMARK(BM_EffectFrame512)->Unit(benchmark::kMicrosecond);

}  // namespace
