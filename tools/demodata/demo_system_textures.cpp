// The demo scene's system textures: each one drawn from a small formula over its
// texel centres (coordinates -1 .. 1 across the image), written as a 32-bit
// BGRA DDS image without mipmaps.
#include "tools/demodata/demo_system_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/demo_scenery.h"

namespace tools::demodata {
namespace {

using Texel = PaintTexel;

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

float Radius(float x, float y) { return std::sqrt(x * x + y * y); }

// Cloud top: white puffs over about half of the texture, opaque in
// their middles and thinning out at their edges.
TextureBlockImage CloudTop() {
  return PaintImage("_SYS_SKY_CLOUD_TOP0", 128, 128, [](float x, float y) {
    const float n = TileNoise(x * 0.5f + 0.5f, y * 0.5f + 0.5f, 4, 11);
    const float density = Clamp01((n - 0.44f) * 4.0f);
    const float shade = 1.0f - 0.12f * density;
    return Texel{shade, shade, std::min(1.0f, shade + 0.03f), density * 0.95f};
  });
}

// Cloud alpha map: an opaque grey noise the layer's alpha is scaled by.
TextureBlockImage CloudAlphaMap() {
  return PaintImage("_SYS_SKY_CLOUD_ALPHA_MAP0", 64, 64, [](float x, float y) {
    const float n = 0.5f + 0.5f * TileNoise(x * 0.5f + 0.5f, y * 0.5f + 0.5f, 2, 23);
    return Texel{n, n, n, 1.0f};
  });
}

// Side band: a ridge of clouds along the horizon, solid below a wavy top
// edge (the band's top row is v = 0).
TextureBlockImage CloudSide() {
  return PaintImage("_SYS_SKY_CLOUD_SIDE0", 128, 32, [](float x, float y) {
    const float top = -0.2f + 0.9f * (TileNoise(x * 0.5f + 0.5f, 0.25f, 4, 37) - 0.5f);
    const float a = Clamp01((y - top) * 4.0f);
    return Texel{0.92f, 0.93f, 0.96f, a * 0.85f};
  });
}

// Sun: a white disc with a warm glow around it that fades out before the
// image's edge.
TextureBlockImage Sun() {
  return PaintImage("_SYS_SKY_SUN0", 64, 64, [](float x, float y) {
    const float r = Radius(x, y);
    if (r < 0.45f) return Texel{1.0f, 1.0f, 0.96f, 1.0f};
    const float glow = Clamp01(1.0f - (r - 0.45f) / 0.5f);
    return Texel{1.0f, 0.94f, 0.78f, glow * glow * 0.85f};
  });
}

// Moon: a pale disc with three darker craters.
TextureBlockImage Moon() {
  return PaintImage("_SYS_SKY_MOON0", 64, 64, [](float x, float y) {
    const float r = Radius(x, y);
    const float a = Clamp01((0.9f - r) * 16.0f);
    struct Crater {
      float x, y, r;
    };
    const Crater craters[3] = {{-0.3f, -0.25f, 0.2f}, {0.35f, 0.1f, 0.14f}, {-0.05f, 0.45f, 0.12f}};
    float shade = 0.93f;
    for (const Crater& c : craters)
      if (Radius(x - c.x, y - c.y) < c.r) shade = 0.72f;
    return Texel{shade, shade, shade * 0.97f, a};
  });
}

// Lens-flare elements: a soft glow, a thin ring and a hexagon.
TextureBlockImage FlareGlow() {
  return PaintImage("_SYS_SKY_LENS_FLARE0", 64, 64, [](float x, float y) {
    const float g = Clamp01(1.0f - Radius(x, y));
    return Texel{1.0f, 1.0f, 1.0f, g * g};
  });
}

TextureBlockImage FlareRing() {
  return PaintImage("_SYS_SKY_LENS_FLARE1", 64, 64, [](float x, float y) {
    const float d = (Radius(x, y) - 0.7f) / 0.12f;
    return Texel{1.0f, 1.0f, 1.0f, std::exp(-d * d)};
  });
}

TextureBlockImage FlareHexagon() {
  return PaintImage("_SYS_SKY_LENS_FLARE2", 64, 64, [](float x, float y) {
    // The largest distance along the three edge normals of a hexagon.
    float d = std::fabs(y);
    d = std::max(d, std::fabs(0.8660254f * x + 0.5f * y));
    d = std::max(d, std::fabs(0.8660254f * x - 0.5f * y));
    return Texel{1.0f, 1.0f, 1.0f, 0.7f * Clamp01((0.8f - d) * 12.0f)};
  });
}

// Shadow circles: white in the middle, falling off to nothing at 0.9 of
// the radius (the shadow texture's channel and the foot blob are
// multiplied by it).
TextureBlockImage ShadowCircle(const char* name) {
  return PaintImage(name, 64, 64, [](float x, float y) {
    const float g = Clamp01((0.9f - Radius(x, y)) * 2.5f);
    return Texel{g, g, g, g};
  });
}

// The projected light pattern: soft crossing bands, like light through
// leaves.
TextureBlockImage ProjectionPattern() {
  return PaintImage("_SYS_PROJECTION0", 64, 64, [](float x, float y) {
    const float a = 0.5f + 0.5f * std::sin(x * 9.4247780f), b = 0.5f + 0.5f * std::sin(y * 9.4247780f);
    const float g = a * b;
    return Texel{g, g, g * 0.9f, 1.0f};
  });
}

}  // namespace

void DrawDemoSystemTextures(std::vector<TextureBlockImage>* textures) {
  const TextureBlockImage drawn[] = {CloudTop(),
                                     CloudAlphaMap(),
                                     CloudSide(),
                                     Sun(),
                                     Moon(),
                                     FlareGlow(),
                                     FlareRing(),
                                     FlareHexagon(),
                                     ShadowCircle("_SYS_SHADOW_CIRCLE"),
                                     ShadowCircle("_SYS_FOOT_SHADOW_CIRCLE"),
                                     ProjectionPattern()};
  for (TextureBlockImage& t : *textures)
    for (const TextureBlockImage& d : drawn)
      if (t.name == d.name) t = d;
}

}  // namespace tools::demodata
