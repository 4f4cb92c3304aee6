/*
 * Draws the two pulsing loading quads. SpinnerLevel turns a time into a level from 0 to 1, and
 * BuildSpinnerQuad turns that level and a table row into four vertices in pixels. DrawSpinnerRows
 * sets the pixel space first, since the vertices mean nothing under other matrices, and then draws
 * each row inside the model draw state.
 */
#include "gfx/render/loading_spinner.h"

#include <cmath>

#include "engine/math.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/model_services.h"

// Positions are for a 1280 x 720 screen. The alpha runs from 120/255 to 255/255 in the first row
// and from 50/255 to 230/255 in the second.
const SpinnerRow kSpinnerRows[2] = {
    {"U_USUALLOAD00", 1024.0f, 544.0f, 0.47058824f, 0.52941179f, 2},
    {"U_USUALLOAD01", 1024.0f, 544.0f, 0.19607843f, 0.70588237f, 3},
};

// One pulse lasts 48 frames of 1/60 s, or 0.8 s: 24 up and 24 down. At t = 0.6 the phase is 36,
// which folds back to 12 and gives 0.5.
float SpinnerLevel(float t) {
  float phase = std::fmod(t * 60.0f, 48.0f);
  return (phase > 24.0f ? 48.0f - phase : phase) / 24.0f;
}

void BuildSpinnerQuad(const SpinnerRow& row, float level, float width, float height, SpinnerVertex out[4]) {
  float left = width / 1280.0f * row.x;
  float top = height / 720.0f * row.y;
  // The side follows the height alone, so the quad stays square at any aspect ratio: 128 pixels at
  // 720 lines, 256 at 1440.
  float side = height / 720.0f * 128.0f;
  uint32_t color = GfxColorFromFloat4(1.0f, 1.0f, 1.0f, row.alphaBase + level * row.alphaRange);
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    out[i] = SpinnerVertex{left + corners[i][0] * side,
                           top + corners[i][1] * side,
                           0.0f,
                           color,
                           corners[i][0],
                           corners[i][1],
                           {0.0f, 0.0f}};
  }
}

void SetSpinnerPixelSpace(float width, float height) {
  Matrix4 projection, view, world;
  // The quads lie on z = 0, one unit in front of the eye. The eye looks
  // down -z: from -z, up (0, -1, 0) would turn the view half round, leaving
  // x mirrored (a quad at the right edge drawn at the left, and its front
  // face turned away).
  MtxOrthoOffCenter(&projection, -width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, 0.0f, 2.0f);
  // With the eye over the middle of the screen, pixel (640, 360) of 1280 x 720 lands at the clip
  // origin and x = 1280 at the right edge.
  const Vec3 eye{width / 2.0f, height / 2.0f, 1.0f};
  const Vec3 target{width / 2.0f, height / 2.0f, 0.0f};
  const Vec3 up{0.0f, -1.0f, 0.0f};
  MtxLookAt(&view, &eye, &target, &up);
  MtxIdentity(&world);
  GfxSetProjectionMatrix(&projection);
  GfxSetViewMatrix(&view);
  GfxSetWorldMatrix(&world);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
}

void DrawSpinnerRows(float level, uint32_t fadeColor) {
  float width = GetRenderWidthF();
  float height = GetRenderHeightF();
  SetSpinnerPixelSpace(width, height);
  BeginModelDrawState();
  uint32_t mean = (((fadeColor >> 16) & 0xFF) + ((fadeColor >> 8) & 0xFF) + (fadeColor & 0xFF)) / 3;
  for (const SpinnerRow& row : kSpinnerRows) {
    KW::CTextureBase* texture = TexDicEntryGetTexture(GetSharedTexDic()->Find(row.texture));
    if (!texture) continue;
    GfxSetTexture(0, texture);
    SpinnerVertex quad[4];
    BuildSpinnerQuad(row, level, width, height, quad);
    // A bright fade color puts both rows in mode 2. Only the second row changes by this, from 3;
    // the alpha byte of the color does not count.
    ApplyModelDrawMode(mean <= 128 ? row.blendMode : 2, 1.0f, 0);
    DrawWithProgram(quad, 1, 4, 81, 32, 5);  // program slot 1 (textured), a triangle strip
  }
  GfxSetTexture(0, nullptr);
  EndModelDrawState();
}
