// The input hardware as the input devices read it, on SDL2: XInput-shaped
// pads (SDL game controllers), DirectInput-shaped joysticks (SDL joysticks
// that are not game controllers), the asynchronous key state, the mouse's
// movement and buttons, and which window has the focus.
//
// The state is fed by the SDL events the window's message queue takes in
// (Start installs the observer) and read by the work thread; one lock
// guards it. A device that goes away reads as not connected from the moment
// its removal event is taken. The scripting calls at the end write the same
// state without SDL, for the device tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/wintypes.h"

namespace platform::input {

// --- XInput ---

struct XINPUT_GAMEPAD {
  uint16_t wButtons;
  uint8_t bLeftTrigger;
  uint8_t bRightTrigger;
  int16_t sThumbLX;
  int16_t sThumbLY;
  int16_t sThumbRX;
  int16_t sThumbRY;
};
struct XINPUT_STATE {
  uint32_t dwPacketNumber;
  XINPUT_GAMEPAD Gamepad;
};
struct XINPUT_VIBRATION {
  uint16_t wLeftMotorSpeed;
  uint16_t wRightMotorSpeed;
};

inline constexpr uint16_t XINPUT_GAMEPAD_DPAD_UP = 0x0001;
inline constexpr uint16_t XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr uint16_t XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr uint16_t XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
inline constexpr uint16_t XINPUT_GAMEPAD_START = 0x0010;
inline constexpr uint16_t XINPUT_GAMEPAD_BACK = 0x0020;
inline constexpr uint16_t XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
inline constexpr uint16_t XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
inline constexpr uint16_t XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
inline constexpr uint16_t XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
inline constexpr uint16_t XINPUT_GAMEPAD_A = 0x1000;
inline constexpr uint16_t XINPUT_GAMEPAD_B = 0x2000;
inline constexpr uint16_t XINPUT_GAMEPAD_X = 0x4000;
inline constexpr uint16_t XINPUT_GAMEPAD_Y = 0x8000;
inline constexpr int32_t XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE = 7849;
inline constexpr int32_t XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE = 8689;
inline constexpr int32_t XINPUT_GAMEPAD_TRIGGER_THRESHOLD = 30;
inline constexpr uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr uint32_t XUSER_MAX_COUNT = 4;

// 0 with the pad's state, ERROR_DEVICE_NOT_CONNECTED when user index 0..3
// has no controller (the first four controllers opened take them).
uint32_t XInputGetState(uint32_t user, XINPUT_STATE* state);
// Motor speeds to the controller's rumble; ERROR_DEVICE_NOT_CONNECTED
// when there is none.
uint32_t XInputSetState(uint32_t user, const XINPUT_VIBRATION* vibration);

// --- DirectInput joysticks ---

struct DIJOYSTATE2 {
  int32_t lX, lY, lZ, lRx, lRy, lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];
  uint8_t rgbButtons[128];
  int32_t lVX, lVY, lVZ, lVRx, lVRy, lVRz;
  int32_t rglVSlider[2];
  int32_t lAX, lAY, lAZ, lARx, lARy, lARz;
  int32_t rglASlider[2];
  int32_t lFX, lFY, lFZ, lFRx, lFRy, lFRz;
  int32_t rglFSlider[2];
};
static_assert(sizeof(DIJOYSTATE2) == 272);

// A joystick that is attached: its instance and product GUID texts
// ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"), its name and whether it has
// force feedback.
struct JoystickInfo {
  std::string instanceGuid;
  std::string productGuid;
  std::string name;
  bool forceFeedback = false;
};

// Result of JoystickAcquire.
enum class AcquireResult { kOk, kInputLost, kOtherAppHasPriority };

inline constexpr int32_t kAxisCount = 6;  // X, Y, Z, Rx, Ry, Rz
inline constexpr int32_t kRxAxis = 3;
inline constexpr int32_t kRyAxis = 4;

// Attached joysticks in the order SDL lists them, force-feedback ones only
// when asked.
std::vector<JoystickInfo> EnumJoysticks(bool forceFeedbackOnly);
// Whether the first attached joystick with the product GUID is a game
// controller (served as an XInput pad); false when none has it.
bool IsXInputDevice(const std::string& productGuid);
// Whether the joystick is still attached.
bool IsJoystickAttached(const std::string& instanceGuid);
// Opens the joystick for reading: a handle above 0, or 0 when it is not
// attached. Every axis starts with the range -32767..32767.
int32_t OpenJoystick(const std::string& instanceGuid);
void CloseJoystick(int32_t handle);
// Whether the joystick opened under the handle is still attached.
bool JoystickIsAttached(int32_t handle);
int32_t JoystickAxisCount(int32_t handle);
// Sets an axis's range (the Rx and Ry axes of trigger pads use 0..32767).
bool JoystickSetAxisRange(int32_t handle, int32_t axis, int32_t min, int32_t max);
// False while the joystick is lost (or gone) until it is reacquired.
bool JoystickPoll(int32_t handle);
// Reacquiring a lost joystick; a bounded number of tries is the caller's.
AcquireResult JoystickAcquire(int32_t handle);
// The state in the ranges set: axes, hat 0 in hundredths of a degree
// clockwise from up (0xFFFFFFFF centred), buttons with bit 7 while down.
// False when the joystick is gone.
bool JoystickGetState(int32_t handle, DIJOYSTATE2* state);
bool JoystickHasConstantForce(int32_t handle);
// A constant force of magnitude 0..10000 for the duration.
bool JoystickPlayConstantForce(int32_t handle, int32_t magnitude, uint32_t durationUs);

