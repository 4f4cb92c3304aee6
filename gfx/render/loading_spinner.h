// The "now loading" spinner's drawing: two textured quads from the system
// textures, drawn in pixel space over the finished scene. The draw thread's
// frame loop decides when it is due and how far its pulse has come.
#pragma once
#include <cstdint>

// Spinner rows and their quad: four 32-byte vertices {x, y, z, color, u, v}.
struct SpinnerRow {
  const char* texture;
  float x;
  float y;
  float alphaBase;
  float alphaRange;
  int blendMode;
};
extern const SpinnerRow kSpinnerRows[2];
struct SpinnerVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
  float pad[2];
};
static_assert(sizeof(SpinnerVertex) == 32);

// The triangle wave of the spinner's alpha at t seconds into the visible time.
float SpinnerLevel(float t);
void BuildSpinnerQuad(const SpinnerRow& row, float level, float width, float height, SpinnerVertex out[4]);

// Pixel space over the render size: an orthographic projection of 2/width
// and 2/height, a left-handed look-at view from (width/2, height/2, 1)
// towards (width/2, height/2, 0) with up (0, -1, 0) so that y grows
// downwards and x to the right, an identity world, depth test and depth writes off.
void SetSpinnerPixelSpace(float width, float height);

// Draw thread, inside the scene: the two rows at pulse `level` in pixel
// space, inside the model draw state. Each row keeps its own blend mode
// unless the fade color (0xAARRGGBB) is bright; a row whose texture is not
// in the system textures is skipped.
void DrawSpinnerRows(float level, uint32_t fadeColor);
