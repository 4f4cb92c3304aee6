#include "gfx/render/render_system.h"

#include "engine/task.h"

RenderSystem& RenderSystem::Get() {
  static RenderSystem instance;
  return instance;
}

bool RenderSystem::SetRenderCallback(int index, Callback fn, void* data) {
  if (index < 0 || index > 1) return false;
  callbacks_[index].fn = fn;
  callbacks_[index].data = data;
  return true;
}

void RenderSystem::RenderFrame() {
  // The 3D pass draws first, then the 2D pass on top of it.
  if (callbacks_[1].fn) callbacks_[1].fn(callbacks_[1].data);
  if (callbacks_[0].fn) callbacks_[0].fn(callbacks_[0].data);
  ++renderedFrames_;
}

namespace {
void RenderFrameHook() { RenderSystem::Get().RenderFrame(); }
void SetRenderCallbackHook(int index, void (*fn)(void*), void* data) {
  RenderSystem::Get().SetRenderCallback(index, fn, data);
}
}  // namespace

void InstallRenderHooks() { TaskSetRenderHooks(TaskRenderHooks{RenderFrameHook, SetRenderCallbackHook}); }
