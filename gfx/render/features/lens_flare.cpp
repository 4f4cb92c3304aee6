// Lens flare placement, occlusion samples, quads and drawing.
#include "gfx/render/features/lens_flare.h"

#include <algorithm>
#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/features/sky_draw.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"

namespace {

namespace d3d = gfx::render::d3d;
// Entry of the feature start-up list holding program 63000.
constexpr int kLensFlareProgramEntry = 30;
// Has to describe the layout of LensFlareVertex: two floats, a packed colour and two more floats,
// 20 bytes in all.
constexpr uint32_t kFlareVertexFormat = 321;
constexpr uint32_t kWorldViewProjectionOnly = 0x01;
}  // namespace

// The result starts zeroed, so a sun behind the camera returns with every field 0. A sun past a
// screen edge returns with its position and diameter filled in but visible still false, so callers
// must test visible first.
LensFlarePlacement PlaceLensFlare(const float centre[3], float azimuth, float elevation, float distance, float size,
                                  const Matrix4& view, const Matrix4& projection, float projectionYScale,
                                  float edgePowerX, float edgePowerY, float W, float H) {
  LensFlarePlacement p{};
  // Azimuth turns from +x towards +z and elevation rises towards +y: azimuth 90 degrees, elevation
  // 0 and distance 1000 give centre + (0, 0, 1000).
  const Vec3 sun{centre[0] + std::cos(elevation) * std::cos(azimuth) * distance,
                 centre[1] + std::sin(elevation) * distance,
                 centre[2] + std::cos(elevation) * std::sin(azimuth) * distance};
  Vec3 v, s;
  Vec3TransformCoord(&v, &sun, &view);
  // Has to come before the projection and the diameter, since both divide by the view depth.
  if (v.z <= 0.0f) return p;
  Vec3TransformCoord(&s, &v, &projection);
  // Maps -1..1 to 0..1 and turns y over, as screen v grows downwards: s.y = 1 gives v = 0, the
  // top.
  p.u = s.x * 0.5f + 0.5f;
  p.v = 0.5f - s.y * 0.5f;
  p.px = p.u * W;
  p.py = p.v * H;
  // The projected height size * yScale / z is in units where the screen is 2 high, hence the
  // factor H * 0.5.
  p.diameter = H * size * projectionYScale * 0.5f / v.z;
  // Falls linearly from 1 at the centre to 0 at the edge: px = W / 4 gives 0.5. Past the edge it
  // goes negative.
  const float fadeX = 1.0f - std::fabs(p.px / (W / 2) - 1.0f);
  const float fadeY = 1.0f - std::fabs(p.py / (H / 2) - 1.0f);
  // Returning here keeps negative bases out of pow, which would give NaN for fractional powers,
  // and keeps a power of 0 from turning a sun beyond the edge into a fade of 1.
  if (fadeX <= 0.0f || fadeY <= 0.0f) return p;
  p.fade = std::pow(fadeY, edgePowerY) * std::pow(fadeX, edgePowerX);
  p.visible = true;
  return p;
}

// The square root spreads the points evenly over the disc's area instead of crowding them at the
// centre. The index itself is the angle in radians; point 0 is the centre and point 31 lies at
// about 0.98 of the radius. Dividing by W and H separately keeps the disc round in pixels.
void LensFlareSamples(const LensFlarePlacement& p, float W, float H, float out[32][4]) {
  for (int i = 0; i < 32; ++i) {
    const float r = std::sqrt(float(i) * 0.03125f) * p.diameter * 0.5f;
    out[i][0] = std::cos(float(i)) * r / W + p.u;
    out[i][1] = std::sin(float(i)) * r / H + p.v;
    out[i][2] = out[i][3] = 0.0f;
  }
}

void LensFlareQuad(const LensFlareDraw& e, float fade, float px, float py, float W, float H, LensFlareVertex out[4]) {
  // Position 0 is the sun, 0.5 the screen centre and 1 the sun's point reflection through it: with
  // W = 1280 and px = 100, x is 100, 640 and 1180.
  const float ex = px + (W - 2 * px) * e.position, ey = py + (H - 2 * py) * e.position;
  float dx = 0.0f, dy = 1.0f;
  if (e.rotate) {
    const float x = W / 2 - px, y = H / 2 - py;
    const float len = std::sqrt(x * x + y * y);
    // A sun exactly at the centre has no direction, so the default (0, 1) stays and nothing is
    // divided by 0.
    if (len != 0.0f) {
      dx = x / len;
      dy = y / len;
    }
  }
  // (g, h) is half an edge along the line to the centre, the quad's v axis, and (h, -g) is half an
  // edge along u. With size 100 and direction (0, 1) the corners lie 50 pixels either side of the
  // element's centre.
  const float g = dx * e.size / 2, h = dy * e.size / 2;
  const uint32_t colour = GfxColorFromFloat4(e.color[0], e.color[1], e.color[2], fade * e.alpha);
  out[0] = {(ex - g - h) / W, (ey + g - h) / H, colour, 0, 0};
  out[1] = {(ex - g + h) / W, (ey - g - h) / H, colour, 1, 0};
  out[2] = {(ex + g - h) / W, (ey + g + h) / H, colour, 0, 1};
  out[3] = {(ex + g + h) / W, (ey - g + h) / H, colour, 1, 1};
}

