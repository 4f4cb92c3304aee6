// One frame of the end-user agreement window holding a 50 KB body (its
// update: frame fit, help and title rebuilt, input; its draw: frame, body
// panel, tiled background, title, body page, help line and scroll thumb)
// through both window-system tasks, side by side with posting the same
// strips and text batches straight through the 2D batcher. Goal: at most
// 1.5x the direct posting. Time per iteration = one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/demo_font_setup.h"
#include "ui/text/string_dic.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"
#include "ui/window/window_style.h"

namespace {

struct Setup {
  KW::CTextureSystem texture;
  bench::DemoFontSetup fonts{&texture, {"U_USUALSYSWIN10", "U_USUALSYSWIN11", "U_COMALLCUR00"}};
  CWindowEULA* window = nullptr;
  Setup() {
    // As in the running game, the text dictionary holds the languages.
    ui::text::InstallEmptyStringDic();
    const std::string body = bench::AgreementText(50 * 1024, 80);
    CWindowManager& m = GetWindowManager();
    const int32_t id = m.GetFreeWindowId(0);
    m.Entry(CreateSystemWindow(6, 0x1, body.c_str(), nullptr, "E"), id);
    window = dynamic_cast<CWindowEULA*>(m.GetWindowById(id));
    // Open the frame and reveal the first page.
    for (int i = 0; i < 240; ++i) m.Work();
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;  // lives until the process ends
  return *s;
}

void BM_AgreementFrame(benchmark::State& state) {
  Setup& s = GetSetup();
  if (!s.fonts.ok || !s.window) return state.SkipWithError("font set or window missing");
  bench::MeasureWindowSystemFrames(state);
}
BENCHMARK(BM_AgreementFrame)->Unit(benchmark::kMicrosecond);

// The same frame strip, body panel, tiled background, texts and thumb quad
// posted straight, without the window's update, layout or input.
void BM_SameQuadsDirect(benchmark::State& state) {
  Setup& s = GetSetup();
  if (!s.fonts.ok || !s.window) return state.SkipWithError("font set or window missing");
  CWindowEULA* w = s.window;
  CSysTexObj panel, tiles;
  panel.Init("U_USUALSYSWIN10", nullptr);
  tiles.Init("U_USUALSYSWIN11", nullptr);
  Vec3 c{0, 0, 0};
  w->GetDrawPosition(&c);
  const float hw = w->GetStyle()->GetHalfWidth(2), hh = w->GetStyle()->GetHalfHeight(2);
  std::vector<SysPrimitiveVertex> frame(42), bar(14), tile(1024);
  BuildSystemFrame(c, hw, hh, frame.data());
  const float barTop = c.y - hh + 72;
  BuildListBar(c.x - hw, c.x + hw, barTop, barTop + 40.0f * 11 + 4, bar.data());
  const int tileCount = BuildTiles(c.x - hw, c.y - hh, 2 * hw, 2 * hh, tile.data(), int(tile.size()));
  const CWindowEULA::Thumb t = w->GetThumb();
  const SysPrimitiveVertex thumb[4] = {
      ui::window::WindowVertex(t.left, t.top, 0, 0),
      ui::window::WindowVertex(t.left, t.top + t.height, 0, 0.01f),
      ui::window::WindowVertex(t.left + t.width, t.top, 0.01f, 0),
      ui::window::WindowVertex(t.left + t.width, t.top + t.height, 0.01f, 0.01f),
  };
  auto post = [](CSysTexObj* texture, const SysPrimitiveVertex* v, int n) {
    CSysPrimitive* p = GetSysPrimitive();
    p->Begin(CSysPrimitive::kTriangleStrip);
    p->SetTexture(texture, nullptr);
    p->AddVertices(v, n);
    p->Draw(1, 0, 0, 0);
  };
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    post(&panel, frame.data(), 42);
    post(&panel, bar.data(), 14);
    post(&tiles, tile.data(), tileCount);
    for (int slot = 1; slot >= 0; --slot) w->GetTextObject(slot)->Draw(1, 0);
    w->GetTextObject(2)->Draw(1, 0);
    post(&panel, thumb, 4);
    bench::EndWindowFrame();
  }
  bench::SetFrameShareCounter(state);
}
BENCHMARK(BM_SameQuadsDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
