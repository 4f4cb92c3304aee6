// The menu camera and its world-matrix command.
#include "menu/framework/lib_camera.h"

#include <memory>

#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"

namespace {

std::unique_ptr<CLibCamera> gCamera;

void AdoptWorld(void* matrix) { GfxSetWorldMatrix(static_cast<const Matrix4*>(matrix)); }

}  // namespace

CLibCamera::CLibCamera() {
  MtxIdentity(&view_);
  MtxIdentity(&projection_);
  MtxIdentity(&world_);
}

bool CLibCamera::Apply(int queue, int32_t key, const Matrix4& matrix) {
  world_ = matrix;
  void* copy = RenderQueueCopyData(queue, &world_, sizeof world_);
  return copy && PostRenderDataCallback(queue, key, &AdoptWorld, copy);
}

void CreateLibCamera() {
  if (!gCamera) gCamera = std::make_unique<CLibCamera>();
}

CLibCamera* GetLibCamera() { return gCamera.get(); }
