// Seeds for mg_layout_fuzz: layouts from the writer with plain and tiled
// sprites, strings of every flag group, curves of the three kinds and their
// links, at the records' own strides and at wider ones.
#include "fuzz/fuzz_seeds.h"
#include "tools/layout_writer.h"

static fuzz::Register r("mg_layout_fuzz", [](const fuzz::Emit& emit) {
  tools::LayoutDesc d;
  d.textures = {{"TEX_CARD", "U_CARDS"}, {"TEX_TILE", "U_TILE"}};
  tools::LayoutSprite card;
  card.header = {"SPR_CARD01", 1, 30, {{"FADE", 0, 1}, {"SLIDE", 1, 1}, {"SPIN", 2, 2}}, {}, {}};
  card.textureEntry = "TEX_CARD";
  card.x = 100, card.y = 200, card.width = 64, card.height = 96;
  tools::LayoutSprite tile;
  tile.header.name = "SPR_TILE";
  tile.textureEntry = "TEX_TILE";
  tile.width = 32, tile.height = 32, tile.flags = 2, tile.tiledWidth = 100, tile.tiledHeight = 40;
  d.sprites = {card, tile};
  tools::LayoutString text;
  text.header = {"STR_YESNO", 0, 10, {{"FADE", 0, 1}}, {}, {}};
  text.flags = 0x04 | 0x800 | 0x20000 | 0x80000 | 0x100000;
  text.outlineMode = 1, text.outlineWidth = 2, text.maxWidth = 40, text.maxHeight = 10;
  d.strings = {text};
  tools::LayoutCurve fade;
  fade.name = "FADE", fade.kind = 0, fade.duration = 8, fade.intTarget = 0x7F, fade.intBase = int32_t(0xFF000000u);
  tools::LayoutCurve slide;
  slide.name = "SLIDE", slide.kind = 1, slide.start = 1, slide.duration = 4, slide.vectorTarget[0] = 300;
  tools::LayoutCurve spin;
  spin.name = "SPIN", spin.kind = 2, spin.duration = -1, spin.floatTarget = 90;
  d.curves = {{fade}, {slide}, {spin}};
  emit("poker", tools::WriteLayout(d));
  d.textureStride = 32;
  d.spriteStride = 144;
  d.stringStride = 168;
  d.curveStrides = {64, 64, 64};
  emit("wide", tools::WriteLayout(d));
  emit("empty", tools::WriteLayout(tools::LayoutDesc{}));
});
