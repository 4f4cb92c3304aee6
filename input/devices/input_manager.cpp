#include "input/devices/input_manager.h"

namespace {
std::unique_ptr<VInputMgr> gInputManager;
}  // namespace

VInputDeviceBase* VInputMgr::AddDevice(std::unique_ptr<VInputDeviceBase> device) {
  VInputDeviceBase* d = device.get();
  devices_.push_back(std::move(device));
  if (!mouse_ && d && d->kind == kInputDeviceMouse) mouse_ = d;
  return d;
}

VInputDeviceBase* VInputMgr::GetDevice(int32_t index) const {
  if (index == input::devices::kActiveDeviceIndex) return activeDevice_;
  if (index < 0 || index >= GetDeviceCount()) return nullptr;
  return devices_[static_cast<size_t>(index)].get();
}

int32_t VInputMgr::GetActiveDeviceIndex() const {
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (activeDevice_ && devices_[i].get() == activeDevice_) return static_cast<int32_t>(i);
  }
  return 0;
}

void VInputMgr::SetActiveKind(int32_t kind) {
  activeKind_ = kind;
  for (const auto& d : devices_) {
    if (d->kind == kind) {
      activeDevice_ = d.get();
      return;
    }
  }
}

void VInputMgr::SetActiveDevice(int32_t index) {
  if (index < 0 || index >= GetDeviceCount()) return;
  activeDevice_ = devices_[static_cast<size_t>(index)].get();
  activeKind_ = activeDevice_->kind;
}

bool VInputMgr::TakeBindingsDirty() {
  const bool dirty = bindingsDirty_;
  bindingsDirty_ = false;
  return dirty;
}

void VInputMgr::OnOverlayChanged(bool active) {
  overlayActive_.store(active);
  overlayChangedLatch.fetch_and(~1u);
}

VInputMgr* GetInputManager() { return gInputManager.get(); }

void SetInputManager(std::unique_ptr<VInputMgr> manager) { gInputManager = std::move(manager); }
