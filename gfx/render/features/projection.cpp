/*
 * Lays textures over the drawn scene by giving the pixel shader a matrix from clip space back to
 * texture space, together with the depth capture. RenderProjection runs the enabled kinds in turn,
 * and each sets its stencil test, copies the render state, sets up its pass, draws, then restores
 * the state and drops the test. The two volume kinds share ProjectionVolumeItem, which draws a box
 * or a full-screen quad; the light and the animated volumes share the wave set-up. The matrix,
 * wave and near-plane functions touch no device state, so they can be tested alone.
 */
#include "gfx/render/features/projection.h"

#include <cmath>

#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kProjectionEntry = 13;  // programs 64000, 64010
constexpr int kVolumeProgram = 0;
constexpr int kWaveProgram = 1;
constexpr uint32_t kProjectionTextures = 12;
constexpr uint32_t kTriangleStrip = 5;
constexpr uint32_t kPositionFormat = 0x10;
constexpr uint32_t kWorldViewProjectionOnly = 1;
constexpr uint32_t kAllConstants = 0xFFFFFFFFu;
constexpr double kWaveTwoPi = 6.283185307179586;
// Frequency offsets of the second and third wave terms, per layer.
constexpr double kWaveH[3] = {1.01, 1.05, 1.03};
constexpr double kWaveW[3] = {1.06, 1.02, 1.04};

// The corner number spells its signs: bit 4 is +x, bit 2 is +y and bit 1 is +z, so corner 5 is
// (0.5, -0.5, 0.5). The strip and the edge table both rely on this order.
constexpr float kUnitBox[8][3] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f},
                                  {-0.5f, 0.5f, 0.5f},   {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},
                                  {0.5f, 0.5f, -0.5f},   {0.5f, 0.5f, 0.5f}};
constexpr uint16_t kCut = 0xFFFF;
// Three strips: the -x face, a band round the four faces between, and the +x face. The cut index
// ends a strip so that no triangles join them; 4 + 1 + 10 + 1 + 4 makes the 20 indices passed to
// the draw.
constexpr uint16_t kUnitBoxStrip[20] = {0, 1, 2, 3, kCut, 0, 4, 1, 5, 3, 7, 2, 6, 0, 4, kCut, 4, 6, 5, 7};
// Each pair differs in one bit of the corner number, which makes it an edge and not a diagonal.
constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {4, 6},
                                  {1, 3}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  MtxMultiply(&out, &a, &b);
  return out;
}

Matrix4 ViewProjection() {
  Matrix4 view, projection;
  GfxGetViewMatrix(&view);
  GfxGetProjectionMatrix(&projection);
  return Multiply(view, projection);
}

// Uploads the size of one texel and of half a texel: a 64 x 32 capture gives 1/64, 1/32, 1/128,
// 1/64. A null depth counts as 1 x 1, which avoids the calls on a null pointer.
void SetDepthTexel(KW::CTextureBase* depth) {
  const float w = depth ? static_cast<float>(depth->GetWidth()) : 1.0f;
  const float h = depth ? static_cast<float>(depth->GetHeight()) : 1.0f;
  const float c140[4] = {1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h};
  GfxSetPixelShaderConstantF(140, c140, 1);
}

void BindDepth(KW::CTextureBase* depth) {
  GfxSetTexture(0, depth);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
}

// Coordinates outside 0..1 in U or V read the border colour 0, so the texture ends at its edge
// instead of smearing its last texels.
void BorderSampler1() {
  GfxSetSamplerAddress(1, d3d::kBorder, d3d::kBorder, d3d::kClamp);
  GfxSetSamplerBorderColor(1, 0);
}

// Kind 0's pass set-up.
void BeginProjectionPass(const ProjectionRecord::Volume& v, KW::CTextureBase* depth) {
  SetShaderProgram(GetFeatureProgram(kProjectionEntry, kVolumeProgram));
  BindDepth(depth);
  BorderSampler1();
  SetProjectionBlend(v.blendType);
  GfxSetPixelShaderConstantF(139, v.color, 1);
  SetDepthTexel(depth);
}

