/*
 * Paints the five logo pictures in memory and packs them. For each entry of kLogos the pattern
 * function colours every texel, the caption is blended over it and the result becomes a DDS image.
 * The images are gathered into one texture block, whose header and data form the two entries of a
 * compressed FPS4 pack. If the font cannot be opened, the pictures are still made, only without
 * captions.
 */
#include "tools/demodata/demo_boot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/dds_writer.h"
#include "tools/font_writer.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"

namespace tools::demodata {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

// The pattern is a plain function pointer, so the lambdas in the table must capture nothing.
struct Logo {
  const char* label;
  const char* caption;
  uint32_t width, height;
  // The pattern's colour at texel (x, y) of the picture.
  Rgb (*pattern)(float u, float v);  // u, v from 0 to 1
};

constexpr float kPi = 3.14159265f;

// Linear blend, a at t = 0 and b at t = 1: 10 to 90 at 0.5 gives 50. Keep t within 0 to 1, as a
// result outside 0 to 255 would not fit the byte.
Rgb Mix(Rgb a, Rgb b, float t) {
  auto c = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(float(p) + (float(q) - float(p)) * t)); };
  return {c(a.r, b.r), c(a.g, b.g), c(a.b, b.b)};
}

const Logo kLogos[] = {
    // Rings on deep blue.
    {"LOGO_QN", "QN", 384, 216,
     [](float u, float v) {
       // The 16:9 factor matches the 384 x 216 picture and keeps the rings round; another size
       // needs another factor.
       const float r = std::hypot((u - 0.5f) * 16.0f / 9.0f, v - 0.5f);
       return Mix({10, 20, 70}, {90, 150, 230}, 0.5f + 0.5f * std::cos(r * 40.0f));
     }},
    // Red and white checks.
    {"LOGO_KRG", "KRG", 256, 256,
     [](float u, float v) {
       return ((int(u * 8.0f) + int(v * 8.0f)) & 1) ? Rgb{200, 30, 40} : Rgb{250, 245, 240};
     }},
    // Green bands across a wide strip.
    {"LOGO_TZ", "TZ", 640, 64,
     [](float u, float v) {
       // Six waves across the width; the factor v leaves the top edge almost flat and gives the
       // bottom full contrast.
       return Mix({20, 110, 50}, {180, 230, 120}, 0.5f + 0.5f * std::sin(u * 12.0f * kPi) * v);
     }},
    // Purple diagonal stripes.
    {"LOGO_CRI", "CRI", 256, 256,
     [](float u, float v) {
       return (int((u + v) * 10.0f) & 1) ? Rgb{110, 40, 150} : Rgb{220, 190, 240};
     }},
    // Orange rays from the centre.
    {"LOGO_SF", "SF", 256, 256,
     [](float u, float v) {
       // The angle, shifted to 0 to 2 pi, is cut into 16 sectors. The even size keeps texel
       // centres off the exact middle, where the angle is undefined.
       const float a = std::atan2(v - 0.5f, u - 0.5f);
       return (int((a + kPi) / (2.0f * kPi) * 16.0f) & 1) ? Rgb{240, 140, 20} : Rgb{255, 220, 150};
     }},
};

// The caption across the middle of the picture: each glyph cell scaled to
// half the picture's height (at most 64 texels), white with a dark edge.
void WriteCaption(const GlyphRenderer* renderer, const Logo& logo, Bytes* pixels) {
  if (!renderer) return;
  const std::string text = logo.caption;
  const float size = std::min(64.0f, float(logo.height) * 0.5f);
  // Cell texels per picture texel, so an advance is divided by it and a picture offset multiplied.
  const float scale = float(kGlyphCell) / size;
  float width = 0.0f;
  for (char c : text) {
    const int face = renderer->FaceOf(uint32_t(c));
    // Characters without a face are left out here and in the drawing loop alike; otherwise the
    // text would be off centre.
    if (face >= 0) width += float(renderer->Advance(face, uint32_t(c))) / scale;
  }
  float x0 = (float(logo.width) - width) * 0.5f;
  const float y0 = (float(logo.height) - size) * 0.5f;
  for (char c : text) {
    const int face = renderer->FaceOf(uint32_t(c));
    if (face < 0) continue;
    const std::vector<uint8_t> cell = renderer->RenderCell(face, uint32_t(c));
    for (uint32_t y = 0; y < uint32_t(size); ++y) {
      for (uint32_t x = 0; x < uint32_t(size); ++x) {
        const uint32_t sx = uint32_t(float(x) * scale), sy = uint32_t(float(y) * scale);
        if (sx >= kGlyphCell || sy >= kGlyphCell) continue;
        // x0 stays a float between glyphs so that fractions of an advance add up. A caption wider
        // than the picture starts at a negative x0 and is clipped below.
        const int tx = int(x0) + int(x), ty = int(y0) + int(y);
        if (tx < 0 || ty < 0 || tx >= int(logo.width) || ty >= int(logo.height)) continue;
        const float a = float(cell[size_t(sy) * kGlyphCell + sx]) / 255.0f;
        uint8_t* p = &(*pixels)[(size_t(ty) * logo.width + size_t(tx)) * 4];
        // Blends towards white by the glyph's coverage and leaves alpha alone: 70 under coverage
        // 51 (a = 0.2) becomes 56 + 51 = 107.
        for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(float(p[k]) * (1.0f - a) + 255.0f * a));
      }
    }
    x0 += float(renderer->Advance(face, uint32_t(c))) / scale;
  }
}

Bytes LogoImage(const GlyphRenderer* renderer, const Logo& logo) {
  Bytes pixels(size_t(logo.width) * logo.height * 4);
  for (uint32_t y = 0; y < logo.height; ++y) {
    for (uint32_t x = 0; x < logo.width; ++x) {
      const Rgb c = logo.pattern((float(x) + 0.5f) / float(logo.width), (float(y) + 0.5f) / float(logo.height));
      uint8_t* p = &pixels[(size_t(y) * logo.width + x) * 4];
      // Blue comes first, to match the BGRA header given to WriteDds.
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      p[3] = 255;
    }
  }
  // The caption blends with what is already there, so the pattern must be complete by now.
  WriteCaption(renderer, logo, &pixels);
  return WriteDds(DdsBgra32(logo.width, logo.height, 1), pixels);
}

}  // namespace

Bytes DemoTitleTexturePack() {
  base::Result<GlyphRenderer> renderer = GlyphRenderer::Open(DemoFontFiles());
  TextureBlockDesc block;
  for (const Logo& logo : kLogos)
    block.textures2D.push_back(
        {logo.label, logo.width, logo.height, 1, LogoImage(renderer.ok() ? &*renderer : nullptr, logo)});
  const TextureBlockFiles files = WriteTextureBlock(block);
  std::vector<Fps4Entry> entries(2);
  entries[0].name = "texdic";
  entries[0].data = files.header;
  entries[1].name = "texdata";
  entries[1].data = files.data;
  return WriteKwzcZlib(WriteFps4(entries, Fps4Options{}).pack);
}

}  // namespace tools::demodata
