/*
 * Works out, update by update, which device the player is using. Update forgets the active device
 * and polls; in PollDevice the first device to report input takes the role, and the former one is
 * put back when none did. The mouse shortcuts and cursor getters go through a pointer to the first
 * mouse added and answer false, 0 or null without one.
 */
#include "input/devices/input_manager.h"

#include <cstddef>
#include <utility>

using namespace input::devices;

namespace {
std::unique_ptr<VInputMgr> gInputManager;

// Movement codes 8 to 11 in the binding code space, so 8 + 256 = 264 up to 267.
bool IsMouseMovement(int32_t code) { return code >= 264 && code <= 267; }
}  // namespace

VInputDeviceBase* VInputMgr::AddDevice(std::unique_ptr<VInputDeviceBase> device) {
  VInputDeviceBase* d = device.get();
  devices_.push_back(std::move(device));
  if (!mouse_ && d && d->kind == kInputDeviceMouse) mouse_ = d;
  return d;
}

VInputDeviceBase* VInputMgr::GetDevice(int32_t index) const {
  // Tested before the range check, which would turn INT_MAX into null.
  if (index == kActiveDeviceIndex) return activeDevice_;
  if (index < 0 || index >= GetDeviceCount()) return nullptr;
  return devices_[static_cast<size_t>(index)].get();
}

int32_t VInputMgr::GetActiveDeviceIndex() const {
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (activeDevice_ && devices_[i].get() == activeDevice_) return static_cast<int32_t>(i);
  }
  return 0;
}

int32_t VInputMgr::CountConnectedPads() const {
  int32_t n = 1;
  // Skips the mouse and keyboard, which the initial 1 stands for; two pads present give 3.
  for (size_t i = 2; i < devices_.size(); ++i) n += devices_[i]->connected ? 1 : 0;
  return n;
}

bool VInputMgr::HasDeviceInput(int32_t index) const {
  VInputDeviceBase* device = GetDevice(index);
  if (!device) return false;
  const bool mouseActive = activeKind_ == kInputDeviceMouse;
  const int32_t code = device->GetLastCode();
  // An idle mouse answers 300 + 256 = 556, hence the test for less than kNoCode rather than for
  // inequality.
  if (code < kNoCode && !(mouseActive && IsMouseMovement(code))) return true;
  if (device->kind == kInputDeviceKeyboard && mouse_) {
    const int32_t m = mouse_->GetLastCode();
    if (m < kNoCode && !IsMouseMovement(m)) return true;
  }
  return false;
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

void VInputMgr::SetCastRange(int32_t first, int32_t end) {
  for (const auto& d : devices_) d->SetCastRange(first, end);
}

bool VInputMgr::IsMousePressed(int32_t code) const {
  // HasCode comes first because the per-code reads index the table unchecked.
  return mouse_ && mouse_->States().HasCode(code) && mouse_->States().Pressed(code) != 0;
}

int32_t VInputMgr::GetMouseValue(int32_t code) const {
  return mouse_ && mouse_->States().HasCode(code) ? mouse_->States().Current(code).value : 0;
}

bool VInputMgr::IsMouseHeld(int32_t code) const {
  return mouse_ && mouse_->States().HasCode(code) && mouse_->States().IsHeld(code);
}

bool VInputMgr::IsMouseReleased(int32_t code) const {
  return mouse_ && mouse_->States().HasCode(code) && mouse_->States().Released(code) != 0;
}

const int32_t* VInputMgr::GetCursorPos() const {
  // A null mouse_ casts to null. The caller gets the mouse's own array, not a copy.
  const auto* m = dynamic_cast<const VMouse*>(mouse_);
  return m ? m->cursorPos : nullptr;
}

const float* VInputMgr::GetCursorRel() const {
  const auto* m = dynamic_cast<const VMouse*>(mouse_);
  return m ? m->cursorRel : nullptr;
}

bool VInputMgr::TakeBindingsDirty() {
  const bool dirty = bindingsDirty_;
  bindingsDirty_ = false;
  return dirty;
}

void VInputMgr::NotifyConnection(int32_t, int32_t, bool) { MarkBindingsDirty(); }

bool VInputMgr::PollDevice(VInputDeviceBase* device) {
  const bool input = device->Poll();
  if (input && activeKind_ == kInputDeviceNone) {
    activeKind_ = device->kind;
    activeDevice_ = device;
  }
  return input;
}

void VInputMgr::Update(int32_t mode) {
  const int32_t keptKind = activeKind_;
  VInputDeviceBase* keptDevice = activeDevice_;
  activeKind_ = kInputDeviceNone;
  activeDevice_ = nullptr;
  if (mode == kPollAll) {
    const bool read = CanReadInput();
    for (const auto& d : devices_) {
      if (read) {
        PollDevice(d.get());
      } else {
        // Clear reports no input, so the former active device is restored below.
        d->Clear();
      }
    }
  } else if (mode == kActiveDeviceIndex) {
    for (const auto& d : devices_) {
      // Mouse input does not end the pass, so a moved mouse becomes active yet the keyboard and
      // pads are still polled. Devices after the break are not polled and keep their last state.
      if (PollDevice(d.get()) && d->kind != kInputDeviceMouse) break;
    }
  } else if (VInputDeviceBase* d = GetDevice(mode)) {
    PollDevice(d);
  }
  if (activeKind_ == kInputDeviceNone) {
    activeKind_ = keptKind;
    activeDevice_ = keptDevice;
  }
}

VInputMgr* GetInputManager() { return gInputManager.get(); }

void SetInputManager(std::unique_ptr<VInputMgr> manager) { gInputManager = std::move(manager); }