// Kinds 1 and 2: program 64010 with the wave constants.
void SetProjectionWaveConstants(int kind, const float (*layers)[3], int valueCount, const float wave[4], float fadeNear,
                                float fadeFar, const float pixel[4], const float color[4], int32_t blendType,
                                KW::CTextureBase* depth, double t, double cu, double cv) {
  SetShaderProgram(GetFeatureProgram(kProjectionEntry, kWaveProgram));
  BindDepth(depth);
  // The light pattern repeats over the whole view, so it wraps; a volume's texture must stop at
  // the edge of its box.
  if (kind == 1) {
    GfxSetSamplerAddress(1, d3d::kWrap, d3d::kWrap, d3d::kWrap);
  } else {
    BorderSampler1();
  }
  SetProjectionBlend(blendType);
  const ProjectionWaveConstants c = ComputeProjectionWave(layers, valueCount, wave, fadeNear, fadeFar, t, cu, cv);
  // One upload fills c132 to c134, one register per layer, and counts on the three rows lying next
  // to each other in memory.
  GfxSetPixelShaderConstantF(132, &c.c132[0][0], 3);
  GfxSetPixelShaderConstantF(138, c.c138, 1);
  GfxSetPixelShaderConstantF(139, color, 1);
  SetDepthTexel(depth);
  GfxSetPixelShaderConstantF(141, pixel, 1);
}

// Undoes what a pass set. Unbinding matters for slot 0 above all: a depth capture still bound for
// reading would conflict with a later pass that renders into it.
void EndProjectionPass(const RenderStateCache& saved) {
  GfxApplyRenderStateBlock(&saved);
  GfxSetTexture(0, nullptr);
  GfxSetTexture(1, nullptr);
}

// One mesh of a volume instance: its texture projected through the
// inverse of its world-view-projection.
void ProjectionVolumeItem(const ProjectionVolume& volume, const Matrix4& viewProjection) {
  if (!volume.texture) return;
  const Matrix4 wvp = Multiply(volume.world, viewProjection);
  Matrix4 inverse;
  if (!MtxInverse(&inverse, &wvp)) return;  // a flat volume covers nothing
  // Clip position to box space, then to texture space: the box's -0.5..0.5 in x and y becomes
  // 0..1, with y flipped.
  const Matrix4 m = Multiply(inverse, ProjectionBiasMatrix());
  GfxSetPixelShaderConstantF(128, &m.m[0][0], 4);
  GfxSetTexture(1, volume.texture);
  // Where the near plane clips the box, its faces leave holes and pixels inside the volume would
  // be missed. A full-screen quad covers them all, and the matrix set above still places the
  // texture.
  if (ProjectionBoxCutsNearPlane(wvp)) {
    GfxRenderScreen(0.0f);
    return;
  }
  // A copy, not the pointer, because the world matrix is replaced right after and has to be put
  // back at the end.
  const Matrix4 previousWorld = *GfxGetWorldMatrix();
  GfxSetWorldMatrix(&volume.world);
  SetVertexFormat(kPositionFormat);
  // Narrows the constant update to this one draw's needs; the flags go back to all ones
  // afterwards, not to their earlier value.
  gShaderConstantFlags = kWorldViewProjectionOnly;
  ApplyShaderConstants();
  GfxDrawIndexedPrimitiveUP(kUnitBox, kUnitBoxStrip, 8, kTriangleStrip, 20, 12);
  gShaderConstantFlags = kAllConstants;
  GfxSetWorldMatrix(&previousWorld);
}

}  // namespace

