// The sky meshes and RenderSky: dome, sun and moon, sky-model layers,
// cloud caps, side bands and sky-object layers of both sky states.
#include "gfx/render/features/sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/sky_draw.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/sys_pack.h"

namespace {

namespace d3d = gfx::render::d3d;

// Comes to 0.04. SkyDomeProfile ends the upper half at this height and starts the lower half at
// its negative.
constexpr float kDomeRatio = 200.0f / 5000.0f;
// Two quarter arcs of kDomeSteps + 1 points each. The 18-element arrays of SkyDomeProfile have to
// hold this many.
constexpr int kProfilePoints = 2 * (SkyGeometry::kDomeSteps + 1);

// Entry of the feature start-up list holding the sky programs, and their
// order in it: 16000, 12000, 12100, 13000, 2000, 14000.
constexpr int kSkyProgramEntry = 9;
enum SkyProgram { kDomeProgram, kSideProgram, kCloudProgram, kObjectProgram, kModelProgram, kBodyProgram };

// Indexed by a layer's mesh number. The finest grid has 65 x 65 = 4225 vertices, which fits the
// 16-bit indices.
constexpr int kCloudColumns[4] = {16, 32, 32, 64}, kCloudRows[4] = {8, 16, 32, 64};
constexpr int kSideSegments[4] = {16, 16, 16, 12}, kSideRows[4] = {4, 8, 12, 12};

SkyGeometry gSkyGeometry;

// Colour of a profile parameter between the keys around it.
void KeyColor(const SkyDomeKey* keys, int n, float t, float out[3]) {
  // No keys give black.
  if (n == 0) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  const SkyDomeKey* from = &keys[0];
  const SkyDomeKey* to = &keys[0];
  float f = 0.0f;
  // Keys are expected in rising order of position. Beyond the last key its colour holds, and up to
  // the first key the first colour holds, because both pointers then name the same key.
  if (t >= keys[n - 1].position) {
    from = to = &keys[n - 1];
  } else if (t > keys[0].position) {
    for (int i = 0; i + 1 < n; ++i) {
      // The half-open range never matches two keys at one position, so the division below cannot
      // be by zero. With keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25.
      if (t >= keys[i].position && t < keys[i + 1].position) {
        from = &keys[i];
        to = &keys[i + 1];
        f = (t - from->position) / (to->position - from->position);
        break;
      }
    }
  }
  for (int c = 0; c < 3; ++c) out[c] = from->color[c] + (to->color[c] - from->color[c]) * f;
}

// The per-mesh hook of the sky-model draws: mesh world x hook matrix.
Matrix4 gHookMatrix;
// The hook has no parameter for user data, so callers leave their matrix in gHookMatrix before the
// draw. The mesh's own world matrix applies first, then the turn and shift of the whole layer.
void SkyMeshHook(ModelDescription*, int) {
  Matrix4 world;
  MtxMultiply(&world, GfxGetWorldMatrix(), &gHookMatrix);
  GfxSetWorldMatrix(&world);
}

// What the draw functions share while RenderSky works on one sky state. The pointers are borrowed
// and are meant only for that pass.
struct SkyFrame {
  const SkyState* state;
  float centre[3];
  const float* tint;
  float intensity;
  uint32_t exclusion;
  int viewMode;
  double time;
  KW::CRenderModelManager* models;
};

void Tinted(const float in[3], const float* tint, float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = in[i] * tint[i];
}

void DrawDome(const SkyFrame& f, SkyGeometry::DomeCache* cache) {
  const SkyState& s = *f.state;
  if (!s.domeEnabled) return;
  // The dome is rebuilt only when the serial moves, so changed keys stay unseen until domeSerial
  // changes too.
  if (cache->builtSerial != static_cast<int32_t>(s.domeSerial)) {
    // BuildSkyDome writes without checking the room, so the buffer gets its full capacity first.
    cache->vertices.resize(SkyGeometry::kDomeVertexCapacity);
    cache->vertexCount = BuildSkyDome(s.domeKeys, static_cast<int>(s.domeKeyCount), cache->vertices.data());
    cache->builtSerial = static_cast<int32_t>(s.domeSerial);
  }
  SkyDrawScope scope(true);
  Matrix4 world;
  // The height is scaled by half the radius: a radius of 1000 puts the top 500 above the centre.
  MtxScaling(&world, s.domeRadius, s.domeRadius / 2, s.domeRadius);
  SetTranslation(&world, f.centre);
  GfxSetWorldMatrix(&world);
  SetBlendedDepthTested();
  SetShaderProgram(GetFeatureProgram(kSkyProgramEntry, kDomeProgram));
  const float c128[4] = {f.tint[0], f.tint[1], f.tint[2], f.intensity};
  GfxSetPixelShaderConstantF(128, c128, 1);
  SetVertexFormat(80);
  ApplyShaderConstants();
  GfxDrawPrimitiveUP(cache->vertices.data(), kTriangleStrip, static_cast<uint32_t>(cache->vertexCount),
                     sizeof(SkyDomeVertex));
}

void DrawBody(const SkyFrame& f, const SkyBody& b, KW::CTextureBase* texture) {
  if (!b.enabled || !texture) return;
  const float flicker = SkyFlicker(b.flickerSpeed, b.flickerAmount, f.time);
  SkyDrawScope scope(true);
  Matrix4 identity;
  MtxIdentity(&identity);
  GfxSetWorldMatrix(&identity);
  SetBlendedDepthTested();
  // Unit direction to the body, angles in radians. Elevation 0 and azimuth 0 point along +x; a
  // rising elevation turns it towards +y.
  const float d[3] = {std::cos(b.elevation) * std::cos(b.azimuth), std::sin(b.elevation),
                      std::cos(b.elevation) * std::sin(b.azimuth)};
  // right = (0, 1, 0) x d, up = d x right.
  float right[3] = {d[2], 0.0f, -d[0]};
  const float len = std::sqrt(right[0] * right[0] + right[2] * right[2]);
  // A body straight overhead has no horizontal direction, so the cross product is zero and
  // dividing by its length would give NaN. The x axis serves as right instead.
  if (len == 0.0f) {
    right[0] = 1.0f;
    right[2] = 0.0f;
  } else {
    right[0] /= len;
    right[2] /= len;
  }
  // For d = (1, 0, 0), right is (0, 0, -1) and up comes out as (0, 1, 0).
  const float up[3] = {d[1] * right[2] - d[2] * right[1], d[2] * right[0] - d[0] * right[2],
                       d[0] * right[1] - d[1] * right[0]};
  float colour[3];
  Tinted(b.color, f.tint, colour);
  // The tint changes only the colour; the fade between sky states acts through the alpha.
  const uint32_t packed = GfxColorFromFloat4(colour[0], colour[1], colour[2], b.alpha * f.intensity);
  const float h = b.size / 2;
  SkyVertex v[4];
  // Corners in strip order: top left, top right, bottom left, bottom right. Bit 0 of the index
  // gives u and bit 1 gives v, so corner 2 has texture coordinates (0, 1).
  const float sx[4] = {-1, 1, -1, 1}, sy[4] = {1, 1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    float p[3];
    for (int k = 0; k < 3; ++k) p[k] = f.centre[k] + d[k] * b.distance + right[k] * h * sx[i] + up[k] * h * sy[i];
    v[i] = {p[0], p[1], p[2], packed, float(i & 1), float(i >> 1)};
  }
  const float c128[4] = {-flicker, 0, 0, 0};
  GfxSetPixelShaderConstantF(128, c128, 1);
  GfxSetTexture(0, texture);
  SetShaderProgram(GetFeatureProgram(kSkyProgramEntry, kBodyProgram));
  SetVertexFormat(81);
  ApplyShaderConstants();
  GfxDrawPrimitiveUP(v, kTriangleStrip, 4, sizeof(SkyVertex));
}

void SetGradient(const SkyFrame& f, const float gradient[3], const float a[3], const float b[3], const float c[3],
                 float alpha) {
  float ta[3], tb[3], tc[3];
  Tinted(a, f.tint, ta);
  Tinted(b, f.tint, tb);
  Tinted(c, f.tint, tc);
  const SkyGradientConstants g = MakeSkyGradient(gradient, ta, tb, tc, alpha * f.intensity);
  // The five rows lie one after another in the struct and fill c128 to c132 in one call.
  GfxSetPixelShaderConstantF(128, g.c[0], 5);
  SetBlendedDepthTested();
}

void DrawClouds(const SkyFrame& f, const SkyGeometry& geo) {
  for (const SkyCloudLayer& l : f.state->cloud) {
    // The mesh number comes from the sky state and indexes the geometry arrays, so a layer with
    // one out of range is skipped.
    if (!l.enabled || l.mesh >= SkyGeometry::kMeshes) continue;
    KW::CTextureBase* texture = GetSysSkyCloudTopTexture(l.texture);
    KW::CTextureBase* alphaMap = GetSysSkyCloudAlphaTexture(l.alphaMap);
    if (!texture || !alphaMap) continue;
    const float pos[3] = {f.centre[0], f.centre[1] + l.height, f.centre[2]};
    {
      SkyDrawScope scope(true);
      SetGradient(f, l.gradient, l.colorA, l.colorB, l.colorC, l.alpha);
      // A cover of 0.2 makes the second value 0, and a cover of 1 makes it -4. The colour map's
      // offset has half its repeat taken off, the alpha map's does not: repeatU 4, scrollU 0.25
      // and offsetU 0 give 1 - 2 = -1.
      const float vc[3][4] = {{5.0f, 1.0f - l.cover / 0.2f, 0, 0},
                              {l.repeatU, l.repeatV, l.repeatU * l.scrollU + l.offsetU - l.repeatU / 2,
                               l.repeatV * l.scrollV + l.offsetV - l.repeatV / 2},
                              {l.alphaRepeatU, l.alphaRepeatV, l.alphaRepeatU * l.alphaScrollU + l.alphaOffsetU,
                               l.alphaRepeatV * l.alphaScrollV + l.alphaOffsetV}};
      GfxSetVertexShaderConstantF(128, vc[0], 3);
      Matrix4 scale, turn, world;
      // The grid spans -0.5 to 0.5, so twice the radius puts the middle of each edge at the
      // radius. The centre of the cap has height 1 and lands at capHeight.
      MtxScaling(&scale, 2 * l.radius, l.capHeight, 2 * l.radius);
      MtxRotationY(&turn, l.rotation + l.rotationOffset);
      MtxMultiply(&world, &scale, &turn);
      SetTranslation(&world, pos);
      GfxSetWorldMatrix(&world);
      GfxSetTexture(0, texture);
      GfxSetSamplerAddress(0, d3d::kWrap, d3d::kWrap, d3d::kWrap);
      GfxSetTexture(kVertexSampler, alphaMap);
      GfxApplySamplerAddress(kVertexSampler, d3d::kWrap, d3d::kWrap, d3d::kWrap);
      SetShaderProgram(GetFeatureProgram(kSkyProgramEntry, kCloudProgram));
      SetVertexFormat(81);
      ApplyShaderConstants();
      const std::vector<SkyVertex>& v = geo.cloudVertices[l.mesh];
      const std::vector<uint16_t>& ix = geo.cloudIndices[l.mesh];
      GfxDrawIndexedPrimitiveUP(v.data(), ix.data(), static_cast<uint32_t>(v.size()), kTriangleStrip,
                                static_cast<uint32_t>(ix.size()), sizeof(SkyVertex));
    }
    // The inner block has closed the draw scope by now, so unbinding is the last thing the layer
    // does to these samplers.
    GfxSetTexture(0, nullptr);
    GfxSetTexture(kVertexSampler, nullptr);
  }
}

void DrawSides(const SkyFrame& f, const SkyGeometry& geo) {
  for (const SkySideLayer& l : f.state->side) {
    if (!l.enabled || l.mesh >= SkyGeometry::kMeshes) continue;
    KW::CTextureBase* texture = GetSysSkyCloudSideTexture(l.texture);
    if (!texture) continue;
    const float pos[3] = {f.centre[0], f.centre[1] + l.height, f.centre[2]};
    {
      SkyDrawScope scope(true);
      SetGradient(f, l.gradient, l.colorA, l.colorB, l.colorC, l.alpha);
      // Only u repeats and scrolls; v keeps a scale of 1 and an offset of 0.
      const float c129[4] = {l.repeatU, 1.0f, l.repeatU * l.scrollU + l.offsetU, 0.0f};
      GfxSetVertexShaderConstantF(129, c129, 1);
      Matrix4 world;
      // This mesh already has radius 1, so the radius is not doubled as it is for the caps. It
      // reaches from -0.5 to 0.5 in height, which centres the band on the layer's height.
      MtxScaling(&world, l.radius, l.bandHeight, l.radius);
      SetTranslation(&world, pos);
      GfxSetWorldMatrix(&world);
      GfxSetTexture(0, texture);
      // Wrapping in u carries the texture round the band. Clamping in v stops the top and bottom
      // edges from filtering into each other.
      GfxSetSamplerAddress(0, d3d::kWrap, d3d::kClamp, d3d::kWrap);
      SetShaderProgram(GetFeatureProgram(kSkyProgramEntry, kSideProgram));
      SetVertexFormat(81);
      ApplyShaderConstants();
      const std::vector<SkyVertex>& v = geo.sideVertices[l.mesh];
      GfxDrawPrimitiveUP(v.data(), kTriangleStrip, static_cast<uint32_t>(v.size()), sizeof(SkyVertex));
    }
    GfxSetTexture(0, nullptr);
  }
}

// A model-manager draw of sky models with the hook matrix applied to every
// mesh.
void DrawSkyModels(const SkyFrame& f, const KW::CRenderModelManager::DrawRequest& request) {
  if (!f.models) return;
  // The draw passes are global to model drawing. They are kept and put back so that SkyMeshHook
  // does not move models drawn later.
  ModelDrawPassFn saved[kModelDrawPassSlots];
  const int count = SaveModelDrawPasses(saved);
  SetModelDrawPass(SkyMeshHook);
  f.models->Draw(request);
  SetModelDrawPasses(count, saved);
}

void DrawObjects(const SkyFrame& f) {
  for (int k = 0; k < SkyState::kObjectLayers; ++k) {
    const SkyObjectLayer& l = f.state->object[k];
    if (!l.enabled) continue;
    SkyDrawScope scope(true);
    SetGradient(f, l.gradient, l.colorA, l.colorB, l.colorC, l.alpha);
    SetShaderProgram(GetFeatureProgram(kSkyProgramEntry, kObjectProgram));
    // The layer's gradient states hold over the models' own materials (the
    // state block brings the switch back).
    GfxSetMaterialBlendEnable(false);
    // The rotation writes the whole matrix, so the translation has to be set after it.
    MtxRotationY(&gHookMatrix, l.rotation);
    const float pos[3] = {f.centre[0], f.centre[1] + l.height, f.centre[2]};
    SetTranslation(&gHookMatrix, pos);
    // Layer k selects its meshes by bit k, so layer 2 passes the mask 4.
    DrawSkyModels(f, {1u << k, 128, 0, 0, f.exclusion, 0, 0});
  }
}

void DrawModelLayer(const SkyFrame& f, const float camera[3], uint32_t meshMask) {
  const SkyState& s = *f.state;
  // Leaving here, before the alpha scale is touched, means no path skips the reset at the end.
  if (!s.modelLayerEnabled || !f.models) return;
  // The fade goes through the model manager, outside the draw scope, and has to be set back to 1
  // by hand or later model draws would fade too.
  f.models->SetAlphaScale(f.intensity);
  {
    SkyDrawScope scope(true);
    GfxSetZEnable(1);
    GfxSetZWriteEnable(0);
    SetShaderProgram(GetFeatureProgram(kSkyProgramEntry, kModelProgram));
    MtxRotationY(&gHookMatrix, s.modelLayerRotation);
    // This layer starts from the camera itself, not from the frame's centre, so baseHeight and
    // mirrorHeight do not move it.
    const float pos[3] = {camera[0], camera[1] + s.modelLayerHeight, camera[2]};
    SetTranslation(&gHookMatrix, pos);
    DrawSkyModels(f, {meshMask, 256, 0, 0, f.exclusion, f.viewMode == 1 ? 2u : 0u, 0});
  }
  f.models->SetAlphaScale(1.0f);
}

}  // namespace

