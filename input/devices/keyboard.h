// The keyboard: 256 codes, one per virtual key, sampled from the
// asynchronous key state with the rules for Shift, Control, Alt and Caps
// Lock.
#pragma once
#include "input/devices/input_device.h"

class VKeyboard : public VInputDevice<256> {
 public:
  explicit VKeyboard(int32_t kind) : VInputDevice<256>(kind) {}

  // Codes 8 to 255 become buttons; the keyboard counts as connected.
  void Init() override;
  void Term() override {}
  bool Poll() override;
};
