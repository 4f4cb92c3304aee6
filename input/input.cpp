#include "input/input.h"

#include <cstring>

namespace {
VInputMgr* gManager = nullptr;
DeviceChangeCallback gCallbacks[2] = {nullptr, nullptr};
std::atomic<int> gDeviceChanges{0};
bool gReading = false;

void DeviceArrivalChanged(uint64_t, int64_t) { gDeviceChanges.fetch_add(1); }
void DeviceListChanged(uint64_t, int64_t) { gDeviceChanges.fetch_add(1); }
}  // namespace

void VInputMgr::OnOverlayChanged(bool active) {
  overlayActive_.store(active);
  overlayChangedLatch.fetch_and(~1u);
}

VInputMgr* GetInputManager() { return gManager; }

DeviceChangeCallback GetDeviceChangeCallback(int index) {
  return (index == 0 || index == 1) ? gCallbacks[index] : nullptr;
}

int GetDeviceChangeCount() { return gDeviceChanges.load(); }

void InitInput() {
  delete gManager;
  gManager = new VInputMgr;
  gCallbacks[0] = DeviceArrivalChanged;
  gCallbacks[1] = DeviceListChanged;
  gReading = true;
}

void TermInput() { gReading = false; }

void UpdateInput() {}

int GetActivePlayerSlot() { return 0; }

bool FillPadState(int player, PadState* out) {
  if (!out || player < 0 || player > 3) return false;
  std::memset(out, 0, sizeof *out);
  return gReading;
}
