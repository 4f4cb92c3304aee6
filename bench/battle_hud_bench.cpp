// One full battle HUD frame: 8 damage numbers on each of 20 units, three
// arte-name boxes, the limit clock, the defeat counter, the combo lines and
// the three fade tasks with fades and flushes running; the task tree's work
// (phases 1 and 3), the fades' own steps and every draw (phase 4 and the fade
// renders) into a batcher. The baseline posts the same glyph quads straight
// through CSysPrimitive (one batch per text, as the texts do). Goal: the HUD
// frame within 2 % of the 16.7 ms frame. "allocations" counts the heap
// allocations of one steady frame (no new number, box or notice): 0 wanted.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/present/hud/arts_name.h"
#include "battle/present/hud/counters.h"
#include "battle/present/hud/damage_number.h"
#include "battle/present/hud/fade_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"
#include "bench/alloc_count.h"
#include "ui/text/text_language.h"

namespace {

constexpr int kUnits = 20;
constexpr int kNumbers = 8;

struct Hud {
  hudtest::Fixture fx;
  BTL::CBtl2DManagerTask* m = nullptr;
  Hud() {
    for (int i = 0; i < kUnits; ++i) {
      fx.AddUnit(9000 + i, i < 4 ? 1 : 2, i + 1, Vec3{float(i % 5) * 0.3f - 0.6f, float(i / 5) * 0.3f - 0.4f, 1});
      fx.world.units[9000 + i].comboHits = 5;
      fx.world.units[9000 + i].comboDamage = 1234;
    }
    // The text dictionary holds the language (without one each ask reads
    // the language file); the recording panels of the test world stay out.
    SetTextLanguage(1);
    BTL::HudHooks h = BTL::GetHudHooks();
    h.memberClear = nullptr;
    h.memberSetPair = nullptr;
    BTL::SetHudHooks(h);
    fx.world.units[9000].targetId = 9010;
    fx.world.player = 9000;
    fx.world.defeats = 3;
    m = new BTL::CBtl2DManagerTask(fx.root);
    m->SetLimitTime(3750);
    m->SetLimitTimeEnabled(true);
    m->SetDeadCountTarget(10);
    m->SetDeadCountEnabled(true);
  }
  // New numbers, boxes and fades: outside the steady frames.
  void Refill() {
    for (int i = 0; i < kUnits; ++i)
      for (int k = 0; k < kNumbers; ++k) m->ShowDamage(9000 + i, 100 * k + i);
    m->ShowArtsNamePriorityFrames(0, "Demon Fang", 0, 1000, 1);
    m->ShowArtsNamePriorityFrames(9001, "Sword Rain", 0, 1000, 1);
    m->ShowArtsNamePriorityFrames(9010, "Fire Ball", 0, 1000, 1);
    for (int i = 0; i < 3; ++i) {
      m->GetFadeTask(i)->FadeOut(9000 + i, 600, 0x000000);
      m->GetFadeTask(i)->Flush(200, 200, 200, 0xFFFFFF);
    }
  }
  void Frame() {
    fx.system.Reap();
    fx.system.RunPhase1();
    fx.system.RunPhase3();
    for (int i = 0; i < 3; ++i) m->GetFadeTask(i)->Step();
    fx.system.RunPhase4();
    for (int i = 0; i < 3; ++i) m->GetFadeTask(i)->Render();
  }
};

void BM_HudFrame(benchmark::State& state) {
  Hud hud;
  hud.Refill();
  for (int i = 0; i < 3; ++i) hud.Frame();  // settle: texts laid out, combo shown
  int frame = 0;
  uint64_t allocations = 0, counted = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {  // numbers live 50 frames: refill outside the timing
      state.PauseTiming();
      hud.fx.system.Reap();
      hud.Refill();
      for (int i = 0; i < 3; ++i) hud.Frame();
      state.ResumeTiming();
    }
    bench::gAllocations = 0;
    bench::gCounting = true;
    hud.Frame();
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
    ++counted;
  }
  state.counters["allocations"] = counted ? double(allocations) / double(counted) : 0;
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same glyph quads posted straight: one batch per text of 4 digits, its
// shadow and text passes.
void BM_DirectQuads(benchmark::State& state) {
  CSysPrimitive batch;
  batch.Create(8192);
  const int texts = kUnits * kNumbers + 3 + 2 + 3;  // numbers, boxes' stand-in, counters, combo lines
  for (auto _ : state) {
    for (int t = 0; t < texts; ++t) {
      batch.Begin(CSysPrimitive::kQuadBatch);
      for (int pass = 0; pass < 2; ++pass)
        for (int g = 0; g < 4; ++g)
          batch.AddQuadOneColor(float(100 + 30 * g), float(200 + t), 0, 28.5f, 36, 0, 0xFFFFFFFF, 0, 0, 28.5f / 512,
                                36.0f / 512, 0);
      benchmark::DoNotOptimize(batch.GetVertices());
      batch.Draw(1, 0, 0, 0);
    }
  }
  batch.Destroy();
}
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
