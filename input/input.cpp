#include "input/input.h"

#include <cstring>
#include <memory>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"

namespace {
DeviceChangeCallback gCallbacks[2] = {nullptr, nullptr};
std::atomic<int> gDeviceChanges{0};
bool gReading = false;

void DeviceArrivalChanged(uint64_t, int64_t) { gDeviceChanges.fetch_add(1); }
void DeviceListChanged(uint64_t, int64_t) { gDeviceChanges.fetch_add(1); }
}  // namespace

DeviceChangeCallback GetDeviceChangeCallback(int index) {
  return (index == 0 || index == 1) ? gCallbacks[index] : nullptr;
}

int GetDeviceChangeCount() { return gDeviceChanges.load(); }

void InitInput() {
  SetBindingManager(std::make_unique<VBindingInfoMgrWindowsOrbit>(KW::KeyBindingFile()));
  GetBindingManager()->Load();
  SetInputManager(std::make_unique<VInputMgr>());
  gCallbacks[0] = DeviceArrivalChanged;
  gCallbacks[1] = DeviceListChanged;
  gReading = true;
}

void TermInput() { gReading = false; }

void UpdateInput() {
  VBindingInfoMgr* bindings = GetBindingManager();
  VInputMgr* input = GetInputManager();
  if (!bindings || !input) return;
  if (input->TakeBindingsDirty()) bindings->AssignBindingSets();
  bindings->Update();
}

int GetActivePlayerSlot() { return 0; }

bool FillPadState(int player, PadState* out) {
  if (!out || player < 0 || player > 3) return false;
  std::memset(out, 0, sizeof *out);
  return gReading;
}