SkyGeometry& GetSkyGeometry() { return gSkyGeometry; }

// Has to run before the first RenderSky, which reads the cloud and side meshes built here. The
// dome vertices are only reserved; DrawDome fills them when the serial differs from -1.
void SkyGeometry::Init(SkyGeometry* g) {
  for (DomeCache& d : g->dome) {
    d.builtSerial = -1;
    d.vertexCount = 0;
    d.vertices.assign(kDomeVertexCapacity, SkyDomeVertex{});
  }
  const uint32_t white = 0xFFFFFFFFu;
  for (int k = 0; k < kMeshes; ++k) {
    const int C = kCloudColumns[k], R = kCloudRows[k];
    std::vector<SkyVertex>& v = g->cloudVertices[k];
    v.clear();
    for (int i = 0; i <= R; ++i) {
      for (int j = 0; j <= C; ++j) {
        const float x = float(j) / float(C) - 0.5f, z = float(i) / float(R) - 0.5f;
        // A paraboloid: 1 at the centre, 0 at the middle of each edge and -1 at the corners.
        const float y = 1.0f - 4.0f * (x * x + z * z);
        // Opaque from height 0.4 upwards and fading to nothing at 0, so the square corners of the
        // grid stay invisible. Height 0.2 gives alpha 0.5.
        const float a = y <= 0.0f ? 0.0f : (y < 0.4f ? y / 0.4f : 1.0f);
        v.push_back({x, y, z, GfxColorFromFloat4(1, 1, 1, a), float(j) / float(C), float(i) / float(R)});
      }
    }
    std::vector<uint16_t>& ix = g->cloudIndices[k];
    ix.clear();
    // A row takes at most 2C + 4 indices, so this leaves a little room to spare.
    ix.reserve(size_t(2 * C + 5) * size_t(R));
    for (int i = 0; i < R; ++i) {
      const int next = (C + 1) * (i + 1), self = (C + 1) * i;
      // Together with the repeated last index of the row before, this joins the rows by triangles
      // without area. With 16 columns row 0 ends after 35 indices and this one makes 36, so the
      // real vertices of each row start at an even place and the winding stays the same.
      if (i > 0) ix.push_back(uint16_t(next));
      for (int j = 0; j <= C; ++j) {
        ix.push_back(uint16_t(next + j));
        ix.push_back(uint16_t(self + j));
      }
      ix.push_back(uint16_t(self + C));
    }
    const int S = kSideSegments[k], SR = kSideRows[k];
    std::vector<SkyVertex>& sv = g->sideVertices[k];
    sv.clear();
    for (int i = 0; i < SR; ++i) {
      for (int j = 0; j <= S; ++j) {
        const float theta = float(j) * 2 * kPi / float(S);
        // Each row ends on the ring and at the angle where the next one begins, a full turn apart,
        // so the joining triangles have practically no area and no extra vertices are needed.
        for (int l : {i, i + 1}) {
          // The lowest ring keeps its white but has alpha 0, so the band fades out over its last
          // row.
          sv.push_back({std::cos(theta), 0.5f - float(l) / float(SR), std::sin(theta), l == SR ? 0x00FFFFFFu : white,
                        float(j) / float(S), float(l) / float(SR)});
        }
      }
    }
  }
  for (WeatherParticles& w : g->weather) {
    w.activeCount = 0;
    w.origin[0] = w.origin[1] = w.origin[2] = 0.0f;
    for (WeatherParticle& p : w.particles) p = {-1.0f, 0, 0, 0, 0, 0};
    w.lastTime = 0.0;
    w.lastSerial = 0xFFFFFFFFu;
  }
}

