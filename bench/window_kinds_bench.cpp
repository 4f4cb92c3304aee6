// One frame of the window system with ten windows of the real kinds (two
// each of talk, select, info, number and item) and eight emotion balloons,
// through both window-system tasks, side by side with posting the same
// strips and draw modes (recorded in order from one window-system frame)
// and text batches straight through the 2D batcher. Goals: at most 1.5x
// the direct posting, and at most 0.05 of a 16.7 ms frame (the
// "frame_share" counter); "records" counts the render records one frame
// posts on each side. Time per iteration = one frame. The texts are laid
// out in the demo font set (benchmarks fail when it cannot be made); without
// model files the balloons and the speech balloon draw no models, on both
// sides.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "bench/demo_font_setup.h"
#include "bench/window_frame_setup.h"
#include "ui/window/item_window.h"
#include "ui/window/number_window.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_sound.h"
#include "ui/window/window_style.h"

namespace {

constexpr int kBalloons = 8;

struct Setup {
  KW::CTextureSystem texture;
  // The demo font set, so that the windows' texts post their glyph batches.
  bench::DemoFontSetup fonts{&texture,
                             {"U_WINDOWFUKIDASHI10", "U_COMALLCUR00", "U_COMALLWIN04", "U_USUALSYSWIN10",
                              "U_USUALSYSWIN11", "U_COMALLSCR", "U_ICONKIND00", "U_WINDOWNAME"}};
  Setup() {
    // As in the running game, the window sounds are named and a play
    // succeeds (here on no device), so a window's opening sound plays once
    // and is not asked for again every frame.
    ui::window::WindowSoundHooks sound;
    sound.sePlay = [](const char*, int) -> uint16_t { return 1; };
    ui::window::SetWindowSoundHooks(sound);
    SetDefaultWindowSoundLabels();
    CWindowManager& m = GetWindowManager();
    int32_t id = 0;
    for (int copy = 0; copy < 2; ++copy) {
      OpenMessageWindow(&id, -1, 0, 4, 0, 0, 0, 0, "A line of the talk window.\x0CA second page.", "Name");
      OpenSelectWindow(&id, -1, 0, "First\nSecond\nThird", "Title", nullptr);
      OpenInfoWindow(&id, -1, 0, "A notice of two lines.\nThe second line.", "Notice");
      const WindowItemEntry items[] = {{INT_MAX, 5, 0, 0}, {INT_MAX, 120, 0, 0}};
      OpenItemWindow(&id, -1, 0, "Items", "", "", "", items, 2);
      auto number = std::make_unique<CWindowNumber>();
      WindowCreateParams params;
      number->Create(&params);
      WindowStyleParams style;
      style.shape = 1;
      style.placement = 4;
      number->SetStyle(CreateWindowStyle(style).release());
      const NumberRowRecord rows[] = {{"Count", 150, 0, 42, 0}, {"Level", 99, 1, 7, 0}};
      number->SetRows(rows, 2);
      m.Entry(std::move(number), m.GetFreeWindowId(0));
    }
    for (int i = 0; i < kBalloons; ++i) {
      const Vec3 point{100.0f + 120.0f * float(i), 200, 0};
      OpenBalloonForChara(&id, -1, 2 + i, 0x4 | 0x1, 0, 0, &point);
    }
    // Open every frame and reveal the texts.
    for (int i = 0; i < 120; ++i) m.Work();
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;
  return *s;
}

void BM_WindowKindsFrame(benchmark::State& state) {
  GetSetup();
  bench::MeasureWindowSystemFrames(state);
}
BENCHMARK(BM_WindowKindsFrame)->Unit(benchmark::kMicrosecond);

// The strips and draw modes one window-system frame submits, recorded once
// in order through the sinks with the strips' vertices and matrices copied
// (a draw mode has mode >= 0 and no vertices).
struct RecordedStrip {
  CSysTexObj* texture = nullptr;
  int queue = 1;
  int32_t priority = 0;
  std::vector<SysPrimitiveVertex> vertices;
  bool hasMatrix = false;
  Matrix4 matrix{};
  int mode = -1;
};
std::vector<RecordedStrip> gRecorded;

void RecordStrip(const ui::window::WindowStrip& strip) {
  RecordedStrip r{strip.texture, strip.queue, strip.priority, {}, strip.matrix != nullptr, {}};
  r.vertices.assign(strip.vertices, strip.vertices + std::max(strip.count, 0));
  if (strip.matrix != nullptr) r.matrix = *strip.matrix;
  gRecorded.push_back(std::move(r));
}

void RecordDrawMode(int queue, int32_t priority, int mode) {
  RecordedStrip r;
  r.queue = queue;
  r.priority = priority;
  r.mode = mode;
  gRecorded.push_back(std::move(r));
}

// The same strips (frames, bars, backgrounds, cursors, icons, plates), draw
// modes and text batches posted straight through the 2D batcher, without
// the windows' update, layout or input.
void BM_SameBatchesDirect(benchmark::State& state) {
  GetSetup();
  CWindowManager& m = GetWindowManager();
  if (gRecorded.empty()) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    ui::window::SetWindowStripSink(RecordStrip);
    ui::window::SetWindowDrawModeSink(RecordDrawMode);
    WindowSystemWork();
    WindowSystemWorkDraw();
    ui::window::SetWindowDrawModeSink(nullptr);
    ui::window::SetWindowStripSink(nullptr);
    bench::EndWindowFrame();
  }
  std::vector<CFontString*> texts;
  for (int i = 0; i < 10; ++i) {
    CWindowBase* w = m.GetWindowById(INT_MAX - i);
    for (int slot = 0; w != nullptr && slot < 4; ++slot)
      if (CFontString* t = w->GetTextObject(slot)) texts.push_back(t);
  }
  uint32_t records = 0;
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    CSysPrimitive* p = GetSysPrimitive();
    for (const RecordedStrip& r : gRecorded) {
      if (r.mode >= 0) {
        ui::window::SubmitWindowDrawMode(r.queue, r.priority, r.mode);
        continue;
      }
      p->Begin(CSysPrimitive::kTriangleStrip);
      p->SetMatrix(r.hasMatrix ? &r.matrix : nullptr);
      p->SetTexture(r.texture, nullptr);
      p->AddVertices(r.vertices.data(), int(r.vertices.size()));
      p->Draw(r.queue, r.priority, 0, 0);
    }
    for (CFontString* t : texts) t->Draw(1, 25);
    records = bench::EndWindowFrame();
  }
  bench::SetFrameShareCounter(state);
  state.counters["records"] = double(records);
}
BENCHMARK(BM_SameBatchesDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
