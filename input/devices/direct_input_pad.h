// A DirectInput pad: 32 codes (six axes as twelve half-axes, the four
// directions of the first hat, sixteen buttons), opened on a controller by
// the input manager, with its button remap and constant-force vibration.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "input/devices/input_device.h"
#include "platform/input/input_system.h"

class VInputMgr;

class VDirectInputPad : public VInputDevice<32> {
 public:
  explicit VDirectInputPad(int32_t kind) : VInputDevice<32>(kind) {}

  // Sets the input types: codes 0 to 11 half-axes, 12 to 31 buttons.
  void Init() override;
  void Term() override {}
  bool Poll() override;
  // Duration in microseconds, strength 0..1; only with force feedback.
  void Vibrate(int64_t duration, float strength) override;

  // Opens the controller with the instance GUID text (the ids are written
  // before); a failed step resets the pad.
  void Attach(VInputMgr* manager, const std::string& instanceGuid);
  // Forgets the controller: no device, no instance id, not connected,
  // every entry cleared.
  void Reset();
  // The pad's product is one of the listed pads whose Rx and Ry are triggers.
  bool IsTriggerAxisPad() const;
  // The remap table of the product-and-vendor key, when there is one.
  void LoadButtonRemap(const std::string& key);
  int32_t RemapButtonCode(int32_t code) const;
  // Whether a controller is open in the slot.
  bool IsOpen() const { return device != 0; }
  // Drops the controller after it went away (the input manager's part).
  void DropLostDevice();

  platform::input::DIJOYSTATE2 joystickState{};
  int32_t device = 0;      // the platform's joystick handle, 0 when none
  std::string instanceId;  // "{...}" registry form, names the pad's binding set
  std::string productId;
  int32_t deadZone = 8191;
  uint8_t forceFeedback = 0;
  std::unordered_map<int32_t, int32_t> buttonRemap;
};

namespace input::devices {
// The product GUID texts of the pad family whose Rx and Ry are triggers.
inline constexpr const char* kListedPadProducts[] = {
    "{05C4054C-0000-0000-0000-504944564944}",
    "{09CC054C-0000-0000-0000-504944564944}",
    "{0BA0054C-0000-0000-0000-504944564944}",
};
// The button remap tables by product-and-vendor key.
const std::unordered_map<std::string, std::unordered_map<int32_t, int32_t>>& PadButtonRemapTables();
}  // namespace input::devices
