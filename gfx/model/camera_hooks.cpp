// The camera hooks of the model layer.
#include "gfx/model/camera_hooks.h"

namespace {
ModelCameraHooks gHooks;
}

void SetModelCameraHooks(const ModelCameraHooks& hooks) { gHooks = hooks; }
const ModelCameraHooks& GetModelCameraHooks() { return gHooks; }