// --- Keyboard ---

// Bit 0x8000 while the virtual key is down, bit 1 when it was pressed since
// the previous query of the key (the query clears it).
int16_t GetAsyncKeyState(int32_t virtualKey);

// --- Mouse ---

struct DIMOUSESTATE2 {
  int32_t lX, lY, lZ;
  uint8_t rgbButtons[8];
};
// The movement and wheel counts since the previous read (the read clears
// them; 120 per wheel notch, positive away from the user) and the buttons
// (0 left, 1 right, 2 middle, 3 and 4 the side buttons).
bool ReadMouse(DIMOUSESTATE2* state);
// The cursor in the client pixels of the window the mouse is over.
bool GetCursorClientPos(HWND window, POINT* point);
// The client size of a window.
bool GetClientSize(HWND window, int32_t* width, int32_t* height);
// Shows or hides the cursor (counted) and confines it to a screen
// rectangle (null frees it).
void ShowCursor(bool show);
void ClipCursorToRect(HWND window, const RECT* rect);

// The keyboard's SDL scancodes reach the key state as PC (set 1) scan
// codes, 0x80 marking the extended keys; the input layer installs the
// conversion from those to virtual keys. Without one no key is recorded.
using ScanCodeToVirtualKeyFn = int32_t (*)(int32_t scanCode);
void SetScanCodeConverter(ScanCodeToVirtualKeyFn convert);

// --- Focus ---

// The window that has the keyboard focus; null when none of ours has it.
HWND GetForegroundWindow();

// --- Device notifications ---

struct DEV_BROADCAST_HDR {
  uint32_t dbch_size;
  uint32_t dbch_devicetype;
  uint32_t dbch_reserved;
};
inline constexpr uint64_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr uint64_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;

// After registration every joystick arrival and removal also reaches the
// window as WM_DEVICECHANGE with DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE and a device-interface header in lParam (beside
// the window queue's own DBT_DEVNODES_CHANGED). Null stops it.
void RegisterDeviceNotification(HWND window);

// --- Start-up ---

// Starts SDL's joystick and game-controller subsystems, opens what is
// attached and starts taking the window queue's SDL events.
void Start();
// Stops taking events and closes every opened device.
void Stop();
// One SDL event (the window queue's observer; tests call it directly).
void HandleSdlEvent(const void* sdlEvent);
// Sends a marker SDL event behind every event sent so far and waits until
// the window queue has handed it to HandleSdlEvent, and with it everything
// before it (the input test aid's events reach the state in their frame).
// False when `stop` answers true, after about five seconds, or when SDL
// takes no marker.
bool WaitForSentEvents(bool (*stop)());

// --- Counters for the exit report and tests ---
struct Counters {
  int32_t controllersSeen = 0;  // game controllers opened since Start
  int32_t joysticksSeen = 0;    // other joysticks seen since Start
  int32_t cursorShowCalls = 0;  // ShowCursor(true) calls
  int32_t cursorHideCalls = 0;
};
Counters GetCounters();

}  // namespace platform::input

// Scripting of the same state without SDL, for the device tests.
namespace platform::input::testing {

// Forgets every scripted and opened device, key, mouse count and window.
void Reset();
void SetPad(uint32_t user, bool connected, const XINPUT_GAMEPAD& pad = {});
// The last motor speeds set on a user index.
XINPUT_VIBRATION GetMotors(uint32_t user);
int32_t GetMotorCalls(uint32_t user);
void SetKey(int32_t virtualKey, bool down);
// A press since the last query without the key being down now.
void TapKey(int32_t virtualKey);
void MoveMouse(int32_t dx, int32_t dy);
void TurnWheel(int32_t notches);
void SetMouseButton(int32_t button, bool down);
// The foreground window with its client size and the cursor in it.
void SetForegroundWindow(HWND window, int32_t width, int32_t height);
void SetCursor(int32_t x, int32_t y);
// A joystick that is not a game controller (gameController false) or one
// that is, listed for IsXInputDevice; returns its index for the calls below.
int32_t AttachJoystick(const JoystickInfo& info, bool gameController = false, bool constantForce = false);
void DetachJoystick(int32_t index);
void SetJoystickState(int32_t index, const DIJOYSTATE2& state);
// The next acquire answers these results in turn.
void QueueAcquireResults(int32_t index, std::vector<AcquireResult> results);
int32_t GetAxisRangeMin(int32_t index, int32_t axis);
// Magnitude and duration of the last force played.
int32_t GetLastForce(int32_t index, uint32_t* durationUs);

}  // namespace platform::input::testing
