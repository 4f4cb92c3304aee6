/*
 * Keeps one record of the active user and answers small queries about scene objects. SetActiveUser
 * is the only writer of that record, and it also notifies the save data and sets the menus' input
 * device. The scene object queries keep no state: they pass the handle on to the lookups of each
 * kind.
 */
#include "field/object/field_objects.h"

#include "field/object/borrowed_kinds.h"
#include "field/object/model_kinds.h"
#include "game/save/save_image.h"
#include "gfx/model/model_instance.h"
#include "input/input.h"

namespace {
struct ActiveUser {
  int32_t index = 0;
  uint8_t selected = 0;
  uint8_t second = 0;
  int32_t padIndex = 0;
  int64_t values[2] = {-1, -1};
};
ActiveUser gUser;
}  // namespace

bool IsSystemBusyFlagSet() { return false; }

// Anything outside 0-3, negative numbers included, only drops the choice:
// the pad index and the menus keep the user who played last.
void SetActiveUser(int index) {
  if (index >= 0 && index <= 3) {
    gUser.index = index;
    gUser.selected = 1;
  } else {
    gUser.selected = 0;
    gUser.second = 0;
  }
  game::save::SaveDataNotify(-1);
  // After SetActiveUser(2), a call with 7 leaves index at 2, so the pad index and the input device
  // are set to 2 again.
  gUser.padIndex = gUser.index;
  CSysInput::GetInstance().SetUiInputDevice(gUser.index);
  gUser.values[0] = gUser.values[1] = -1;
}
int GetActiveUser() { return gUser.index; }
bool IsActiveUserSelected() { return gUser.selected != 0; }
int GetFieldPadIndex() { return gUser.padIndex; }
bool GetDrawEnvValueA() { return ModelDrawEnvCountA() != 0; }
bool GetDrawEnvValueB() { return ModelDrawEnvCountB() != 0; }

uint64_t SceneObjectGetModel(uint64_t handle) { return SceneObjectGetRenderInstance(handle); }
uint64_t SceneObjectGetKind2Data(uint64_t handle) { return SceneObjectGetBorrowedInstance(handle); }
uint64_t SceneObjectGetKind3Id(uint64_t handle) { return SceneObjectGetLodInstance(handle); }
const ModelDescription* SceneObjectGetPrimaryMeshes(uint64_t handle) {
  const ModelInstance* i = SceneObjectGetModelInstance(handle);
  // Points into the instance, so it must not be kept longer than the instance lives.
  return i ? &i->model : nullptr;
}
const MaterialAnimSet* SceneObjectGetSecondaryMeshes(uint64_t handle) {
  const ModelInstance* i = SceneObjectGetModelInstance(handle);
  return i ? &i->materials : nullptr;
}
