// Input devices and key bindings as the engine core uses them: start-up and
// shutdown, the per-frame update, the active player slot, the pad state of a
// player, the input manager's overlay and foreground queries, and the two
// device-change callbacks the window procedure calls. Devices and bindings
// come with the input issue; until then no device reports anything.
#pragma once
#include <atomic>
#include <cstdint>

// The game-facing pad state of one player (1044 bytes).
struct PadState {
  uint32_t held;     // buttons down
  uint32_t pressed;  // buttons that went down this frame
  float sticks[4];   // left x, y, right x, y in -1..1
  uint8_t reserved[1044 - 24];
};
static_assert(sizeof(PadState) == 1044);

class VInputMgr {
 public:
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
  std::atomic<bool> overlayActive_{false};
  std::atomic<bool> windowActive_{true};
};

// The input manager, or null before InitInput.
VInputMgr* GetInputManager();

using DeviceChangeCallback = void (*)(uint64_t wParam, int64_t lParam);
// Callback 0 or 1 for WM_DEVICECHANGE; null before InitInput.
DeviceChangeCallback GetDeviceChangeCallback(int index);
// Device-change notifications received so far (for tests).
int GetDeviceChangeCount();

// Creates the input manager (replacing an old one) and registers the two
// device-change callbacks.
void InitInput();
void TermInput();
void UpdateInput();
// 0..3: the slot whose device is the active device (0 when none).
int GetActivePlayerSlot();
// Fills the pad state of a player 0..3; false for other players.
bool FillPadState(int player, PadState* out);
