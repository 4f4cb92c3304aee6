// Binding actions on the UI input device.
#include "field/world/world_input.h"

#include "input/bindings/binding_manager.h"
#include "input/input.h"

namespace field::world {
namespace {
// Looks up the binding manager and the UI input device afresh at each read and stores neither, so
// a manager that appears or a device that changes counts from the next call on.
int32_t Device() { return CSysInput::GetInstance().GetUiInputDevice(); }
}  // namespace

bool ActionPressed(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsPressed(action, Device());
}
bool ActionHeld(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsHeld(action, Device());
}
float ActionAnalog(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b ? b->GetAnalog(action, Device()) : 0.0f;
}

}  // namespace field::world
