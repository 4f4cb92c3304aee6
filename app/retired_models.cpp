/*
 * Delays the release of scene models until the draw side no longer needs them. RetireSceneModel
 * takes ownership and either releases the model at once or queues it in gRetired, which a frame
 * task empties through ReleaseDrawnSceneModels. The list has no lock, so these functions must not
 * run at the same time.
 */
#include "app/retired_models.h"

#include <vector>

#include "engine/task.h"
#include "gfx/render/render_system.h"

namespace {

using Manager = KW::CRenderModelManager;

struct Retired {
  Manager::Handle instance = 0;
  std::unique_ptr<CSysModelData> data;
  std::unique_ptr<CSysModelObj> obj;
};
std::vector<Retired> gRetired;
TaskHandle gTask = 0;

// The instance goes first, then the object, then the data. Null members and a missing manager are
// passed over; now selects the object's immediate release.
void Release(Retired& r, bool now) {
  if (Manager* mm = Manager::Get(); mm && r.instance) mm->ReleaseModelInstance(r.instance);
  r.instance = 0;
  if (r.obj) now ? r.obj->ReleaseNow() : r.obj->Release();
  if (r.data) r.data->Release();
}

void ReleaseTask(TaskHandle) { ReleaseDrawnSceneModels(); }

}  // namespace

void RetireSceneModel(Manager::Handle instance, std::unique_ptr<CSysModelData> data,
                      std::unique_ptr<CSysModelObj> obj) {
  Retired r{instance, std::move(data), std::move(obj)};
  Manager* mm = Manager::Get();
  if (mm && instance) mm->RetireModelInstance(instance);
  if (!RenderSystem::Get().IsDrawSideRunning()) {
    Release(r, false);
    return;
  }
  gRetired.push_back(std::move(r));
  // Queue 1, the work side's frame tasks, last of them.
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, ReleaseTask, 127, nullptr, "TaskWorkReleaseSceneModels");
}

void ReleaseDrawnSceneModels() {
  const bool drawing = RenderSystem::Get().IsDrawSideRunning();
  Manager* mm = Manager::Get();
  for (auto it = gRetired.begin(); it != gRetired.end();) {
    // An instance retired at update frame 20 stays while frames 18 and 19 are drawn and goes at
    // 20. Without a draw side, a manager or an instance there is nothing to wait for.
    if (drawing && mm && it->instance && !mm->IsRetireDrawn(it->instance)) {
      ++it;
      continue;
    }
    Release(*it, false);
    it = gRetired.erase(it);
  }
}

void ReleaseAllSceneModelsNow() {
  for (Retired& r : gRetired) Release(r, true);
  gRetired.clear();
  if (gTask) TaskKill(&gTask);
  gTask = 0;
}

size_t CountRetiredSceneModels() { return gRetired.size(); }
