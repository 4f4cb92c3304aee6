#include "field/object/field_objects.h"

#include "field/object/model_kinds.h"
#include "gfx/model/model_instance.h"

namespace {
int gActiveUser = -1;
}

bool IsSystemBusyFlagSet() { return false; }
void SetActiveUser(int index) { gActiveUser = (index >= 0 && index <= 3) ? index : -1; }
int GetActiveUser() { return gActiveUser; }
bool GetDrawEnvValueA() { return ModelDrawEnvCountA() != 0; }
bool GetDrawEnvValueB() { return ModelDrawEnvCountB() != 0; }

uint64_t SceneObjectGetModel(uint64_t handle) { return SceneObjectGetRenderInstance(handle); }
uint64_t SceneObjectGetKind2Data(uint64_t) { return 0; }
uint64_t SceneObjectGetKind3Id(uint64_t) { return 0; }
const ModelDescription* SceneObjectGetPrimaryMeshes(uint64_t handle) {
  const ModelInstance* i = SceneObjectGetModelInstance(handle);
  return i ? &i->model : nullptr;
}
const MaterialAnimSet* SceneObjectGetSecondaryMeshes(uint64_t handle) {
  const ModelInstance* i = SceneObjectGetModelInstance(handle);
  return i ? &i->materials : nullptr;
}
