/*
 * Shadows are drawn in two steps. RenderShadowMaps adds the lights of each drawn light set into
 * one colour channel of a capture, then filters the capture and multiplies it by a circle;
 * RenderShadowReceivers draws a box per light set and darkens the scene by that channel. Nothing
 * stored links the steps: Caster and Receiver both number the light sets of a kind with `counter`
 * under the same tests, set n using capture n / 4 and channel n % 4, so set 5 lands in capture 1,
 * channel 1. Both steps therefore need the same visiting order and captures, maps first.
 */
#include "gfx/render/passes/model_shadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/post/filter_pass.h"
#include "gfx/render/render_system.h"

namespace gfx::render::passes {
namespace {

using Manager = KW::CRenderModelManager;

// The shadow start-up entry: 1000, 62000..62003, 30400.
constexpr int kShadowEntry = 8;
namespace d3d = gfx::render::d3d;

// ARGB, one channel each. CirclePass needs a source that is zero in the other three channels, or
// it would brighten them.
constexpr uint32_t kChannelColors[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};

// Shears instead of rotating: view x is x - y * vx / vy, view y is z - y * vz / vy, and depth is
// eye y minus y. Points along the light ray share one texel, while the plane y = 0 keeps its
// shape. vy must not be 0; both callers ensure it is negative.
Matrix4 ShearView(const Matrix4& shadowInverse, float vx, float vy, float vz, const float eye[3]) {
  const float X[3] = {1.0f, -vx / vy, 0.0f}, Z[3] = {0.0f, -vz / vy, 1.0f}, Y[3] = {0.0f, -1.0f, 0.0f};
  auto dot = [&](const float* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
  Matrix4 v{};
  for (int r = 0; r < 3; ++r) {
    v.m[r][0] = X[r];
    v.m[r][1] = Z[r];
    v.m[r][2] = Y[r];
  }
  v.m[3][0] = -dot(X);
  v.m[3][1] = -dot(Z);
  v.m[3][2] = -dot(Y);
  v.m[3][3] = 1.0f;
  Matrix4 out;
  MtxMultiply(&out, &shadowInverse, &v);
  return out;
}

// One pass over the drawn light sets of one kind.
struct ShadowPass {
  RenderSystem* rs;
  KW::CCaptureTexture* captures;
  int32_t kind;
  uint32_t captureCount;
  int32_t filterType;
  float filterSize;
  int32_t pointLightShadows;
  uint32_t counter;
  // Stencil reference of the next light. It starts at 1 because Greater against a cleared stencil
  // of 0 would reject 0.
  uint32_t reference;
  float offsetX[4], offsetZ[4];
  KW::CTextureBase* depth;           // receivers
  KW::CTextureBase* foot = nullptr;  // receivers: "_SYS_FOOT_SHADOW_CIRCLE"
};

// The fallback has no lights, so Caster draws nothing for such a set but still uses up a channel,
// as Receiver does.
const LightSetLighting& LightingOf(Manager::Handle ls) {
  static const LightSetLighting kNone = [] {
    LightSetLighting l{};
    MtxIdentity(&l.shadowMatrix);
    MtxIdentity(&l.shadowMatrixInverse);
    return l;
  }();
  const LightSetLighting* l = SceneLights::Get().GetLighting(ls);
  return l ? *l : kNone;
}

void CirclePass(const ShadowPass& sp, int count) {
  GfxPushScreenTransform();
  SetVertexFormat(0x51);
  SetShaderProgram(GetShadowCircleProgram());
  KW::CTextureBase* circle = TexDicEntryGetTexture(FindTextureEntry(nullptr, "_SYS_SHADOW_CIRCLE"));
  GfxSetTexture(0, circle);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetCullMode(d3d::kCullNone);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetAlphaBlendEnable(1);
  // Gives src * dst + dst * (1 - factor). The channel with factor 1 becomes src * dst, so the
  // circle scales it; the others keep dst as long as the source is 0 there.
  GfxSetBlendFunc(d3d::kDestColor, d3d::kAdd, d3d::kInvBlendFactor, d3d::kDestAlpha, d3d::kAdd, d3d::kInvBlendFactor);
  for (int i = 0; i < count; ++i) {
    float f[4] = {0, 0, 0, 0};
    f[i] = 1.0f;
    GfxSetBlendFactor(f[0], f[1], f[2], f[3]);
    CircleVertex grid[9];
    ShadowCircleGrid(i, sp.offsetX[i], sp.offsetZ[i], grid);
    ApplyShaderConstants();
    GfxDrawIndexedPrimitiveUP(grid, kShadowCircleIndices, 9, d3d::kTriangleStrip, 19, sizeof(CircleVertex));
  }
  GfxSetTexture(0, nullptr);
  GfxPopScreenTransform();
}

// `count` is the number of channels filled. Past it, the offsets are unset or belong to the
// previous capture. The stencil test goes off so that the filter and circle draws reach every
// pixel, and the saved state brings the caster set-up back for the next light set.
void Flush(ShadowPass& sp, int count, bool full) {
  KW::CCaptureTexture* capture = &sp.captures[sp.counter / 4];
  const RenderStateCache saved = GfxGetRenderStateCache();
  GfxSetStencilEnable(0);
  ApplyFilter(capture, sp.filterType, sp.filterSize, 0, 1.0f, 1.0f, 1.0f, 1.0f);
  CirclePass(sp, count);
  capture->Capture(full ? 7u : 0u);
  GfxApplyRenderStateBlock(&saved);
}

// The caster blend adds source times factor to the target, so the factor both selects the channel
// and weighs the light.
void ChannelSetup(float weight, int channel, uint32_t reference) {
  float f[4] = {0, 0, 0, 0};
  f[channel] = weight;
  GfxSetBlendFactor(f[0], f[1], f[2], f[3]);
  GfxSetStencilFunc(d3d::kCmpGreater, reference, 0xFFFFFFFFu);
  SetShaderProgram(GetShadowCasterProgram());
}

void Caster(Manager::Handle ls, void* context) {
  auto& sp = *static_cast<ShadowPass*>(context);
  Manager* m = Manager::Get();
  const Manager::LightSetData* d = m->GetDrawnLightSetData(ls);
  const uint32_t n = sp.counter, channel = n % 4, capture = n / 4;
  // Skipped sets must not advance the counter, and Receiver has to skip exactly the same ones.
  // Once the captures are full, later sets get no shadow.
  if (!d || d->main.kind != sp.kind || capture >= sp.captureCount) return;
  if (n == 0) {
    GfxSetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    GfxSetClearStencil(0);
    GfxClear(7);
  }
  const LightSetLighting& l = LightingOf(ls);
  for (uint32_t i = 0; i < l.shadowLightCount && i < LightSetLighting::kMaxLights; ++i) {
    // Each light draws with a higher reference than the last, which is how it passes over pixels
    // marked by earlier lights. At 256 the marks are cleared and counting restarts at 1; with old
    // marks left in place, Greater would fail on them.
    if (sp.reference >= 256) {
      GfxClear(6);
      sp.reference = 1;
    }
    const LightSetLighting::ShadowLight& s = l.shadowLights[i];
    // Scales down only when the sum exceeds 1: weights 0.5 and 1.5 with sum 2 give 0.25 and 0.75,
    // but a lone 0.6 stays 0.6.
    const float weight = s.weight / std::max(1.0f, l.shadowWeightSum);
    Matrix4 view, projection;
    const bool point = sp.pointLightShadows != 0 && s.light && s.light->kind == 2;
    const bool accepted =
        point ? PointShadowView(l.shadowMatrixInverse, s.light->position, l.shadowWidth, &view, &projection)
              : DirectionalShadowView(l.shadowMatrixInverse, s.direction, l.shadowWidth, &view, &projection);
    if (!accepted) continue;
    GfxSetViewMatrix(&view);
    GfxSetProjectionMatrix(&projection);
    ChannelSetup(weight, static_cast<int>(channel), sp.reference);
    m->DrawLightSet(ls, Manager::DrawRequest{1, 0x200C, 0xFFFFFFFFu, 0, 0, 0, 0});
    ++sp.reference;
  }
  // Kept until Flush, which draws the circles of up to four light sets together.
  sp.offsetX[channel] = l.shadowOffsetX;
  sp.offsetZ[channel] = l.shadowOffsetZ;
  if (channel == 3) Flush(sp, 4, true);
  // Comes after Flush, which finds its capture from counter / 4: at n = 7 that is 1, but 2 once
  // incremented.
  ++sp.counter;
}

void CasterPass(ShadowPass sp, RenderTarget* target) {
  if (!target || !sp.captures) return;
  RenderTarget::BeginRender(target, false);
  Manager::Get()->ForEachDrawnLightSet(&Caster, &sp);
  // Captures a last group of one to three sets; full groups were already flushed by Caster.
  if (sp.counter % 4 != 0 && sp.counter / 4 < sp.captureCount) Flush(sp, static_cast<int>(sp.counter % 4), false);
  RenderTarget::EndRender(target);
}

// Reads the current world matrices, so SetWorld has to come first. `r` sets the far end of the
// box, local z = r / 2.
void ReceiverPass(KW::CTextureBase* depth, KW::CTextureBase* shadow, int channel, float r, const float color[3]) {
  GfxSetTexture(0, depth);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetTexture(1, shadow);
  // Lookups outside the map return the zero border, so edge texels do not smear beyond it.
  GfxSetSamplerAddress(1, d3d::kBorder, d3d::kBorder, d3d::kClamp);
  GfxSetSamplerBorderColor(1, 0);
  const Matrix4* wvpInverse = GfxGetWorldViewProjInverseMatrix();
  // Maps box space to the shadow texture: x and y from -0.5..0.5 to 0..1 with v flipped, and z
  // doubled, so that z times the 1 / r in constant 132 is 1 at the far end.
  Matrix4 t{};
  t.m[0][0] = 1.0f;
  t.m[1][1] = -1.0f;
  t.m[2][2] = 2.0f;
  t.m[3][0] = 0.5f;
  t.m[3][1] = 0.5f;
  t.m[3][3] = 1.0f;
  Matrix4 toShadow;
  MtxMultiply(&toShadow, wvpInverse, &t);
  GfxSetPixelShaderConstantF(128, &toShadow.m[0][0], 4);
  const float c132[4] = {1.0f / r, 0.0f, 0.0f, 0.0f};
  GfxSetPixelShaderConstantF(132, c132, 1);
  const float w = depth ? static_cast<float>(depth->GetWidth()) : 1.0f;
  const float h = depth ? static_cast<float>(depth->GetHeight()) : 1.0f;
  const float c133[4] = {1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h};
  GfxSetPixelShaderConstantF(133, c133, 1);
  // Stored as the distance from 1, the value that leaves the scene unchanged under the multiplying
  // blend.
  const float c134[4] = {color[0] - 1.0f, color[1] - 1.0f, color[2] - 1.0f, 1.0f};
  GfxSetPixelShaderConstantF(134, c134, 1);
  SetShaderProgram(GetShadowReceiverProgram(channel));
  Matrix4 wvp = *GfxGetWorldViewProjMatrix();
  // A near plane inside the box would clip away its front faces and leave holes in the shadow, so
  // the whole screen is drawn instead.
  if (ShadowBoxCutsNearPlane(wvp, r / 2.0f)) {
    GfxRenderScreen(0.0f);
  } else {
    float corners[8][3];
    for (int v = 0; v < 8; ++v) {
      corners[v][0] = (v & 1) ? 0.5f : -0.5f;
      corners[v][1] = (v & 2) ? 0.5f : -0.5f;
      corners[v][2] = (v & 4) ? r / 2.0f : -0.5f;
    }
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawIndexedPrimitiveUP(corners, kShadowBoxIndices, 8, d3d::kTriangleStrip, 14, 12);
  }
  GfxSetTexture(0, nullptr);
  GfxSetTexture(1, nullptr);
}

void SetWorld(const Matrix4& world) {
  static Matrix4 w, inverse;  // the device points at them until the next world
  w = world;
  MtxIdentity(&inverse);
  MtxInverse(&inverse, &world);
  GfxSetWorldMatrix(&w);
  GfxSetWorldInverseMatrix(&inverse);
}

void Receiver(Manager::Handle ls, void* context) {
  auto& sp = *static_cast<ShadowPass*>(context);
  Manager* m = Manager::Get();
  const Manager::LightSetData* d = m->GetDrawnLightSetData(ls);
  const uint32_t n = sp.counter, channel = n % 4, capture = n / 4;
  if (!d || d->main.kind != sp.kind || capture >= sp.captureCount) return;
  const LightSetLighting& l = LightingOf(ls);
  const float value2 = d->main.values[1];
  // With ShadowBoxWorld, local z = -0.5 lies value2 above the shadow plane and z = r / 2 lies
  // shadowLength below it. For value2 = 2 and shadowLength = 6, r is 3 and the box runs from 2 to
  // -6.
  const float r = l.shadowLength / value2;
  SetWorld(ShadowBoxWorld(l, value2));
  ReceiverPass(sp.depth, &sp.captures[capture], static_cast<int>(channel), r, d->main.color);
  // Foot shadows use channel 0 of their own texture and r = 1, a box reaching equally far above
  // and below the foot. They take no number from the counter.
  for (uint32_t i = 0; i < d->footPointCount && i < Manager::kFootPoints; ++i) {
    SetWorld(FootShadowWorld(d->footPositions[i], d->footDirections[i], d->secondRadii[0], d->secondRadii[1],
                             d->secondDepth));
    ReceiverPass(sp.depth, sp.foot, 0, 1.0f, d->secondColor);
  }
  ++sp.counter;
}

}  // namespace

// Corner v of the box has x, y and z at their upper ends where bits 0, 1 and
// 2 are set. Every face is wound clockwise as seen from outside, so under the
// default cull mode the faces towards the camera are drawn: those in front of
// the receiving surface, which the depth test passes.
const uint16_t kShadowBoxIndices[14] = {7, 6, 5, 4, 0, 6, 2, 7, 3, 5, 1, 0, 3, 2};
// Four quads of four indices with three strip cuts, 19 in all. Each quad's diagonal ends at vertex
// 4, so moving the centre stretches all four evenly. Their windings differ, hence no culling in
// CirclePass.
const uint16_t kShadowCircleIndices[19] = {1, 0, 4, 3, 0xFFFF, 3, 4, 6, 7, 0xFFFF, 1, 2, 4, 5, 0xFFFF, 5, 4, 8, 7};

uint32_t GetShadowCasterProgram() { return GetFeatureProgram(kShadowEntry, 0); }
uint32_t GetShadowCircleProgram() { return GetFeatureProgram(kShadowEntry, 5); }
// Programs 1 to 4 of the entry serve channels 0 to 3.
uint32_t GetShadowReceiverProgram(int channel) {
  return channel >= 0 && channel < 4 ? GetFeatureProgram(kShadowEntry, 1 + channel) : kMissingProgram;
}

// False unless the light points down in shadow space; the negated test also rejects NaN. For
// direction (0, -1, 0) and width 4 the eye is at height 20 and the depth range is 0 to 40, with
// the shadow plane in the middle.
bool DirectionalShadowView(const Matrix4& shadowInverse, const float direction[3], float width, Matrix4* view,
                           Matrix4* projection) {
  const Vec3 d{direction[0], direction[1], direction[2]};
  Vec3 v;
  Vec3TransformNormal(&v, &d, &shadowInverse);
  if (!(v.y < 0.0f)) return false;
  const float eye[3] = {-v.x * 5.0f * width, -v.y * 5.0f * width, -v.z * 5.0f * width};
  *view = ShearView(shadowInverse, v.x, v.y, v.z, eye);
  MtxOrthoOffCenter(projection, -width / 2, width / 2, -width / 2, width / 2, 0.0f, 10.0f * width);
  return true;
}

bool PointShadowView(const Matrix4& shadowInverse, const float lightPosition[3], float width, Matrix4* view,
                     Matrix4* projection) {
  const Vec3 p{lightPosition[0], lightPosition[1], lightPosition[2]};
  Vec3 v;
  Vec3TransformCoord(&v, &p, &shadowInverse);
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 0.0f)) return false;
  const float dir[3] = {-v.x / len, -v.y / len, -v.z / len};
  if (!(dir[1] < 0.0f)) return false;
  const float eye[3] = {v.x, v.y, v.z};
  *view = ShearView(shadowInverse, dir[0], dir[1], dir[2], eye);
  // The size at near distance 1 is width / v.y, which grows to exactly `width` at the shadow
  // plane, v.y below the light. Width 4 and height 10 give 0.4 at the near plane and 4 at depth
  // 10. The test above guarantees v.y > 0.
  MtxPerspective(projection, width / v.y, width / v.y, 1.0f, 2.0f * len);
  return true;
}

