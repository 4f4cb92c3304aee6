// Input devices and key bindings as the engine core uses them: start-up and
// shutdown, the per-frame update, the active player slot, the pad state of a
// player, the input manager (input/devices/input_manager.h) and the two
// device-change callbacks the window procedure calls. Start-up makes the
// binding manager over the key-binding file and loads it; the devices come
// later, and until then no device reports anything.
#pragma once
#include <atomic>
#include <cstdint>

#include "input/devices/input_manager.h"

// The game-facing pad state of one player (1044 bytes).
struct PadState {
  uint32_t held;     // buttons down
  uint32_t pressed;  // buttons that went down this frame
  float sticks[4];   // left x, y, right x, y in -1..1
  uint8_t reserved[1044 - 24];
};
static_assert(sizeof(PadState) == 1044);

using DeviceChangeCallback = void (*)(uint64_t wParam, int64_t lParam);
// Callback 0 or 1 for WM_DEVICECHANGE; null before InitInput.
DeviceChangeCallback GetDeviceChangeCallback(int index);
// Device-change notifications received so far (for tests).
int GetDeviceChangeCount();

// Creates the binding manager over the key-binding file and loads it, then
// the input manager (each replacing an old one), and registers the two
// device-change callbacks.
void InitInput();
void TermInput();
void UpdateInput();
// 0..3: the slot whose device is the active device (0 when none).
int GetActivePlayerSlot();
// Fills the pad state of a player 0..3; false for other players.
bool FillPadState(int player, PadState* out);
