// The system mouse: eight buttons, four movement half-axes and two wheel
// directions, the cursor position in the foreground window's client area,
// the cursor's visibility and its clip to that area.
#pragma once
#include "input/devices/input_device.h"

class VMouseWindows : public VMouse {
 public:
  explicit VMouseWindows(int32_t kind) : VMouse(kind) {}

  // Takes the system mouse, hides the cursor image, sets the code types.
  void Init() override;
  void Term() override { hasDevice = false; }
  bool Poll() override;
  void SetCursorVisible(bool show) override;
  void ClipCursorToClient() override;

  bool hasDevice = false;  // the system mouse is taken
};