// Local y becomes shadow z, and local z becomes shadow y, pointing down.
Matrix4 ShadowBoxWorld(const LightSetLighting& l, float boxHeight) {
  Matrix4 s{};
  s.m[0][0] = l.shadowWidth;
  s.m[1][2] = l.shadowWidth;
  s.m[2][1] = -2.0f * boxHeight;
  s.m[3][3] = 1.0f;
  Matrix4 out;
  MtxMultiply(&out, &s, &l.shadowMatrix);
  return out;
}

// Local y follows the horizontal part of `direction` and local x is perpendicular to it. A
// vertical direction has no horizontal part, so the axes stay at e = 0, f = 1.
Matrix4 FootShadowWorld(const float position[3], const float direction[3], float a, float b, float c) {
  float e = 0.0f, f = 1.0f;
  const float ay = std::fabs(direction[1]);
  if (ay < 0.99999f) {
    const float len = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
    if (len > 0.0f) {
      e = direction[0] / len;
      f = direction[2] / len;
    }
  }
  // Length along the direction: `a` when it is vertical, giving a round shadow, up to `b` when it
  // is horizontal. a = 1, b = 3 and ay = 0.5 give 2.
  const float b2 = (b - a) * (1.0f - ay) + a;
  Matrix4 w{};
  w.m[0][0] = a * f;
  w.m[0][2] = -a * e;
  w.m[1][0] = b2 * e;
  w.m[1][2] = b2 * f;
  w.m[2][1] = -2.0f * c;
  for (int k = 0; k < 3; ++k) w.m[3][k] = position[k];
  w.m[3][3] = 1.0f;
  return w;
}

