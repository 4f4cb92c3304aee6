#include "field/object/field_objects.h"

namespace {
int gActiveUser = -1;
}

void EffectSystemStart() {}
void EffectSystemInit() {}
bool IsSystemBusyFlagSet() { return false; }
void SetActiveUser(int index) { gActiveUser = (index >= 0 && index <= 3) ? index : -1; }
int GetActiveUser() { return gActiveUser; }
bool GetDrawEnvValueA() { return false; }
bool GetDrawEnvValueB() { return false; }

bool SceneObjectIsActive(uint64_t) { return false; }
const Matrix4* SceneObjectGetTransform(uint64_t) { return nullptr; }
const uint8_t* SceneObjectGetParams(uint64_t) { return nullptr; }
uint64_t SceneObjectGetModel(uint64_t) { return 0; }
uint64_t SceneObjectGetKind2Data(uint64_t) { return 0; }
uint64_t SceneObjectGetKind3Id(uint64_t) { return 0; }
const ModelDescription* SceneObjectGetPrimaryMeshes(uint64_t) { return nullptr; }
const MaterialAnimSet* SceneObjectGetSecondaryMeshes(uint64_t) { return nullptr; }