void SkyDomeProfile(float radius[18], float height[18], float arc[18]) {
  const int N = SkyGeometry::kDomeSteps;
  const float q = kDomeRatio;
  for (int i = 0; i <= N; ++i) {
    const float a = float(i) * (kPi / 2) / float(N);
    radius[i] = std::sin(a);
    height[i] = std::cos(a) * (1 - q) + q;
    radius[N + 1 + i] = std::cos(a);
    height[N + 1 + i] = -q - std::sin(a) * (1 - q);
  }
  arc[0] = 0.0f;
  for (int i = 1; i < kProfilePoints; ++i)
    arc[i] = arc[i - 1] + std::hypot(radius[i] - radius[i - 1], height[i] - height[i - 1]);
  const float total = arc[kProfilePoints - 1];
  for (int i = 0; i < kProfilePoints; ++i) arc[i] /= total;
}

// Returns the number of vertices written. Besides the profile points, each key adds a ring of its
// own, so a key's colour shows exactly at its position even between two profile points. The
// caller's buffer needs 2 x (kDomeSegments + 1) vertices for each pair of neighbouring points.
int BuildSkyDome(const SkyDomeKey* keys, int keyCount, SkyDomeVertex* out) {
  // A null list counts as empty, and the upper limit keeps the fixed arrays below within bounds.
  const int n = keys ? std::min(std::max(keyCount, 0), int(SkyState::kDomeKeys)) : 0;
  float radius[kProfilePoints], height[kProfilePoints], arc[kProfilePoints];
  SkyDomeProfile(radius, height, arc);
  // Merge the keys into the profile.
  struct Point {
    float r, h;
    uint32_t color;
  };
  Point points[kProfilePoints + SkyState::kDomeKeys];
  int count = 0;
  bool used[SkyState::kDomeKeys] = {};
  float colour[3];
  KeyColor(keys, n, arc[0], colour);
  points[count++] = {radius[0], height[0], GfxColorFromFloat4(colour[0], colour[1], colour[2], 1)};
  for (int k = 1; k < kProfilePoints; ++k) {
    for (int i = 0; i < n; ++i) {
      // A key goes in before the first profile point beyond it, once only. A key at exactly 1 gets
      // no ring, but the last point then takes its colour through KeyColor. The negated test also
      // passes over a NaN position.
      if (used[i] || !(keys[i].position < arc[k])) continue;
      used[i] = true;
      // A key at 0.25 between arc values 0.2 and 0.3 gives f = 0.5, halfway along that piece of
      // the outline.
      const float f = (keys[i].position - arc[k - 1]) / (arc[k] - arc[k - 1]);
      points[count++] = {radius[k - 1] + (radius[k] - radius[k - 1]) * f,
                         height[k - 1] + (height[k] - height[k - 1]) * f,
                         GfxColorFromFloat4(keys[i].color[0], keys[i].color[1], keys[i].color[2], 1)};
    }
    KeyColor(keys, n, arc[k], colour);
    points[count++] = {radius[k], height[k], GfxColorFromFloat4(colour[0], colour[1], colour[2], 1)};
  }
  // Sweep each pair of points round the axis.
  const int S = SkyGeometry::kDomeSegments;
  int v = 0;
  for (int p = 0; p + 1 < count; ++p) {
    for (int j = 0; j <= S; ++j) {
      const float phi = float(j) * 2 * kPi / float(S);
      const float c = std::cos(phi), s = std::sin(phi);
      // A band ends on the lower point at a full turn, and the next starts on the same point at
      // angle 0. The bands therefore join into one strip through triangles of practically no area.
      for (const Point& pt : {points[p], points[p + 1]}) out[v++] = {c * pt.r, pt.h, s * pt.r, pt.color};
    }
  }
  return v;
}