bool ShadowBoxCutsNearPlane(const Matrix4& wvp, float zFar) {
  Matrix4 inverse;
  // Without an inverse the corners cannot be tested, so the answer is the one that leads to the
  // full-screen draw.
  if (!MtxInverse(&inverse, &wvp)) return true;
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // First test: a corner of the near rectangle, taken back into box space, lies inside the box.
  for (const auto& c : kCorners) {
    const Vec3 clip{c[0], c[1], 0.0f};
    Vec3 b;
    Vec3TransformCoord(&b, &clip, &inverse);
    if (std::fabs(b.x) <= 0.5f && std::fabs(b.y) <= 0.5f && b.z >= -0.5f && b.z <= zFar) return true;
  }
  Vec4 clip[8];
  for (int v = 0; v < 8; ++v) {
    const Vec3 p{(v & 1) ? 0.5f : -0.5f, (v & 2) ? 0.5f : -0.5f, (v & 4) ? zFar : -0.5f};
    Vec3TransformToVec4(&clip[v], &p, &wvp);
  }
  // Second test: one of the 12 box edges crosses the near plane within the view. Skipping set bits
  // visits each edge once, from its lower end.
  for (int v = 0; v < 8; ++v)
    for (int bit : {1, 2, 4}) {
      if (v & bit) continue;
      const Vec4& p = clip[v];
      const Vec4& q = clip[v | bit];
      if ((p.z < 0.0f) == (q.z < 0.0f)) continue;
      // The ends differ in sign, so the divisor is never 0: z of -1 and 3 give t = 0.25.
      // Interpolating before the divide by w keeps the point exact even if one end is behind the
      // camera.
      const float t = p.z / (p.z - q.z);
      const float x = p.x + (q.x - p.x) * t, y = p.y + (q.y - p.y) * t, w = p.w + (q.w - p.w) * t;
      if (w > 0.0f && std::fabs(x) <= w && std::fabs(y) <= w) return true;
    }
  return false;
}