bool ProjectionBlendOf(int32_t type, uint32_t out[3]) {
  // Under each of the six, a source of 0 in colour and alpha leaves the picture as it was, since
  // the picture's factor is then one.
  static constexpr uint32_t kBlends[6][3] = {
      {d3d::kOne, d3d::kAdd, d3d::kOne},         {d3d::kOne, d3d::kRevSubtract, d3d::kOne},
      {d3d::kOne, d3d::kAdd, d3d::kInvSrcAlpha}, {d3d::kZero, d3d::kAdd, d3d::kInvSrcColor},
      {d3d::kDestColor, d3d::kAdd, d3d::kOne},   {d3d::kOne, d3d::kAdd, d3d::kInvSrcColor},
  };
  // The cast turns a negative type into a huge number, so one comparison rejects both ends: -1
  // becomes 0xFFFFFFFF.
  const uint32_t t = static_cast<uint32_t>(type);
  if (t >= 6) return false;
  for (int i = 0; i < 3; ++i) out[i] = kBlends[t][i];
  return true;
}

void SetProjectionBlend(int32_t type) {
  GfxSetAlphaTestEnable(false);
  GfxSetZEnable(1);
  // The box only marks out pixels. If it wrote depth, it could hide volumes drawn after it.
  GfxSetZWriteEnable(0);
  GfxSetAlphaBlendEnable(1);
  uint32_t b[3];
  // For a type outside 0..5 the blend function stays as it was, alpha part included, but the
  // switches above have already been set.
  if (ProjectionBlendOf(type, b)) GfxSetBlendFunc(b[0], b[1], b[2], d3d::kZero, d3d::kAdd, d3d::kOne);
}

// Maps (x, y, z) to (x + 0.5, 0.5 - y, 2z), so the upper left corner (-0.5, 0.5) lands on texture
// coordinate (0, 0).
Matrix4 ProjectionBiasMatrix() { return Matrix4{{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 2, 0}, {0.5f, 0.5f, 0, 1}}}; }

// For a unit `up`, the first two columns are the x and z axes after the turn that carries (0, 1,
// 0) onto `up`, divided by size[0] and size[1] or size[2] as coded below; the third is the negated
// depth direction. Sizes must not be zero, since they divide.
Matrix4 ProjectionLightMatrix(const float up[3], const float depth[3], const float origin[3], const float size[3]) {
  const float ax = up[0], ay = up[1], az = up[2];
  const float l = 1.0f / size[0], h = 1.0f / size[1], g = 1.0f / size[2];
  const float f = az * az + ax * ax;
  float c0[3], c1[3];
  // f is 0 when `up` has no x or z part. The general formula would divide by it, so straight up
  // and straight down both use the plain axes.
  if (f != 0.0f) {
    c0[0] = h * ((az * az / f) * (1 - ay) + ay);
    c0[1] = h * -ax;
    c0[2] = h * ((az * ax / f) * (ay - 1));
    c1[0] = g * ((az * ax / f) * (ay - 1));
    c1[1] = g * -az;
    c1[2] = g * ((ax * ax / f) * (1 - ay) + ay);
  } else {
    c0[0] = h, c0[1] = 0, c0[2] = 0;
    c1[0] = 0, c1[1] = 0, c1[2] = g;
  }
  const float c2[3] = {-l * depth[0], -l * depth[1], -l * depth[2]};
  Matrix4 p{};
  for (int i = 0; i < 3; ++i) {
    p.m[i][0] = c0[i];
    p.m[i][1] = c1[i];
    p.m[i][2] = c2[i];
  }
  const auto dot = [origin](const float* c) { return origin[0] * c[0] + origin[1] * c[1] + origin[2] * c[2]; };
  // The last row moves the origin to (0, 0, 0): with origin x = 1 and a first column of (0.25, 0,
  // 0) it holds -0.25.
  p.m[3][0] = -dot(c0);
  p.m[3][1] = -dot(c1);
  p.m[3][2] = -dot(c2);
  p.m[3][3] = 1.0f;
  return p;
}

