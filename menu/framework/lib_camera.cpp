// The menu camera and its world-matrix command.
#include "menu/framework/lib_camera.h"

#include <memory>

#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"

namespace {

// Empty until CreateLibCamera runs and again after DestroyLibCamera.
std::unique_ptr<CLibCamera> gCamera;

// Runs when the draw side reaches the command, and reads the queue's copy rather than the camera's
// own matrix.
void AdoptWorld(void* matrix) { GfxSetWorldMatrix(static_cast<const Matrix4*>(matrix)); }
void AdoptView(void* matrix) { GfxSetViewMatrix(static_cast<const Matrix4*>(matrix)); }
void AdoptProjection(void* matrix) { GfxSetProjectionMatrix(static_cast<const Matrix4*>(matrix)); }

bool Post(int queue, int32_t key, const Matrix4& m, void (*adopt)(void*)) {
  // The copy lets the camera change again before the command runs: posting 3 and then 5 draws with
  // each in turn. Without room for the copy no command is posted.
  void* copy = RenderQueueCopyData(queue, &m, sizeof m);
  return copy && PostRenderDataCallback(queue, key, adopt, copy);
}

}  // namespace

CLibCamera::CLibCamera() {
  MtxIdentity(&view_);
  MtxIdentity(&projection_);
  MtxIdentity(&world_);
}

bool CLibCamera::Apply(int queue, int32_t key, const Matrix4& matrix) {
  // Stored before posting, so world() returns the new matrix even when the post fails.
  world_ = matrix;
  return Post(queue, key, world_, &AdoptWorld);
}

bool CLibCamera::SetView(int queue, int32_t key, const Vec3& eye, const Vec3& target, const Vec3& up) {
  MtxLookAt(&view_, &eye, &target, &up);
  return Post(queue, key, view_, &AdoptView);
}

bool CLibCamera::SetProjection(int queue, int32_t key, float fovY, float aspect, float nearZ, float farZ) {
  MtxPerspectiveFov(&projection_, fovY, aspect, nearZ, farZ);
  return Post(queue, key, projection_, &AdoptProjection);
}

void CreateLibCamera() {
  if (!gCamera) gCamera = std::make_unique<CLibCamera>();
}

CLibCamera* GetLibCamera() { return gCamera.get(); }

// Pointers from GetLibCamera dangle after this. Commands already posted hold copies and do not
// refer to the camera.
void DestroyLibCamera() { gCamera.reset(); }