Matrix4 FarPlaneProjection(const Matrix4& projection) {
  Matrix4 m = projection;
  // Copying the w column into the z column makes z equal w for each vertex, so the depth after the
  // divide is 1, the far plane.
  for (int r = 0; r < 4; ++r) m.m[r][2] = m.m[r][3];
  return m;
}

SkyGradientConstants MakeSkyGradient(const float gradient[3], const float a[3], const float b[3], const float c[3],
                                     float alpha) {
  float ga = gradient[0], gb = gradient[1], gc = gradient[2];
  // The outer positions are pushed off the middle one, since equal values would divide by zero
  // below. With the middle at 0.5, a first position of 0.7 becomes 0.499.
  if (ga >= gb) ga = gb - 0.001f;
  if (gb >= gc) gc = gb + 0.001f;
  SkyGradientConstants k{};
  k.c[0][0] = gb;
  k.c[0][1] = alpha;
  // Each scale and offset pair forms a ramp that is 0 at the middle position and 1 at the outer
  // one. Positions 0, 0.5 and 1 give -2 and 1 for the lower ramp, 2 and -1 for the upper.
  k.c[1][0] = 1.0f / (ga - gb);
  k.c[1][1] = -gb / (ga - gb);
  k.c[1][2] = 1.0f / (gc - gb);
  k.c[1][3] = -gb / (gc - gb);
  for (int i = 0; i < 3; ++i) {
    k.c[2][i] = a[i];
    k.c[3][i] = b[i];
    k.c[4][i] = c[i];
  }
  k.c[2][3] = k.c[3][3] = k.c[4][3] = 1.0f;
  return k;
}