// Sets just the texture and vertex format; the program, blend states, samples and constant flags
// must already be set, as DrawLensFlare does.
void DrawLensFlareElement(const LensFlareDraw& e, float fade, float px, float py) {
  LensFlareVertex v[4];
  LensFlareQuad(e, fade, px, py, GetDisplayWidth(), GetDisplayHeight(), v);
  GfxSetTexture(0, e.texture);
  SetVertexFormat(kFlareVertexFormat);
  ApplyShaderConstants();
  GfxDrawPrimitiveUP(v, kTriangleStrip, 4, sizeof(LensFlareVertex));
}

void DrawLensFlare(const float centre[3], float azimuth, float elevation, float distance, float size,
                   const Matrix4& view, const Matrix4& projection, float projectionYScale, KW::CTextureBase* depth,
                   float edgePowerX, float edgePowerY, int count, const LensFlareDraw* elements) {
  const float W = GetDisplayWidth(), H = GetDisplayHeight();
  // Written as negated comparisons so that NaN is turned away along with 0; both sizes are
  // divisors further on.
  if (!(W > 0.0f) || !(H > 0.0f)) return;
  const LensFlarePlacement p = PlaceLensFlare(centre, azimuth, elevation, distance, size, view, projection,
                                              projectionYScale, edgePowerX, edgePowerY, W, H);
  if (!p.visible) return;
  {
    SkyDrawScope scope(false);
    gShaderConstantFlags = kWorldViewProjectionOnly;
    GfxPushScreenTransform();
    SetShaderProgram(GetFeatureProgram(kLensFlareProgramEntry, 0));
    GfxSetTexture(kVertexSampler, depth);
    // Near a screen edge some samples fall outside 0..1. With border addressing they read the
    // border colour 0 instead of repeating the edge texel.
    GfxApplySamplerAddress(kVertexSampler, d3d::kBorder, d3d::kBorder, d3d::kClamp);
    if (IDirect3DDevice9Wrapper* d = GfxGetDevice()) d->SetSamplerState(kVertexSampler, D3DSAMP_BORDERCOLOR, 0);
    float samples[32][4];
    LensFlareSamples(p, W, H, samples);
    GfxSetVertexShaderConstantF(128, samples[0], 32);
    GfxSetAlphaBlendEnable(1);
    // Colour is added as source * alpha + target, while the target's alpha is kept (source factor
    // 0, target factor 1).
    GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
    GfxSetCullMode(d3d::kCullNone);
    GfxSetZEnable(0);
    GfxSetZWriteEnable(0);
    GfxSetAlphaTestEnable(false);
    for (int i = 0; i < count; ++i) DrawLensFlareElement(elements[i], p.fade, p.px, p.py);
    GfxPopScreenTransform();
    // Back to all constants, since the flags are global and later draws would otherwise upload the
    // reduced set.
    gShaderConstantFlags = 0xFFFFFFFFu;
  }
  GfxSetTexture(0, nullptr);
  // Unbinds the depth texture, which D3D11 does not allow to be read by a shader while it is bound
  // as a writable depth target.
  GfxSetTexture(kVertexSampler, nullptr);
}

void RenderLensFlares(const SkyEnvironment& env, const float camera[3], const Matrix4& view, const Matrix4& projection,
                      float projectionYScale, KW::CTextureBase* depth, double time) {
  for (int s = 0; s < 2; ++s) {
    // With no cross-fade the current state has the full weight 1 and the previous one is skipped.
    if (s == 1 && !(env.crossFade > 0.0001f)) continue;
    const float weight = s == 0 ? 1.0f - env.crossFade : env.crossFade;
    const SkyState& st = s == 0 ? env.current : env.previous;
    if (!st.flareEnabled) continue;
    // The sky centre moves with the camera, so walking about does not shift the sun on the screen.
    const float centre[3] = {camera[0], camera[1] + st.baseHeight, camera[2]};
    const float e = 1.0f - SkyFlicker(st.flareFlickerSpeed, st.flareFlickerAmount, time);
    LensFlareDraw elements[SkyState::kFlareElements];
    // Cuts the stored count to the size of the local array, which the loop below fills.
    const int count = static_cast<int>(std::min<uint32_t>(st.flareElementCount, SkyState::kFlareElements));
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
      const LensFlareElement& el = st.flareElements[i];
      // An element whose texture index is outside the table is left out.
      KW::CTextureBase* texture = GetSysLensFlareTexture(el.texture);
      if (!texture) continue;
      // Packs the kept elements together, so drawn, not count, is the number passed on. The alpha
      // already holds flicker and cross-fade weight; the edge fade is multiplied in when the quad
      // is built.
      elements[drawn++] = {el.position,           el.size, {el.color[0], el.color[1], el.color[2]},
                           e * el.alpha * weight, texture, true};
    }
    DrawLensFlare(centre, st.sun.azimuth, st.sun.elevation, st.sun.distance, st.sun.size, view, projection,
                  projectionYScale, depth, st.flareEdgePowerX, st.flareEdgePowerY, drawn, elements);
  }
}