void ShadowCircleGrid(int channel, float offsetX, float offsetZ, CircleVertex out[9]) {
  const uint32_t color = kChannelColors[channel & 3];
  for (int i = 0; i < 9; ++i) {
    const float x = 0.5f * static_cast<float>(i % 3), y = 0.5f * static_cast<float>(i / 3);
    out[i] = CircleVertex{x, y, 0.0f, color, x, y};
  }
  // Only the position moves; the texture coordinates stay at 0.5, so the circle's centre shifts
  // while its rim stays at the border. Offsets 0.1 and 0.2 put it at (0.4, 0.7).
  out[4].x = 0.5f - offsetX;
  out[4].y = 0.5f + offsetZ;
}

namespace {

void ShadowMaps(const ShadowParams& params, RenderSystem* rs, RenderTarget* smallTarget,
                KW::CCaptureTexture* smallCaptures, RenderTarget* largeTarget, KW::CCaptureTexture* largeCaptures) {
  // Caster replaces both matrices for every light, so the camera's are kept here and put back at
  // the end.
  Matrix4 view, projection;
  GfxGetViewMatrix(&view);
  GfxGetProjectionMatrix(&projection);
  const RenderStateCache saved = GfxGetRenderStateCache();
  GfxSetMaterialBlendEnable(false);
  GfxSetAlphaBlendEnable(1);
  GfxSetBlendFunc(d3d::kBlendFactor, d3d::kAdd, d3d::kOne, d3d::kBlendFactor, d3d::kAdd, d3d::kOne);
  GfxSetCullMode(d3d::kCullCCW);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetStencilEnable(1);
  // With depth testing off, the stencil alone stops overlapping triangles of one light from adding
  // up: the first hit writes the reference, and Greater then fails on an equal value.
  GfxSetStencilFunc(d3d::kCmpGreater, 0, 0xFFFFFFFFu);
  GfxSetStencilOp(d3d::kStencilKeep, d3d::kStencilKeep, d3d::kStencilReplace);
  GfxSetStencilWriteMask(0xFFFFFFFFu);
  gShaderConstantFlags = 1;
  SetNoMaterial(true);
  // Eight captures of four channels hold 32 light sets of kind 1, and the two below hold 8 of kind
  // 2. The arrays must be that long, and ShadowReceivers must use the same kinds and counts.
  CasterPass(
      ShadowPass{rs, smallCaptures, 1, 8, 1, params.shadowSize / 2, params.pointLightShadows, 0, 1, {}, {}, nullptr},
      smallTarget);
  CasterPass(ShadowPass{rs, largeCaptures, 2, 2, 2, params.shadowSize, params.pointLightShadows, 0, 1, {}, {}, nullptr},
             largeTarget);
  gShaderConstantFlags = 0xFFFFFFFFu;
  SetNoMaterial(false);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
  GfxApplyRenderStateBlock(&saved);
}

void ShadowReceivers(const ShadowParams& params, RenderSystem* rs, KW::CTextureBase* depth,
                     KW::CCaptureTexture* smallCaptures, KW::CCaptureTexture* largeCaptures) {
  GfxSetStencilBits(32, 1);
  const RenderStateCache saved = GfxGetRenderStateCache();
  GfxSetAlphaBlendEnable(1);
  // The alpha channel takes source alpha where the colour takes source colour.
  GfxSetBlendFunc(d3d::kZero, d3d::kAdd, d3d::kSrcColor, d3d::kZero, d3d::kAdd, d3d::kSrcAlpha);
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(1);
  GfxSetZWriteEnable(0);
  GfxSetClipPlaneEnable(0);
  gShaderConstantFlags = 1;
  // The foot circle is looked up once for every light set of both passes.
  KW::CTextureBase* foot = TexDicEntryGetTexture(FindTextureEntry(nullptr, "_SYS_FOOT_SHADOW_CIRCLE"));
  if (smallCaptures) {
    ShadowPass small{rs, smallCaptures, 1, 8, 1, 0.0f, params.pointLightShadows, 0, 1, {}, {}, depth, foot};
    Manager::Get()->ForEachDrawnLightSet(&Receiver, &small);
  }
  if (largeCaptures) {
    ShadowPass large{rs, largeCaptures, 2, 2, 2, 0.0f, params.pointLightShadows, 0, 1, {}, {}, depth, foot};
    Manager::Get()->ForEachDrawnLightSet(&Receiver, &large);
  }
  gShaderConstantFlags = 0xFFFFFFFFu;
  GfxApplyRenderStateBlock(&saved);
  // The saved state was copied after the bits were set, so they are cleared separately, once it
  // has been applied.
  GfxSetStencilBits(32, 0);
}

}  // namespace
}  // namespace gfx::render::passes

void RenderShadowMaps(const ShadowParams& params, RenderSystem* rs, RenderTarget* smallTarget,
                      KW::CCaptureTexture* smallCaptures, RenderTarget* largeTarget,
                      KW::CCaptureTexture* largeCaptures) {
  gfx::render::passes::ShadowMaps(params, rs, smallTarget, smallCaptures, largeTarget, largeCaptures);
}

// A null capture array skips the light sets of that kind.
void RenderShadowReceivers(const ShadowParams& params, RenderSystem* rs, KW::CTextureBase* depthCapture,
                           KW::CCaptureTexture* smallCaptures, KW::CCaptureTexture* largeCaptures) {
  gfx::render::passes::ShadowReceivers(params, rs, depthCapture, smallCaptures, largeCaptures);
}
