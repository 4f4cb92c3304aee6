// A glyph sprite: one laid-out item of a text object (a character glyph, a
// ruby character, an embedded icon or an invisible marker). It keeps where
// the item should be, the quad drawn this frame in the batcher's 80-byte
// colour-quad record, its colours, its fade-in and its reveal wait.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The record CSysPrimitive::AddQuadListColors takes: x, y, z, width,
// height, -, u, v, w, du, dv, -, angle, four corner colours, 3 unused.
struct FontQuad {
  float x = 0, y = 0, z = 0, width = 0, height = 0, unused0 = 0;
  float u = 0, v = 0, w = 0, du = 1.0f, dv = 1.0f, unused1 = 0;
  float rotation = 0;
  std::array<uint32_t, 4> colors{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  uint32_t unused2[3] = {0, 0, 0};
};
static_assert(sizeof(FontQuad) == 80);

// Item kinds.
enum FontSprKind : int32_t {
  kSprMarker = 0,
  kSprChar = 2,
  kSprRuby = 3,
  kSprIcon = 4,
  kSprUnused = 5,
};

class CFontSpr {
 public:
  CFontSpr() = default;
  virtual ~CFontSpr() = default;

  void InitGlyph(uint32_t code, float x, float y, float width, float height, const std::array<uint32_t, 4>& colors,
                 bool proportional, bool fadeIn);
  void InitIcon(const char* tag, float x, float y, float width, float height, const std::array<uint32_t, 4>& colors,
                int32_t verticalAlign, bool fadeIn, bool keepSize, int32_t promptContext);
  // One reveal step: placement with the alignment offset, fade ramp +0.1,
  // corner alphas scaled by the ramp.
  void Step();
  // Current quad = target placement and colours.
  void Commit();
  void SetGlyphUV();
  void ApplyProportionalWidth();
  void ResolveIcon(const char* tag, int32_t verticalAlign, bool keepSize, int32_t promptContext);

  // What the layout passes read of every item comes first, together.
  int32_t kind = kSprUnused;
  uint32_t code = 0;
  // Target placement.
  float x = 0, y = 0, z = 0, width = 0, height = 0;
  float alignX = 0, alignY = 0;
  float fade = 0;
  int32_t wait = 0;
  FontQuad quad;
  float u = 0, v = 0, w = 0, du = 0, dv = 0;
  std::array<uint32_t, 4> colors{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  std::string tag;
  int32_t rubyBase = -1;  // index of the first annotated item
  uint32_t cell = 0;
  uint8_t texture = 0;
  int32_t promptContext = 0;  // the context the icon was resolved in
};

namespace ui::text::font {
// The status/element icon rectangle of a tag on icon texture 1 (texels);
// false for other tags.
struct IconRect {
  int x, y, w, h;
};
bool FindStatusIcon(const std::string& tag, IconRect* rect);
}  // namespace ui::text::font