ProjectionWaveConstants ComputeProjectionWave(const float (*layers)[3], int valueCount, const float wave[4],
                                              float fadeNear, float fadeFar, double t, double cu, double cv) {
  ProjectionWaveConstants c{};
  const double a = wave[0], b = wave[1], cc = wave[2], d = wave[3];
  for (int k = 0; k < 3; ++k) {
    // Rows at or past valueCount read as 0, so the six-row kind gets no speed term and never reads
    // beyond its array.
    const auto value = [&](int j) { return j < valueCount ? static_cast<double>(layers[j][k]) : 0.0; };
    const auto coordinate = [&](int offset, int frequency, int amplitude, int speed, double anchor, double hk) {
      const double o = value(offset), fr = value(frequency);
      // Whole turns are dropped from the drift and the anchor while still in double, so a long
      // running time costs no precision in the float result. A speed of 0.175 at t = 12.3 gives
      // 2.1525, kept as 0.1525. The (1 - o) / 2 term holds the middle still under a scale of o:
      // 0.5 o + (1 - o) / 2 is 0.5.
      return std::fmod(value(speed) * t, 1.0) + (1.0 - o) / 2.0 + std::fmod(o * anchor, 1.0) +
             value(amplitude) * (std::cos(kWaveTwoPi * fr * t) + b * std::cos(kWaveTwoPi * (hk + a) * fr * t) +
                                 d * std::cos(kWaveTwoPi * (hk + cc) * fr * t));
    };
    using W = ProjectionRecord::Wave;
    c.c132[k][0] = layers[W::kOffsetU][k];
    c.c132[k][1] = layers[W::kOffsetV][k];
    c.c132[k][2] =
        static_cast<float>(coordinate(W::kOffsetU, W::kFrequencyU, W::kAmplitudeU, W::kSpeedU, cu, kWaveH[k]));
    c.c132[k][3] =
        static_cast<float>(coordinate(W::kOffsetV, W::kFrequencyV, W::kAmplitudeV, W::kSpeedV, cv, kWaveW[k]));
  }
  // Together the two values form a ramp that is 0 at 3 * fadeNear and 1 at 3 * fadeFar: 10 and 30
  // give 1/60 and -0.5. The two distances must differ.
  const float range = 3.0f * fadeFar - 3.0f * fadeNear;
  c.c138[0] = 1.0f / range;
  c.c138[1] = -3.0f * fadeNear / range;
  return c;
}

// Uses two tests because either alone misses cases: a large box can hold the near rectangle while
// its edges cross the plane out of view, and a small box can cross it without holding a corner.
bool ProjectionBoxCutsNearPlane(const Matrix4& wvp) {
  Matrix4 inverse;
  // A matrix without an inverse skips the corner test but still goes through the edge test.
  if (MtxInverse(&inverse, &wvp)) {
    static constexpr Vec3 kNearCorners[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    for (const Vec3& corner : kNearCorners) {
      Vec3 p;
      Vec3TransformCoord(&p, &corner, &inverse);
      if (std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 0.5f && std::fabs(p.z) <= 0.5f) return true;
    }
  }
  Vec4 clip[8];
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{kUnitBox[i][0], kUnitBox[i][1], kUnitBox[i][2]};
    Vec3TransformToVec4(&clip[i], &corner, &wvp);
  }
  for (const auto& e : kBoxEdges) {
    const Vec4& p = clip[e[0]];
    const Vec4& q = clip[e[1]];
    // An edge with equal z at both ends runs parallel to the plane, and the division below would
    // be by zero.
    if (p.z == q.z) continue;
    // Fraction of the way along the edge where clip z is 0, the near plane: z of -1 and 3 give
    // 0.25. Ends on the same side give a value outside 0..1.
    const float s = p.z / (p.z - q.z);
    if (!(s >= 0.0f && s <= 1.0f)) continue;
    // Interpolation happens before the divide by w, because clip coordinates are linear along the
    // edge and divided ones are not.
    const float w = p.w + (q.w - p.w) * s;
    const float x = (p.x + (q.x - p.x) * s) / w;
    const float y = (p.y + (q.y - p.y) * s) / w;
    if (x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f) return true;
  }
  return false;
}