void RenderSky(const SkyEnvironment& env, const float camera[3], KW::CRenderModelManager* models, double time,
               SkyGeometry* geometry, int viewMode) {
  for (int s = 0; s < 2; ++s) {
    // The previous state is drawn over the current one while it fades. Written as a negated test,
    // this also skips a NaN fade.
    if (s == 1 && !(env.crossFade > 0.0001f)) continue;
    SkyFrame f{};
    f.state = s == 0 ? &env.current : &env.previous;
    f.intensity = s == 0 ? 1.0f : env.crossFade;
    const float raise = f.state->baseHeight + (viewMode == 1 ? f.state->mirrorHeight : 0.0f);
    f.centre[0] = camera[0];
    f.centre[1] = camera[1] + raise;
    f.centre[2] = camera[2];
    // Reduced to 0 or 1 because it indexes the tint.
    f.viewMode = viewMode == 1 ? 1 : 0;
    f.tint = f.state->tint[f.viewMode];
    // The two states hand different exclusion bits to their model draws.
    f.exclusion = s == 0 ? 0x20000u : 0x10000u;
    f.time = time;
    f.models = models;
    // Each state has its own dome cache. With a shared one, two differing serials would force two
    // rebuilds a frame during a fade.
    DrawDome(f, &geometry->dome[s]);
    DrawBody(f, f.state->sun, GetSysSkySunTexture(f.state->sun.texture));
    DrawBody(f, f.state->moon, GetSysSkyMoonTexture(f.state->moon.texture));
    // The order of the calls is the layering: meshes of mask 2 are drawn before the clouds, those
    // of mask 1 after everything else.
    DrawModelLayer(f, camera, 2);
    DrawClouds(f, *geometry);
    DrawSides(f, *geometry);
    DrawObjects(f);
    DrawModelLayer(f, camera, 1);
  }
}
