// The menu framework: one frame of a full menu tree (the update, input and
// draw passes over 256 objects with 512 sprites and 64 sprite texts, posted
// through the 2D batcher into the draw lists), against the 16.7 ms frame
// with a goal under 1 ms; the "frame_share" counter is the part of a frame
// it takes and "allocations" the heap allocations of one frame. The second
// case applies the demo layout to every object, as the manager's creation
// does at start-up. Time per iteration = one frame, or one layout load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/menu_device_setup.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/render_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_obj.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/font/font_string.h"

namespace {

using bench::gAllocations;
using bench::gCounting;

constexpr int kObjects = 256;  // the root and 255 panels
constexpr int kTexts = 64;

// A panel with two sprites; every fourth one places a text on a third.
class Panel : public CMenuObjBase {
 public:
  Panel(CMenuObjManager* m, bool text, CFontString* font) : CMenuObjBase(m), text_(text), font_(font) {
    for (int i = 0; i < 2; ++i) {
      MenuSprDef d = DefaultMenuSprDef();
      d.id = i + 1;
      d.rest.x = float(i * 40);
      d.rest.width = 32;
      d.rest.height = 24;
      d.start = d.rest;
      d.start.x -= 200;
      d.flags[kSprFlagTransition] = 1;
      d.length = 1000000;
      GetSprManager()->AddSprite(d);
    }
    if (text_) {
      MenuSprDef d = DefaultMenuSprDef();
      d.id = 3;
      d.rest.width = 200;
      d.rest.height = 20;
      GetSprManager()->AddSprite(d);
    }
  }
  const char* GetTypeName() const override { return "class CMenuObjBenchPanel"; }
  void Draw() override {
    CMenuObjBase::Draw();
    if (text_) SetSpriteText(3, "Bench", font_, 0, false, 0, 0, 0, true, 0, 0);
  }

 private:
  bool text_;
  CFontString* font_;
};

CFontString* gFont = nullptr;

CMenuObjBase* MakeRoot(CMenuObjManager* m) {
  auto* root = new Panel(m, false, gFont);
  CMenuObjBase* group = nullptr;
  int texts = 0;
  for (int i = 1; i < kObjects; ++i) {
    // 15 groups of 17: the group panel and 16 children under it.
    const bool text = texts < kTexts && i % 4 == 0;
    texts += text ? 1 : 0;
    auto* panel = new Panel(m, text, gFont);
    if (i % 17 == 1) {
      root->AddChild(panel);
      group = panel;
    } else {
      group->AddChild(panel);
    }
  }
  return root;
}

struct Setup {
  CMenuObjManager* manager = nullptr;
  Setup() {
    StartMenuBenchDevice();
    gFont = new CFontString();
    SetMenuRootFactory(13, &MakeRoot);
    manager = new CMenuObjManager();
    manager->SelectRoot(13);
    manager->BeginFocused();
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;
  return *s;
}

void BM_MenuTreeFrame(benchmark::State& state) {
  Setup& s = GetSetup();
  RunMenuBenchFrame(s.manager);  // the draw list and text items reach their size
  uint64_t frames = 0;
  gAllocations = 0;
  for (auto _ : state) {
    gCounting = true;
    RunMenuBenchFrame(s.manager);
    gCounting = false;
    ++frames;
  }
  int sprites = 0;
  for (CMenuObjBase* o : s.manager->GetObjects())
    if (o) sprites += o->GetSprManager()->GetCount();
  state.counters["objects"] = double(s.manager->GetDrawList().size());
  state.counters["sprites"] = sprites;
  state.counters["texts"] = kTexts;
  state.counters["allocations"] = frames ? double(gAllocations.load()) / double(frames) : 0;
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0166667,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MenuTreeFrame)->Unit(benchmark::kMicrosecond);

void BM_ApplyDemoLayout(benchmark::State& state) {
  Setup& s = GetSetup();
  const tools::Bytes file = tools::WriteMenuLayout(tools::DemoMenuLayout());
  for (auto _ : state) {
    base::Status status = s.manager->LoadMenuLayoutImage(file);
    benchmark::DoNotOptimize(status);
  }
  state.counters["objects"] = s.manager->GetRegisteredCount();
  state.counters["sets_applied"] = s.manager->GetAppliedSetCount();
}
BENCHMARK(BM_ApplyDemoLayout)->Unit(benchmark::kMillisecond);

}  // namespace
