// Lens flare: a row of textured screen-space quads laid along the line from
// the sun's place on the screen through the screen centre, faded towards
// the screen edges, flickering with the sun, following the sky cross-fade
// and occluded by the scene through 32 depth samples round the sun's disc.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/render/frame/sky_state.h"

namespace KW {
class CTextureBase;
}

// One element as drawn: the state's element with its alpha weighted and its
// texture looked up.
struct LensFlareDraw {
  float position;
  float size;
  float color[3];
  float alpha;
  KW::CTextureBase* texture;
  bool rotate;
};

// The quad vertex (vertex format 321): screen units 0..1 across the display.
struct LensFlareVertex {
  float x, y;
  uint32_t color;
  float u, v;
};

// Where a sun lands on the screen: nothing when it is behind the camera or
// either edge fade is 0 or below.
struct LensFlarePlacement {
  bool visible;
  float u, v;      // screen position 0..1
  float px, py;    // display pixels
  float diameter;  // disc diameter in pixels
  float fade;      // edge fade
};
LensFlarePlacement PlaceLensFlare(const float skyCentre[3], float azimuth, float elevation, float distance, float size,
                                  const Matrix4& view, const Matrix4& projection, float projectionYScale,
                                  float edgePowerX, float edgePowerY, float width, float height);
// The 32 occlusion sample positions (c128..c159): a spiral over the disc.
void LensFlareSamples(const LensFlarePlacement& p, float width, float height, float out[32][4]);
// The four strip vertices of one element.
void LensFlareQuad(const LensFlareDraw& e, float fade, float sunX, float sunY, float width, float height,
                   LensFlareVertex out[4]);

// Draws the flares of both sky states (the previous one only during a
// cross-fade) with `depth` as occlusion source.
void RenderLensFlares(const SkyEnvironment& env, const float cameraPosition[3], const Matrix4& view,
                      const Matrix4& projection, float projectionYScale, KW::CTextureBase* depth, double time);
void DrawLensFlare(const float skyCentre[3], float azimuth, float elevation, float distance, float size,
                   const Matrix4& view, const Matrix4& projection, float projectionYScale, KW::CTextureBase* depth,
                   float edgePowerX, float edgePowerY, int count, const LensFlareDraw* elements);
void DrawLensFlareElement(const LensFlareDraw& element, float fade, float sunX, float sunY);
