// The demo's prompt glyph textures: key caps with the key's name on the PC
// key texture, the pad's buttons, shoulders, sticks and pad arrows on the
// two pad textures, each drawn into the rectangle the prompt glyph lookups
// give its name, with the demo font's renderer.
#pragma once
#include "tools/font_writer.h"
#include "tools/texture_block_writer.h"

namespace tools::demodata {

// The key texture "U_VRAXFONTPC": 1024 x 1024 texels (half the 2048 its
// rectangles are measured in; the glyphs address it in fractions).
TextureBlockFiles WriteKeyGlyphTexture(const GlyphRenderer& font);
// Pad texture 0 ("U_ICONBTN36000", A/B/X/Y face buttons) or 1
// ("U_ICONBTNPS300", cross/circle/square/triangle), 512 x 512 texels.
TextureBlockFiles WritePadGlyphTexture(const GlyphRenderer& font, int iconTexture);

}  // namespace tools::demodata
