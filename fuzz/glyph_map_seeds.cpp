// Seeds for glyph_map_fuzz: maps from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/text_writer.h"

static fuzz::Register r("glyph_map_fuzz", [](const fuzz::Emit& emit) {
  emit("latin", tools::WriteGlyphMap({{' ', 0, 20}, {'A', 1, 40}, {'_', 2, 30}, {0xE38182, 3, 60}}));
  emit("empty", tools::WriteGlyphMap({}));
});
