// The four player device slots of the binding manager and their keys in the
// "PlayerSettings" section of the key-binding file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/input_manager.h"

namespace {

constexpr const char kPlayerSection[] = "PlayerSettings";
constexpr int32_t kPlayerCount = 4;

std::string PlayerKey(int32_t n) { return "Player" + std::to_string(n); }

// A device index the list has, or the active device.
bool IsDeviceIndex(int32_t device) {
  return (device >= 0 && device < input::devices::kDeviceListSize) || device == input::devices::kActiveDeviceIndex;
}

}  // namespace

void VBindingInfoMgrWindowsOrbit::LoadPlayerDevices() {
  playerDevices_.clear();
  for (int32_t n = 1; n <= kPlayerCount; ++n) {
    std::string text;
    file_.GetString(kPlayerSection, PlayerKey(n).c_str(), &text, std::to_string(n));
    // atoi's reading; a number beyond 32 bits is out of range as well.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    const int32_t device = (value >= INT32_MIN && value <= INT32_MAX && IsDeviceIndex(static_cast<int32_t>(value)))
                               ? static_cast<int32_t>(value)
                               : n;
    playerDevices_.push_back(device);
  }
}

void VBindingInfoMgrWindowsOrbit::SavePlayerDevices() {
  for (size_t i = 0; i < playerDevices_.size(); ++i) {
    file_.SetString(kPlayerSection, PlayerKey(static_cast<int32_t>(i) + 1).c_str(), std::to_string(playerDevices_[i]));
  }
}

void VBindingInfoMgrWindowsOrbit::SetPlayerDevice(int32_t slot, int32_t device) {
  if (slot < 0 || static_cast<size_t>(slot) >= playerDevices_.size()) return;
  playerDevices_[static_cast<size_t>(slot)] = device;
  SavePlayerDevices();
}

void VBindingInfoMgrWindowsOrbit::SetPrimaryDevice(int32_t device) {
  if (playerDevices_.size() < kPlayerCount) return;
  for (size_t j = 1; j < kPlayerCount; ++j) {
    if (playerDevices_[j] == device) {
      playerDevices_[j] = playerDevices_[0];
      break;
    }
  }
  playerDevices_[0] = device;
  SavePlayerDevices();
}

bool VBindingInfoMgrWindowsOrbit::DeviceConnected(int32_t device) const {
  VInputMgr* input = GetInputManager();
  const VInputDeviceBase* d = input ? input->GetDevice(device) : nullptr;
  return d && d->connected;
}

void VBindingInfoMgrWindowsOrbit::CompactPlayerDevices() {
  if (playerDevices_.size() < kPlayerCount) return;
  for (bool swapped = true; swapped;) {
    swapped = false;
    size_t empty = 0;
    for (size_t e = 1; e < kPlayerCount && !empty; ++e) {
      if (!DeviceConnected(playerDevices_[e])) empty = e;
    }
    if (!empty) break;
    for (size_t f = empty + 1; f < kPlayerCount; ++f) {
      if (DeviceConnected(playerDevices_[f])) {
        std::swap(playerDevices_[empty], playerDevices_[f]);
        swapped = true;
        break;
      }
    }
  }
  SavePlayerDevices();
}

std::vector<int32_t> VBindingInfoMgrWindowsOrbit::ListConnectedDevices(int32_t slot) {
  AssignBindingSets();
  std::vector<int32_t> out{input::devices::kKeyboardIndex};
  if (VInputMgr* input = GetInputManager()) {
    for (int32_t i = input::devices::kFirstXInputIndex; i < input->GetDeviceCount(); ++i) {
      if (DeviceConnected(i)) out.push_back(i);
    }
  }
  if (slot > 0 && !playerDevices_.empty()) {
    for (auto it = out.begin(); it != out.end(); ++it) {
      if (*it == playerDevices_[0]) {
        out.erase(it);
        break;
      }
    }
  }
  return out;
}
