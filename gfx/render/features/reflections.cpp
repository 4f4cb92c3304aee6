// The mirrored and under-surface views of the water surfaces.
#include "gfx/render/features/reflections.h"

#include <cmath>

#include "gfx/device/front/render_state.h"
#include "gfx/device/front/render_target.h"
#include "gfx/render/post/filter_pass.h"

namespace {

// Joined to a view's own flags when the record half asks for the sky, so 0x40000 becomes 0x40002.
constexpr uint32_t kSkyFlag = 0x2;

// Clip plane `index` facing `sign` x normal through point + normal x offset.
void SetClipPlane(uint32_t index, const MirrorViewData& d, float offset, float sign) {
  // A plane at height 2 with normal (0, 1, 0), offset 1 and sign -1 passes through (0, 3, 0)
  // facing down. Its equation is -y + 3 >= 0, which keeps heights up to 3.
  const Vec3 at{d.point.x + d.normal.x * offset, d.point.y + d.normal.y * offset, d.point.z + d.normal.z * offset};
  const Vec3 facing{d.normal.x * sign, d.normal.y * sign, d.normal.z * sign};
  Vec4 plane;
  PlaneFromPointNormal(&plane, &at, &facing);
  const float p[4] = {plane.x, plane.y, plane.z, plane.w};
  GfxSetClipPlane(index, p);
}

struct View {
  uint32_t flags;
  uint32_t groupMask, required, excluded, colorSlot;
  int32_t skyView;
  bool mirrored;  // the mirror and slab entries, with sky entries; else the under entry alone
};
constexpr View kReflectWorld{0x40000, 6, 64, 0, 2, 1, true};
constexpr View kUnderSurface{0x50000, 4, 0, 512, 0, 0, false};

void RenderView(const ReflectionRecord::Half& half, const View& view, const ReflectionRenderer& renderer,
                RenderTarget* target, KW::CCaptureTexture* capture) {
  Matrix4 node;
  // The hook runs only when the record wants the plane from a model and the hook is set. The node
  // matrix holds nothing usable unless this comes out true, hence the null passed below otherwise.
  const bool fromModel =
      half.planeFromModel && renderer.findWaterSurface && renderer.findWaterSurface(&node, renderer.context);
  MirrorViewData plane{};
  GetWaterPlane(half.planeHeight, fromModel ? &node : nullptr, &plane.point, &plane.normal);
  plane.clipOffset = half.clipOffset;
  // The sky entries keep the water normal but pass their planes through the camera, so the height
  // of the water does not cut the sky.
  MirrorViewData sky{renderer.cameraPosition, plane.normal, half.clipOffset};

  // The entries point at the locals above, so the full pass has to finish with them before this
  // function returns.
  const ReflectionEntry mirrored[2] = {{ReflectionBeginMirror, ReflectionEndMirror, &plane},
                                       {ReflectionBeginSlab, ReflectionClipOff, &plane}};
  const ReflectionEntry mirroredSky[2] = {{ReflectionBeginMirror, ReflectionEndMirror, &sky},
                                          {ReflectionBeginSlab, ReflectionClipOff, &sky}};
  const ReflectionEntry under[1] = {{ReflectionBeginUnder, ReflectionClipOff, &plane}};

  RenderTarget::BeginRender(target, false);
  if (renderer.clearWithColor)
    renderer.clearWithColor(half.clearColor[0], half.clearColor[1], half.clearColor[2], renderer.context);
  // Without a full-pass hook the target is still cleared and filtered.
  if (renderer.renderFullPass) {
    ReflectionFullPass pass;
    pass.flags = view.flags | (half.sky ? kSkyFlag : 0);
    pass.groupMask = view.groupMask;
    pass.required = view.required;
    pass.excluded = view.excluded;
    pass.colorSlot = view.colorSlot;
    pass.skyView = view.skyView;
    pass.entryCount = view.mirrored ? 2 : 1;
    pass.entries = view.mirrored ? mirrored : under;
    pass.skyEntries = view.mirrored ? mirroredSky : nullptr;
    renderer.renderFullPass(pass, renderer.context);
  }
  // The filter has to come before EndRender, because it works on the target while that is still
  // bound.
  ApplyFilter(capture, half.filterType, half.filterStrength, 0, 1.0f, 1.0f, 1.0f, 1.0f);
  RenderTarget::EndRender(target);
}

}  // namespace

void GetWaterPlane(float height, const Matrix4* model, Vec3* point, Vec3* normal) {
  *point = Vec3{0.0f, height, 0.0f};
  *normal = Vec3{0.0f, 1.0f, 0.0f};
  if (!model) return;
  Vec3 modelNormal, translation;
  // The translation is dropped; the point on the plane comes from the height put through the
  // matrix below. Returning here leaves the horizontal plane already written.
  if (!GetMirrorPlane(*model, &translation, &modelNormal)) return;
  Vec4 t;
  Vec3TransformToVec4(&t, point, model);
  // NaN compares unequal to zero, so the finite test is what catches it.
  if (t.w == 0.0f || !std::isfinite(t.w)) return;
  *point = Vec3{t.x / t.w, t.y / t.w, t.z / t.w};
  *normal = modelNormal;
}

void ReflectionBeginMirror(void* data) { MirrorBeginView(data); }
void ReflectionEndMirror(void* data) { MirrorEndView(data); }

void ReflectionBeginSlab(void* data) {
  const MirrorViewData& d = *static_cast<const MirrorViewData*>(data);
  SetClipPlane(0, d, 0.0f, 1.0f);
  SetClipPlane(1, d, d.clipOffset, -1.0f);
  // The value is a bit mask: 3 switches on planes 0 and 1 together.
  GfxSetClipPlaneEnable(3);
}

void ReflectionBeginUnder(void* data) {
  const MirrorViewData& d = *static_cast<const MirrorViewData*>(data);
  SetClipPlane(0, d, d.clipOffset, -1.0f);
  GfxSetClipPlaneEnable(1);
}

// The slab and under entries change only clip planes, so clearing the mask undoes them completely.
void ReflectionClipOff(void*) { GfxSetClipPlaneEnable(0); }

void RenderReflectWorld(const ReflectionRecord& record, const ReflectionRenderer& renderer, RenderTarget* target,
                        KW::CCaptureTexture* capture) {
  RenderView(record.a, kReflectWorld, renderer, target, capture);
}

void RenderUnderSurface(const ReflectionRecord& record, const ReflectionRenderer& renderer, RenderTarget* target,
                        KW::CCaptureTexture* capture) {
  RenderView(record.b, kUnderSurface, renderer, target, capture);
}
