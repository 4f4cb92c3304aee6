// The text object's layout and drawing side by side with their references:
// - BM_FontStringLayout / BM_HarfBuzzShape: SetText plus measure and
//   centring of a 50 KB agreement body (argument 0) and of a 300-character
//   page (argument 1) with proportional glyphs, against HarfBuzz shaping the
//   same lines with the same DejaVu Sans face, summing each line's advances,
//   taking the widest and centring every line (goal: at most HarfBuzz's
//   time). Built only where pkg-config finds HarfBuzz.
// - BM_FontStringDrawOutline / BM_AddQuadListDirect: Draw of a full page
//   (300 glyphs) with outline mode 2 (eight outline posts and the glyph
//   post) against posting the same quads straight through
//   CSysPrimitive::AddQuadList in the same nine posts (goal: at most 1.5x).
//   The frame's end is not timed in either.
// The font set is rendered from the demo fonts and read from "sim:", a
// temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/demo_font_setup.h"
#include "ui/text/font/font_string.h"

#ifdef KW_HAVE_HARFBUZZ
#include <hb.h>
#endif

namespace {

using namespace ui::text::font;

const std::string& BenchText(int64_t which) {
  static const std::string body = bench::AgreementText(50 * 1024, 80);
  static const std::string page = bench::AgreementText(300, 30);
  return which == 0 ? body : page;
}

struct Setup {
  KW::CTextureSystem texture;
  bench::DemoFontSetup fonts{&texture, {}};
  bool ok = fonts.ok;
};

Setup& GetSetup() {
  static Setup* s = new Setup;  // lives until the process ends
  return *s;
}

void BM_FontStringLayout(benchmark::State& state) {
  if (!GetSetup().ok) return state.SkipWithError("font set not loaded");
  const std::string& text = BenchText(state.range(0));
  CFontString s;
  s.proportional = true;
  for (auto _ : state) {
    s.SetText(text.c_str());
    benchmark::DoNotOptimize(s.GetSize());
    s.AlignLines(5);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FontStringLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#ifdef KW_HAVE_HARFBUZZ
void BM_HarfBuzzShape(benchmark::State& state) {
  const std::string& text = BenchText(state.range(0));
  hb_blob_t* blob = hb_blob_create_from_file(tools::DemoFontFiles()[0].c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  const float scale = 60.0f / float(hb_face_get_upem(face));
  std::vector<float> lineWidths;
  std::vector<float> lineOffsets;
  for (auto _ : state) {
    lineWidths.clear();
    lineOffsets.clear();
    size_t start = 0;
    float widest = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, text.data() + start, int(end - start), 0, int(end - start));
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
      int32_t advance = 0;
      for (unsigned i = 0; i < count; ++i) advance += pos[i].x_advance;
      const float width = float(advance) * scale + 2.0f * float(count);
      lineWidths.push_back(width);
      widest = std::max(widest, width);
      start = end + 1;
    }
    for (float w : lineWidths) lineOffsets.push_back((widest - w) / 2);
    benchmark::DoNotOptimize(lineOffsets.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}
BENCHMARK(BM_HarfBuzzShape)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

// A revealed page of 300 glyphs with outline mode 2 at 2.8.
void PreparePage(CFontString* s) {
  s->proportional = true;
  s->SetPosition(40, 40, 0);
  s->SetText(BenchText(1).c_str());
  s->revealIndex = s->GetItemCount();
  s->outlineMode = 2;
  s->outlineWidth = 2.8f;
  s->outlineColor = 0xFF102030u;
}

void BM_FontStringDrawOutline(benchmark::State& state) {
  if (!GetSetup().ok) return state.SkipWithError("font set not loaded");
  CFontString s;
  PreparePage(&s);
  CSysPrimitive* p = GetSysPrimitive();
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    s.Draw(6, 0, p);
    state.PauseTiming();
    bench::EndWindowFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FontStringDrawOutline)->Unit(benchmark::kMicrosecond);

// The 64-byte record AddQuadList takes.
struct PlainQuad {
  float x, y, z, width, height, unused0, u, v, w, du, dv, unused1, angle;
  uint32_t color, unused2, unused3;
};
static_assert(sizeof(PlainQuad) == 64);

void BM_AddQuadListDirect(benchmark::State& state) {
  if (!GetSetup().ok) return state.SkipWithError("font set not loaded");
  CFontString s;
  PreparePage(&s);
  std::vector<PlainQuad> outline, glyphs;
  for (int32_t i = 0; i < s.GetItemCount(); ++i) {
    const CFontSpr& item = s.Items()[i];
    if (item.kind != kSprChar) continue;
    const FontQuad& q = item.quad;
    PlainQuad plain{q.x, q.y, q.z, q.width, q.height, 0, q.u, q.v, q.w, q.du, q.dv, 0, q.rotation, q.colors[0], 0, 0};
    glyphs.push_back(plain);
    plain.color = s.outlineColor;
    outline.push_back(plain);
  }
  CSysTexObj* texture = &GetFontManager().GetFontTexture(6);
  const float w = s.outlineWidth, d = s.outlineWidth / 1.4f;
  const float offsets[9][2] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}, {0, 0}};
  CSysPrimitive* p = GetSysPrimitive();
  for (auto _ : state) {
    RenderSystem::Get().BeginUpdateFrame(1.0f / 60.0f);
    for (int k = 0; k < 9; ++k) {
      if (k == 0 || k == 8) {
        const std::vector<PlainQuad>& quads = k == 0 ? outline : glyphs;
        p->Begin(CSysPrimitive::kQuadBatch);
        p->AddQuadList(quads.data(), int(quads.size()));
      }
      const Matrix4 m = s.BlockMatrix(offsets[k][0], offsets[k][1]);
      p->SetMatrix(&m);
      p->SetTexture(texture, nullptr);
      p->SetTextureMode(1);
      p->Draw(6, 0, 0, 0);
      p->SetMatrix(nullptr);
    }
    state.PauseTiming();
    bench::EndWindowFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddQuadListDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
