/*
 * Draws a planar mirror by rendering the scene a second time through a reflected view, limited by
 * stencil. RenderMirror finds the mirror's plane, marks its pixels, clears them, has the caller's
 * callback render the full pass and finally draws the mirror's own depth again. The pass receives
 * two plane records, one for the scene and one for the sky, in the form MirrorBeginView takes.
 * MirrorBeginView and MirrorEndView share the kept view and cull mode, so they must be called in
 * pairs.
 */
#include "gfx/render/features/mirror.h"

#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/depth_only.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"

namespace {

namespace d3d = gfx::render::d3d;

constexpr int kMirrorEntry = 12;  // program 61000
constexpr uint32_t kMirrorGroup = 1024;
constexpr uint32_t kMirrorStencilBit = 16;
constexpr uint32_t kMirrorDepthBits = 80;

// One slot for the view and one for the cull mode: a second MirrorBeginView before MirrorEndView
// would overwrite them, so mirrored views cannot nest.
Matrix4 gKeptView;
uint32_t gKeptCull = d3d::kCullCCW;

}  // namespace

// The mirror faces along its node's -z axis; an identity node gives point (0, 0, 0) and normal (0,
// 0, -1). The inverse transpose keeps the normal perpendicular under uneven scaling. A matrix
// without an inverse returns false and leaves both outputs untouched.
bool GetMirrorPlane(const Matrix4& m, Vec3* point, Vec3* normal) {
  Matrix4 inverse, inverseTranspose;
  if (!MtxInverse(&inverse, &m)) return false;
  MtxTranspose(&inverseTranspose, &inverse);
  *point = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
  const Vec3 back{0.0f, 0.0f, -1.0f};
  Vec3 n;
  Vec3TransformNormal(&n, &back, &inverseTranspose);
  Vec3Normalize(normal, &n);
  return true;
}

void MirrorBeginView(void* data) {
  const MirrorViewData* d = static_cast<const MirrorViewData*>(data);
  GfxGetViewMatrix(&gKeptView);
  const Vec3 behind{-d->normal.x, -d->normal.y, -d->normal.z};
  // The offset shifts the clip plane along the mirror's normal: point (0, 0, 5), normal (0, 0, -1)
  // and offset 0.1 put it at z = 4.9.
  const Vec3 clipPoint{d->point.x + d->normal.x * d->clipOffset, d->point.y + d->normal.y * d->clipOffset,
                       d->point.z + d->normal.z * d->clipOffset};
  Vec4 clip;
  PlaneFromPointNormal(&clip, &clipPoint, &behind);
  const float plane[4] = {clip.x, clip.y, clip.z, clip.w};
  GfxSetClipPlane(0, plane);
  GfxSetClipPlaneEnable(1);
  Vec4 mirror;
  PlaneFromPointNormal(&mirror, &d->point, &d->normal);
  Matrix4 reflect, view;
  MtxReflect(&reflect, &mirror);
  // With row vectors the left matrix applies first, so the world is reflected and then viewed.
  MtxMultiply(&view, &reflect, &gKeptView);
  GfxSetViewMatrix(&view);
  gKeptCull = GfxGetRenderStateCache().cullMode;
  // A reflection reverses the triangles' winding, so the opposite side has to be culled.
  GfxSetCullMode(d3d::kCullCW);
}

void MirrorEndView(void*) {
  GfxSetViewMatrix(&gKeptView);
  GfxSetClipPlaneEnable(0);
  GfxSetCullMode(gKeptCull);
}

void RenderMirrorSurface() {
  KW::CRenderModelManager* models = KW::CRenderModelManager::Get();
  if (!models) return;
  BeginDepthOnly();
  models->Draw({0xFFFFFFFFu, kMirrorGroup, 0xFFFFFFFFu, 0, 0, 0, 0});
  EndDepthOnly();
}

void ClearMirrorArea() {
  const RenderStateCache saved = GfxGetRenderStateCache();
  SetShaderProgram(GetFeatureProgram(kMirrorEntry, 0));
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GfxSetPixelShaderConstantF(128, black, 1);
  GfxSetCullMode(d3d::kCullNone);
  GfxSetZEnable(1);
  // Passing the test everywhere lets the far depth replace what is there. The depth test itself
  // stays enabled because D3D writes no depth while it is off.
  GfxSetZFunc(d3d::kCmpAlways);
  GfxSetZWriteEnable(1);
  GfxSetAlphaTestEnable(false);
  GfxSetAlphaBlendEnable(0);
  GfxRenderScreen(1.0f);
  GfxApplyRenderStateBlock(&saved);
}

void RenderMirror(const MirrorRecord& record, const MirrorRenderer& renderer) {
  Matrix4 node;
  // Leaves before any render state is touched when there is no callback or it finds no mirror.
  if (!renderer.findMirror || !renderer.findMirror(&node, renderer.context)) return;
  MirrorViewData entry{};
  if (!GetMirrorPlane(node, &entry.point, &entry.normal)) return;
  float camera[3];
  Matrix4 view, viewInverse;
  GfxGetViewMatrix(&view);
  if (MtxInverse(&viewInverse, &view)) {
    camera[0] = viewInverse.m[3][0], camera[1] = viewInverse.m[3][1], camera[2] = viewInverse.m[3][2];
  } else {
    camera[0] = camera[1] = camera[2] = 0.0f;
  }
  // The sky's plane has the same normal but goes through the camera, so a sky centred on the
  // camera stays centred on it after the reflection.
  MirrorViewData sky{{camera[0], camera[1], camera[2]}, entry.normal, 0.0f};

  // Mark the mirror's pixels.
  GfxSetZEnable(1);
  // Depth writes stay off while marking, so this draw changes the stencil and not the depth.
  GfxSetZWriteEnable(0);
  GfxSetStencilBits(kMirrorStencilBit, 3);
  RenderMirrorSurface();
  GfxSetStencilBits(kMirrorStencilBit, 1);
  ClearMirrorArea();

  GfxSetZEnable(1);
  GfxSetZWriteEnable(1);
  if (renderer.renderFullPass) {
    MirrorFullPass pass;
    pass.required = static_cast<uint32_t>(record.values[0]);
    pass.excluded = static_cast<uint32_t>(record.values[1]);
    // The pass gets pointers to locals of this function, so the callback must not keep them after
    // it returns.
    pass.entry = &entry;
    pass.skyEntry = &sky;
    renderer.renderFullPass(pass, renderer.context);
  }

  // The mirror's own depth back over the mirrored picture.
  GfxSetZEnable(1);
  // Writes are on this time, so that what is drawn later is tested against the mirror's surface
  // and not against the mirrored scene's depth.
  GfxSetZWriteEnable(1);
  GfxSetStencilBits(kMirrorDepthBits, 3);
  RenderMirrorSurface();
  GfxSetStencilBits(kMirrorDepthBits, 0);
}
