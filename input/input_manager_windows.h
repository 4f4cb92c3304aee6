// The game's input manager: the Windows-shaped part (focus, the Steam
// overlay, DirectInput enumeration and device notifications) and the
// game's part (its ten devices with their cast helpers, reassigning the
// binding sets after device changes).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "input/devices/input_manager.h"
#include "platform/steam/steam_api.h"
#include "platform/win32/wintypes.h"

class VDirectInputPad;

class VInputMgrWindows : public VInputMgr {
 public:
  explicit VInputMgrWindows(HWND window);
  ~VInputMgrWindows() override;

  // Starts the platform's joystick layer ("DirectInput").
  void Init() override;
  void Term() override;
  void Update(int32_t mode) override;
  bool CanReadInput() const override { return IsWindowActive() && !IsOverlayActive(); }
  bool IsOverlayActive() const override { return overlayActive_.load(); }
  bool IsAvailable() const override { return true; }

  // The Steam overlay callback's body: polling stops at once, the action
  // mask follows on the third update, the message loop takes the change.
  void OnOverlayChanged(bool active);
  // The window procedure's device-change handlers.
  void OnDeviceRemoval(uint64_t wParam, int64_t lParam);
  void OnDeviceArrival(uint64_t wParam, int64_t lParam);

  // DirectInput enumeration and its parts.
  void EnumerateDirectInput();
  bool IsDirectInputAttached(const std::string& instanceGuid) const;
  // The first DirectInput slot without an open controller; -1 when none.
  int32_t FindFreeDirectInputSlot() const;
  void OpenDirectInputDevice(const std::string& instanceGuid, const std::string& productGuid, const std::string& name,
                             int32_t index);
  void RemoveLostDirectInputDevices();

  HWND window;
  int32_t overlayCountdown = 0;
  // Written by the window procedure (main thread), taken by the update.
  std::atomic<uint8_t> deviceChangePending{0};
  std::function<void(const std::string&, const std::string&, const std::string&)> onDirectInputDevice;
  bool directInput = false;  // the joystick layer is up

 private:
  class OverlayCallback : public CCallbackBase {
   public:
    explicit OverlayCallback(VInputMgrWindows* owner) : owner_(owner) {}
    void Run(void* param) override;

   private:
    VInputMgrWindows* owner_;
  };

  OverlayCallback overlayCallback_{this};
  std::atomic<bool> overlayActive_{false};
};

class VInputMgrWindowsOrbit : public VInputMgrWindows {
 public:
  using VInputMgrWindows::VInputMgrWindows;

  // Builds the device list with cast helpers, takes the devices and pads
  // present and marks the bindings for assignment.
  void Init() override;
  // Terminates every device, then the joystick layer.
  void Term() override;
  void Update(int32_t mode) override;
  void NotifyConnection(int32_t kind, int32_t index, bool connected) override;
};
