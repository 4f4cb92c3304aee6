// Where the world map's displays draw: textured quads of the navigation and
// menu texture sets and of a few single textures, in the 1024 x 1024 common
// render target (the navigation map's composition) or on the 1280 x 720
// screen (windows, the menu view, the gauge). The game's canvas posts them
// through the primitive builder; tests install one that records them.
#pragma once
#include <cstdint>

namespace field::world {

// Textures by role: entries 0-20 of the current set (the menu set while the
// menu mode is on), then the single textures.
enum NaviTexture : int32_t {
  kNaviSetEntry0 = 0,      // + k for entry k (0-20)
  kNaviMinimapFrame = 32,  // "U_USUALNAVIMAP00"
  kNaviArrows = 33,        // "U_USUALNAVIMAP01"
  kNaviHighlight = 34,     // "U_WORLDNAVI21"
  kNaviRenderTarget = 35,  // "COMMON_RENDER_TARGET_TEXTURE"
  kNaviGaugeEntry0 = 40,   // + k for "U_EVENTSUITOU%02d" k (0-2)
  kNaviNoTexture = -1,
};

struct NaviQuad {
  int32_t texture = kNaviNoTexture;
  bool menuSet = false;  // entries 0-20: the menu set
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  uint32_t color = 0xFFFFFFFFu;  // ARGB
  // Degrees about the quad's centre (the arrows).
  float rotation = 0.0f;
  // Screen quads: draw queue and order; target quads ignore both.
  int32_t queue = 1;
  int32_t order = -2;
  // The outer colour of a frame piece (its outer edge), when not equal to
  // color.
  uint32_t outerColor = 0xFFFFFFFFu;
  bool gradient = false;
};

// Blends of the composition and the highlights.
enum class NaviBlend { kColorOnly, kAlphaAccumulate, kAdditive, kNormal };

class NaviCanvas {
 public:
  virtual ~NaviCanvas() = default;
  // The render target's composition: begin, clear, blend, quads, end.
  virtual void BeginTarget() = 0;
  virtual void ClearTarget() = 0;
  virtual void SetBlend(NaviBlend blend) = 0;
  virtual void TargetQuad(const NaviQuad& quad) = 0;
  virtual void EndTarget() = 0;
  // A quad on the screen.
  virtual void ScreenQuad(const NaviQuad& quad) = 0;
  // A blend change among the screen quads (queue and order as the quads).
  virtual void ScreenBlend(NaviBlend blend, int32_t queue, int32_t order) = 0;
  // A texture's own size in pixels; false while it is not loaded.
  virtual bool TextureSize(int32_t texture, bool menuSet, float* width, float* height) = 0;
};

NaviCanvas* GetNaviCanvas();
// Installs a canvas (tests); null goes back to the game's.
void SetNaviCanvas(NaviCanvas* canvas);

// Cuts a quad's sides that lie outside an area (centre, width, height) back
// to its edges, moving the matching texture coordinates in proportion.
// Bits of the answer: 1 top cut, 2 bottom, 4 left, 8 right.
uint32_t ClipQuadToArea(NaviQuad* quad, float centreX, float centreY, float width, float height);

// Loads and releases the textures the game's canvas draws with.
void LoadNaviTextures();
void ReleaseNaviTextures();
bool AreNaviTexturesLoaded();
void LoadGaugeTextures();
void ReleaseGaugeTextures();

}  // namespace field::world
