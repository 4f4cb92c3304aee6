#include "field/object/field_objects.h"

namespace {
int gActiveUser = -1;
}

bool IsSystemBusyFlagSet() { return false; }
void SetActiveUser(int index) { gActiveUser = (index >= 0 && index <= 3) ? index : -1; }
int GetActiveUser() { return gActiveUser; }
bool GetDrawEnvValueA() { return false; }
bool GetDrawEnvValueB() { return false; }

uint64_t SceneObjectGetModel(uint64_t) { return 0; }
uint64_t SceneObjectGetKind2Data(uint64_t) { return 0; }
uint64_t SceneObjectGetKind3Id(uint64_t) { return 0; }
const ModelDescription* SceneObjectGetPrimaryMeshes(uint64_t) { return nullptr; }
const MaterialAnimSet* SceneObjectGetSecondaryMeshes(uint64_t) { return nullptr; }