void RenderProjectionVolumes(const ProjectionRecord& record, KW::CTextureBase* depth,
                             std::span<const ProjectionVolume> volumes) {
  const ProjectionRecord::Volume& v = record.volume;
  // Value 2 makes the draws test these bits for 0; the closing call with 0 removes the test again.
  GfxSetStencilBits(static_cast<uint32_t>(v.stencilBits), 2);
  const RenderStateCache saved = GfxGetRenderStateCache();
  BeginProjectionPass(v, depth);
  const Matrix4 viewProjection = ViewProjection();
  for (const ProjectionVolume& volume : volumes) ProjectionVolumeItem(volume, viewProjection);
  EndProjectionPass(saved);
  GfxSetStencilBits(static_cast<uint32_t>(v.stencilBits), 0);
}

void RenderProjectionLight(const ProjectionRecord& record, double time, KW::CTextureBase* depth, double u, double v,
                           double w) {
  // The check below leaves before any state is touched, so nothing needs undoing there.
  const ProjectionRecord::Light& l = record.light;
  // A texture number outside the table names no pattern.
  if (l.textureNumber >= kProjectionTextures) return;
  const Matrix4 p = ProjectionLightMatrix(l.up, l.depth, l.origin, l.size);
  const Matrix4 pb = Multiply(p, ProjectionBiasMatrix());
  // The anchor: the camera values through the projection and the bias.
  double anchor[2];
  // Treats (u, v, w) as a point and keeps its texture coordinates, in double because the wave
  // takes only their scaled fraction.
  for (int c = 0; c < 2; ++c)
    anchor[c] = u * pb.m[0][c] + v * pb.m[1][c] + w * pb.m[2][c] + static_cast<double>(pb.m[3][c]);
  GfxSetStencilBits(static_cast<uint32_t>(l.stencilBits), 2);
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetProjectionWaveConstants(1, l.layers, 8, l.wave, l.fadeNear, l.fadeFar, l.pixel, l.color, l.blendType, depth, time,
                             anchor[0], anchor[1]);
  const Matrix4 viewProjection = ViewProjection();
  Matrix4 inverse;
  // Without an inverse nothing is drawn, yet the restoring calls below still run.
  if (MtxInverse(&inverse, &viewProjection)) {
    const Matrix4 m = Multiply(inverse, pb);
    GfxSetPixelShaderConstantF(128, &m.m[0][0], 4);
    GfxSetTexture(1, GetSysProjectionTexture(static_cast<int>(l.textureNumber)));
    GfxRenderScreen(0.0f);
  }
  EndProjectionPass(saved);
  GfxSetStencilBits(static_cast<uint32_t>(l.stencilBits), 0);
}

void RenderProjectionAnimatedVolumes(const ProjectionRecord& record, double time, KW::CTextureBase* depth,
                                     std::span<const ProjectionVolume> volumes) {
  const ProjectionRecord::AnimatedVolume& a = record.animated;
  GfxSetStencilBits(static_cast<uint32_t>(a.stencilBits), 2);
  const RenderStateCache saved = GfxGetRenderStateCache();
  // Six rows and a zero anchor leave the waves depending on time alone, whatever the camera does.
  SetProjectionWaveConstants(2, a.layers, 6, a.wave, a.fadeNear, a.fadeFar, a.pixel, a.color, a.blendType, depth, time,
                             0.0, 0.0);
  const Matrix4 viewProjection = ViewProjection();
  for (const ProjectionVolume& volume : volumes) ProjectionVolumeItem(volume, viewProjection);
  EndProjectionPass(saved);
  GfxSetStencilBits(static_cast<uint32_t>(a.stencilBits), 0);
}

// The blends read the picture left by the kind before, so the order shows where kinds overlap.
void RenderProjection(const ProjectionRecord& record, double time, KW::CTextureBase* depth, double u, double v,
                      double w, std::span<const ProjectionVolume> volumes) {
  if (record.volume.enabled) RenderProjectionVolumes(record, depth, volumes);
  if (record.light.enabled) RenderProjectionLight(record, time, depth, u, v, w);
  if (record.animated.enabled) RenderProjectionAnimatedVolumes(record, time, depth, volumes);
}
