// The input manager as the bindings read it: the fixed device list (mouse
// at 0, keyboard at 1, XInput pads at 2 to 5, DirectInput slots at 6 to 9),
// the active device, the flag that the binding sets must be reassigned, and
// the window-focus and overlay state the message loop reads.
#pragma once
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "input/devices/input_device.h"

namespace input::devices {

inline constexpr int32_t kMouseIndex = 0;
inline constexpr int32_t kKeyboardIndex = 1;
inline constexpr int32_t kFirstXInputIndex = 2;
inline constexpr int32_t kFirstDirectInputIndex = 6;
inline constexpr int32_t kDeviceListSize = 10;
// The device index that stands for the active device.
inline constexpr int32_t kActiveDeviceIndex = INT_MAX;

}  // namespace input::devices

class VInputMgr {
 public:
  VInputMgr() = default;
  VInputMgr(const VInputMgr&) = delete;
  VInputMgr& operator=(const VInputMgr&) = delete;
  virtual ~VInputMgr() = default;

  // Appends a device to the list; the first mouse becomes `mouse`.
  VInputDeviceBase* AddDevice(std::unique_ptr<VInputDeviceBase> device);
  // INT_MAX: the active device; otherwise the list entry, null outside it.
  VInputDeviceBase* GetDevice(int32_t index) const;
  int32_t GetDeviceCount() const { return static_cast<int32_t>(devices_.size()); }
  // Index of the active device; 0 when there is none.
  int32_t GetActiveDeviceIndex() const;
  int32_t GetActiveKind() const { return activeKind_; }
  VInputDeviceBase* GetActiveDevice() const { return activeDevice_; }
  VInputDeviceBase* GetMouse() const { return mouse_; }
  // The first device of the kind becomes active (unchanged when none).
  void SetActiveKind(int32_t kind);
  // The device at the index becomes active (ignored outside the list).
  void SetActiveDevice(int32_t index);

  // The device list changed: the binding sets must be reassigned.
  void MarkBindingsDirty() { bindingsDirty_ = true; }
  // Answers and clears the flag.
  bool TakeBindingsDirty();

  // The Steam overlay is shown.
  bool IsOverlayActive() const { return overlayActive_.load(); }
  // The game window is the foreground window.
  bool IsWindowActive() const { return windowActive_.load(); }
  // The overlay callback: records the state and clears bit 0 of the latch.
  void OnOverlayChanged(bool active);
  void SetWindowActive(bool active) { windowActive_.store(active); }
  // Bit 0 cleared by the overlay callback when the overlay state changes;
  // the message loop sets it again.
  std::atomic<uint32_t> overlayChangedLatch{1};

 private:
  std::vector<std::unique_ptr<VInputDeviceBase>> devices_;
  int32_t activeKind_ = kInputDeviceNone;
  VInputDeviceBase* activeDevice_ = nullptr;
  VInputDeviceBase* mouse_ = nullptr;
  bool bindingsDirty_ = false;
  std::atomic<bool> overlayActive_{false};
  std::atomic<bool> windowActive_{true};
};

// The process-wide input manager, or null before input start-up.
VInputMgr* GetInputManager();
// Replaces (and destroys) the process-wide input manager.
void SetInputManager(std::unique_ptr<VInputMgr> manager);
