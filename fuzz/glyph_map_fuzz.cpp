// Arbitrary bytes as a "VFNT" glyph map: read it, load it into the current
// font row and look codes up, with and without the default glyph.
#include <cstddef>
#include <cstdint>

#include "ui/text/font/font_manager.h"

namespace {
CFontManager& Fonts() {
  // Row 6 without its texture or map files: glyphs come from the input only.
  static CFontManager* fonts = [] {
    auto* f = new CFontManager;
    f->SetFontLanguage(6);
    return f;
  }();
  return *fonts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFontManager& fonts = Fonts();
  if (!fonts.LoadGlyphMapBytes(data, size, 6).ok()) return 0;
  uint32_t sum = 0;
  for (const FontGlyph& g : fonts.GetGlyphs(6)) {
    const FontGlyph* found = fonts.FindGlyph(g.code, false, nullptr);
    if (!found || found->code != g.code) __builtin_trap();
    sum += found->cell;
  }
  for (uint32_t code : {0u, 95u, 0x41u, 0xE38182u, 0xFFFFFFFFu})
    if (const FontGlyph* g = fonts.FindGlyph(code, true, nullptr)) sum += g->advance;
  (void)sum;
  return 0;
}
