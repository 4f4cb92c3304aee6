// The input hardware state on SDL2: pads, joysticks, keys, mouse and focus,
// written by the SDL events of the window's queue (main thread) and by the
// scripting calls, read by the input devices (work thread), under one lock.
#include "platform/input/input_system.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/input/key_scan_codes.h"
#include "platform/window/window.h"

namespace platform::input {
namespace {

// One XInput user slot. sdl is owned here and closed by ClosePad, so assigning Pad{} without
// closing first would lose the device. A slot filled by the scripting calls has no sdl and keeps
// id -1.
struct Pad {
  bool connected = false;
  XINPUT_GAMEPAD state{};
  SDL_GameController* sdl = nullptr;
  SDL_JoystickID id = -1;
  XINPUT_VIBRATION motors{};
  int32_t motorCalls = 0;
};

// One listed device, real or scripted. The entry stays in the list after the device goes, with
// attached false, because handles are list positions. Listed game controllers have no sdl of their
// own, since the Pad holds the open controller.
struct Joystick {
  JoystickInfo info;
  bool gameController = false;
  bool constantForce = false;
  bool attached = true;
  bool open = false;
  bool scripted = false;
  SDL_JoystickID id = -1;
  SDL_Joystick* sdl = nullptr;
  SDL_Haptic* haptic = nullptr;
  // Number of the constant force effect on the haptic device. It is -1 until the first force is
  // played, then reused for later ones.
  int hapticEffect = -1;
  int16_t raw[kAxisCount] = {};
  uint8_t hat = SDL_HAT_CENTERED;
  uint8_t buttons[16] = {};
  DIJOYSTATE2 scriptedState{};
  // Both ranges are zero until OpenJoystick sets them.
  int32_t rangeMin[kAxisCount] = {};
  int32_t rangeMax[kAxisCount] = {};
  // Scripted answers for JoystickAcquire, taken from the front. While some remain, JoystickPoll
  // reports failure.
  std::deque<AcquireResult> acquire;
  int32_t lastForce = 0;
  uint32_t lastDurationUs = 0;
};

struct State {
  Pad pads[XUSER_MAX_COUNT];
  // Grows until Stop or Reset clears it, so a handle is not reused for another device in between.
  // A reconnected device gets a new entry and a new handle.
  std::vector<std::unique_ptr<Joystick>> joysticks;  // handle = index + 1
  bool keyDown[256] = {};
  // Latched by a key press and cleared when GetAsyncKeyState reads it, so a tap that ends between
  // two reads is still seen.
  bool keyPressed[256] = {};
  // lX, lY and lZ add up movement since the last ReadMouse, while the buttons hold their present
  // state.
  DIMOUSESTATE2 mouse{};
  HWND cursorWindow = nullptr;
  POINT cursor{};
  HWND foreground = nullptr;
  // Window whose client size comes from scriptedSize instead of the window layer.
  HWND scriptedWindow = nullptr;
  int32_t scriptedSize[2] = {};
  Counters counters;
  bool started = false;
  HWND notifyWindow = nullptr;
};

// Guards gState and the SDL device handles in it. The helpers in this namespace don't take it
// themselves, so their callers must hold it. It is recursive, so a call that comes back in on the
// same thread does not block on itself.
std::recursive_mutex gLock;
State gState;

constexpr int kWheelDelta = 120;
constexpr int kControllerAxisCount = 6;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of 16 bytes, the first three
// fields little-endian as the system writes them.
std::string GuidText(const uint8_t b[16]) {
  // The text is 38 characters plus the terminator, so 40 bytes hold it.
  char s[40];
  std::snprintf(s, sizeof s, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3], b[2], b[1],
                b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return s;
}

// The ids are stored low byte first and GuidText turns them round again. Vendor 0x1234 and product
// 0xABCD give "{ABCD1234-0000-0000-0000-504944564944}", where the last group is the ASCII codes of
// "PIDVID".
std::string ProductGuid(uint16_t vendor, uint16_t product) {
  // PPPPVVVV-0000-0000-0000-"PIDVID"
  const uint8_t b[16] = {static_cast<uint8_t>(vendor),
                         static_cast<uint8_t>(vendor >> 8),
                         static_cast<uint8_t>(product),
                         static_cast<uint8_t>(product >> 8),
                         0,
                         0,
                         0,
                         0,
                         0,
                         0,
                         'P',
                         'I',
                         'D',
                         'V',
                         'I',
                         'D'};
  return GuidText(b);
}

// The same device gives the same text on every reconnect: SDL's GUID mixed
// with the serial number or, without one, the device path.
std::string InstanceGuid(int deviceIndex, SDL_Joystick* joystick) {
  SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
  const char* serial = joystick ? SDL_JoystickGetSerial(joystick) : nullptr;
  const char* path = SDL_JoystickPathForIndex(deviceIndex);
  // An empty serial counts as none. Two devices of one model can share SDL's GUID, so this key is
  // what tells them apart.
  const char* key = serial && *serial ? serial : (path ? path : "");
  uint64_t h = 1469598103934665603ull;
  for (const char* p = key; *p; ++p) h = (h ^ static_cast<uint8_t>(*p)) * 1099511628211ull;
  uint8_t b[16];
  std::memcpy(b, guid.data, 16);
  // The hash changes the last 8 bytes, lowest hash byte first. The first 8 bytes of SDL's GUID
  // stay as they are.
  for (int i = 0; i < 8; ++i) b[8 + i] ^= static_cast<uint8_t>(h >> (8 * i));
  return GuidText(b);
}

// SDL counts a stick's Y downwards and XInput upwards. Negating -32768 gives 32768, which an
// int16_t can't hold, so that value becomes 32767.
int16_t InvertY(int16_t v) { return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-v); }
// Maps 0..32767 to 0..255, rounding down: 16384 * 255 / 32767 gives 127, and 32767 gives 255.
// Negative values count as released.
uint8_t TriggerByte(int16_t v) { return v <= 0 ? 0 : static_cast<uint8_t>(v * 255 / 32767); }

// Buttons with no XInput counterpart give 0, which changes nothing when the caller sets or clears
// the bit.
uint16_t ButtonBit(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return XINPUT_GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B: return XINPUT_GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_X: return XINPUT_GAMEPAD_X;
    case SDL_CONTROLLER_BUTTON_Y: return XINPUT_GAMEPAD_Y;
    case SDL_CONTROLLER_BUTTON_BACK: return XINPUT_GAMEPAD_BACK;
    case SDL_CONTROLLER_BUTTON_START: return XINPUT_GAMEPAD_START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return XINPUT_GAMEPAD_LEFT_THUMB;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return XINPUT_GAMEPAD_RIGHT_THUMB;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return XINPUT_GAMEPAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return XINPUT_GAMEPAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return XINPUT_GAMEPAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return XINPUT_GAMEPAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return XINPUT_GAMEPAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return XINPUT_GAMEPAD_DPAD_RIGHT;
    default: return 0;
  }
}

void SetControllerAxis(XINPUT_GAMEPAD& g, int axis, int16_t v) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: g.sThumbLX = v; break;
    case SDL_CONTROLLER_AXIS_LEFTY: g.sThumbLY = InvertY(v); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: g.sThumbRX = v; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: g.sThumbRY = InvertY(v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: g.bLeftTrigger = TriggerByte(v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: g.bRightTrigger = TriggerByte(v); break;
    default: break;
  }
}

// The caller holds gLock, and the pointer is good while it is held. Null means the device has no
// slot, and the event handlers then drop the event.
Pad* PadById(SDL_JoystickID id) {
  for (Pad& p : gState.pads)
    if (p.connected && p.id == id) return &p;
  return nullptr;
}

// Skips scripted entries, which all keep id -1, and detached ones, whose old id must not match
// again. Listed game controllers are found too.
Joystick* JoystickById(SDL_JoystickID id) {
  for (auto& j : gState.joysticks)
    if (j->attached && !j->scripted && j->id == id) return j.get();
  return nullptr;
}

// A joystick read through the joystick calls (not a listed controller).
Joystick* ReadableById(SDL_JoystickID id) {
  // SDL sends plain joystick events for game controllers as well. Filtering them here keeps raw,
  // hat and buttons of their entries untouched.
  Joystick* j = JoystickById(id);
  return j && !j->gameController ? j : nullptr;
}

// Handle 1 is the first entry, and 0 or a negative number is no handle. A closed or removed device
// has open false, so its old handle gives null and the joystick calls fail.
Joystick* ByHandle(int32_t handle) {
  if (handle <= 0 || static_cast<size_t>(handle) > gState.joysticks.size()) return nullptr;
  Joystick* j = gState.joysticks[static_cast<size_t>(handle - 1)].get();
  return j->open ? j : nullptr;
}

Joystick* AttachedByInstance(const std::string& instanceGuid) {
  for (auto& j : gState.joysticks)
    if (j->attached && j->info.instanceGuid == instanceGuid) return j.get();
  return nullptr;
}

void OpenController(int deviceIndex) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A device can be announced twice, once by the loop in Start and again by SDL's own added event.
  // The second time ends here.
  if (PadById(id)) return;
  Pad* slot = nullptr;
  for (Pad& p : gState.pads)
    if (!p.connected) {
      slot = &p;
      break;
    }
  // With all slots taken the controller is neither opened nor listed.
  if (!slot) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  // DirectInput lists game controllers too; the input manager leaves them
  // to the XInput side.
  auto listed = std::make_unique<Joystick>();
  listed->id = id;
  // sdl stays null in this entry. The controller belongs to the Pad, and CloseJoystickDevice then
  // has nothing to close twice.
  listed->gameController = true;
  listed->info.instanceGuid = InstanceGuid(deviceIndex, SDL_GameControllerGetJoystick(c));
  listed->info.productGuid =
      ProductGuid(SDL_JoystickGetDeviceVendor(deviceIndex), SDL_JoystickGetDeviceProduct(deviceIndex));
  const char* name = SDL_GameControllerName(c);
  listed->info.name = name ? name : "";
  gState.joysticks.push_back(std::move(listed));
  *slot = Pad{};
  slot->connected = true;
  slot->sdl = c;
  slot->id = id;
  // SDL events report changes, so buttons and sticks already held at connection are read once
  // here. Without this a held button would stay unseen until its next change.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b))) slot->state.wButtons |= ButtonBit(b);
  for (int a = 0; a < kControllerAxisCount; ++a)
    SetControllerAxis(slot->state, a, SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a)));
  ++gState.counters.controllersSeen;
}

void OpenJoystickDevice(int deviceIndex) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // Ignores a second announcement of a device that is already open, as OpenController does.
  if (JoystickById(id)) return;
  SDL_Joystick* sdl = SDL_JoystickOpen(deviceIndex);
  if (!sdl) return;
  auto j = std::make_unique<Joystick>();
  j->id = id;
  j->sdl = sdl;
  j->info.instanceGuid = InstanceGuid(deviceIndex, sdl);
  j->info.productGuid =
      ProductGuid(SDL_JoystickGetDeviceVendor(deviceIndex), SDL_JoystickGetDeviceProduct(deviceIndex));
  const char* name = SDL_JoystickName(sdl);
  j->info.name = name ? name : "";
  // SDL_JoystickIsHaptic returns -1 on error, so the result is compared with 1 and not just tested
  // for non-zero.
  if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_JoystickIsHaptic(sdl) == 1) {
    j->haptic = SDL_HapticOpenFromJoystick(sdl);
    if (j->haptic && (SDL_HapticQuery(j->haptic) & SDL_HAPTIC_CONSTANT)) j->constantForce = true;
  }
  j->info.forceFeedback = j->constantForce;
  // Takes the present position as the starting state, since later updates arrive as changes. Axes
  // the device lacks stay 0, and axes beyond kAxisCount are left out.
  for (int a = 0; a < kAxisCount && a < SDL_JoystickNumAxes(sdl); ++a) j->raw[a] = SDL_JoystickGetAxis(sdl, a);
  if (SDL_JoystickNumHats(sdl) > 0) j->hat = SDL_JoystickGetHat(sdl, 0);
  for (int b = 0; b < 16 && b < SDL_JoystickNumButtons(sdl); ++b) j->buttons[b] = SDL_JoystickGetButton(sdl, b);
  gState.joysticks.push_back(std::move(j));
  ++gState.counters.joysticksSeen;
}

void OpenDevice(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex)) {
    OpenController(deviceIndex);
  } else {
    OpenJoystickDevice(deviceIndex);
  }
}

void CloseJoystickDevice(Joystick& j) {
  // The haptic device was opened from the joystick, so it is closed before it. Clearing both
  // pointers makes a second call harmless, as when Stop meets an entry that was already removed.
  if (j.haptic) SDL_HapticClose(j.haptic);
  if (j.sdl) SDL_JoystickClose(j.sdl);
  j.haptic = nullptr;
  j.sdl = nullptr;
  j.attached = false;
  // Ends the caller's handle as well, because ByHandle accepts open entries alone.
  j.open = false;
}

void ClosePad(Pad& p) {
  if (p.sdl) SDL_GameControllerClose(p.sdl);
  p = Pad{};
}

// A game controller has both a slot and a list entry, so both are looked up by the same id. An
// unknown id does nothing.
void RemoveDevice(SDL_JoystickID id) {
  if (Pad* p = PadById(id)) ClosePad(*p);
  if (Joystick* j = JoystickById(id)) CloseJoystickDevice(*j);
}

// DirectInput's angle is in hundredths of a degree, clockwise from up: right and down together
// give 13500, or 135 degrees. A centred hat gives 0xFFFFFFFF.
uint32_t HatAngle(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

int32_t ScaleAxis(int16_t raw, int32_t min, int32_t max) {
  // 64 bits are needed, because a full-range span times 65535 overflows 32 bits. Raw -32768 gives
  // min and 32767 gives max. With the default range -32767..32767 a resting 0 gives -32767 + 32768
  // * 65534 / 65535, which rounds down to exactly 0.
  const int64_t span = static_cast<int64_t>(max) - min;
  return static_cast<int32_t>(min + (static_cast<int64_t>(raw) + 32768) * span / 65535);
}

// SDL numbers the middle button before the right one, while DirectInput puts right at 1 and middle
// at 2. Unknown buttons give -1, which the caller skips.
int MouseButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

void SetKeyLocked(int32_t vk, bool down) {
  // Key 0 is what HandleSdlEvent passes when a scan code has no virtual key, so it must be dropped
  // here.
  if (vk <= 0 || vk > 255) return;
  gState.keyDown[vk] = down;
  // A release leaves the latch set, so that a short tap is still reported by the next
  // GetAsyncKeyState.
  if (down) gState.keyPressed[vk] = true;
}

// Atomic because SetScanCodeConverter stores it without gLock. While it is null, key events have
// no effect.
std::atomic<ScanCodeToVirtualKeyFn> gConvert{nullptr};

// The message carries the address of this object and may be handled long after it was posted, so
// the object must live as long as the program. It is just the header, with no device name behind
// it.
constexpr DEV_BROADCAST_HDR kInterfaceHeader{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};

void NotifyWindow(uint64_t event) {
  if (gState.notifyWindow)
    platform::window::PostMessageA(gState.notifyWindow, platform::window::WM_DEVICECHANGE, event,
                                   reinterpret_cast<platform::window::LPARAM>(&kInterfaceHeader));
}

void Observer(const void* e) { HandleSdlEvent(e); }

// WaitForSentEvents's markers: an SDL user event type of our own, and the
// numbers of the markers sent and taken.
constexpr int kMarkerWaitSliceMs = 10;
constexpr int kMarkerWaitLimitMs = 5000;
std::atomic<uint32_t> gMarkerType{0};
std::mutex gMarkerLock;
std::condition_variable gMarkerTaken;
// Both counts are guarded by gMarkerLock, not gLock.
int32_t gMarkersSent = 0;
int32_t gMarkersTaken = 0;

void NoteMarker(int32_t code) {
  {
    std::lock_guard<std::mutex> g(gMarkerLock);
    // The count never goes back, so a waiter is released by its own marker or by one with a higher
    // number.
    if (code > gMarkersTaken) gMarkersTaken = code;
  }
  gMarkerTaken.notify_all();
}

}  // namespace

// --- XInput ---

uint32_t XInputGetState(uint32_t user, XINPUT_STATE* state) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  // The range check must come first, since user indexes pads.
  if (user >= XUSER_MAX_COUNT || !state || !gState.pads[user].connected) return ERROR_DEVICE_NOT_CONNECTED;
  state->Gamepad = gState.pads[user].state;
  return 0;
}

uint32_t XInputSetState(uint32_t user, const XINPUT_VIBRATION* vibration) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (user >= XUSER_MAX_COUNT || !vibration || !gState.pads[user].connected) return ERROR_DEVICE_NOT_CONNECTED;
  Pad& p = gState.pads[user];
  // Kept even when there is no SDL device, so the scripting calls can read back the motors and the
  // number of settings.
  p.motors = *vibration;
  ++p.motorCalls;
  // XInput motors run until the next setting; SDL asks for a duration.
  if (p.sdl) SDL_GameControllerRumble(p.sdl, vibration->wLeftMotorSpeed, vibration->wRightMotorSpeed, 10000);
  return 0;
}

// --- Joysticks ---

std::vector<JoystickInfo> EnumJoysticks(bool forceFeedbackOnly) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  std::vector<JoystickInfo> out;
  for (auto& j : gState.joysticks) {
    if (!j->attached) continue;
    if (forceFeedbackOnly && !j->constantForce) continue;
    out.push_back(j->info);
  }
  return out;
}

bool IsXInputDevice(const std::string& productGuid) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  for (auto& j : gState.joysticks)
    if (j->attached && j->info.productGuid == productGuid) return j->gameController;
  return false;
}

bool IsJoystickAttached(const std::string& instanceGuid) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  return AttachedByInstance(instanceGuid) != nullptr;
}

int32_t OpenJoystick(const std::string& instanceGuid) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  for (size_t i = 0; i < gState.joysticks.size(); ++i) {
    Joystick& j = *gState.joysticks[i];
    if (!j.attached || j.info.instanceGuid != instanceGuid) continue;
    j.open = true;
    // Opening resets the ranges, also for a device that is already open. Both openings then share
    // one handle, and one CloseJoystick ends it for both.
    for (int a = 0; a < kAxisCount; ++a) {
      j.rangeMin[a] = -32767;
      j.rangeMax[a] = 32767;
    }
    return static_cast<int32_t>(i + 1);
  }
  return 0;
}

void CloseJoystick(int32_t handle) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  // The SDL device stays open and its events are still recorded, so opening it again gives the
  // same handle and the current state.
  if (Joystick* j = ByHandle(handle)) j->open = false;
}

bool JoystickIsAttached(int32_t handle) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  return j && j->attached;
}

int32_t JoystickAxisCount(int32_t handle) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  if (!j) return 0;
  // Scripted joysticks and listed controllers have no SDL joystick to ask, so they report the full
  // count.
  if (!j->sdl) return kAxisCount;
  const int n = SDL_JoystickNumAxes(j->sdl);
  return n < kAxisCount ? n : kAxisCount;
}

bool JoystickSetAxisRange(int32_t handle, int32_t axis, int32_t min, int32_t max) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  // Requiring min below max keeps the span in ScaleAxis positive.
  if (!j || !j->attached || axis < 0 || axis >= kAxisCount || min >= max) return false;
  j->rangeMin[axis] = min;
  j->rangeMax[axis] = max;
  return true;
}

bool JoystickPoll(int32_t handle) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  // Fails while scripted acquire results wait, so the caller has to work through JoystickAcquire
  // first.
  return j && j->attached && j->acquire.empty();
}

AcquireResult JoystickAcquire(int32_t handle) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  if (!j || !j->attached) return AcquireResult::kInputLost;
  if (j->acquire.empty()) return AcquireResult::kOk;
  // With two results queued, the first two calls return them in order and the third returns kOk.
  AcquireResult r = j->acquire.front();
  j->acquire.pop_front();
  return r;
}

bool JoystickGetState(int32_t handle, DIJOYSTATE2* state) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  if (!j || !j->attached || !state) return false;
  // A scripted state is returned as it was set. The axis ranges are not applied to it.
  if (j->scripted) {
    *state = j->scriptedState;
    return true;
  }
  *state = DIJOYSTATE2{};
  int32_t* axes[kAxisCount] = {&state->lX, &state->lY, &state->lZ, &state->lRx, &state->lRy, &state->lRz};
  for (int a = 0; a < kAxisCount; ++a) *axes[a] = ScaleAxis(j->raw[a], j->rangeMin[a], j->rangeMax[a]);
  // Unused hats must read as centred. Left at 0 they would mean pushed up.
  for (uint32_t& pov : state->rgdwPOV) pov = 0xFFFFFFFFu;
  state->rgdwPOV[0] = HatAngle(j->hat);
  for (int b = 0; b < 16; ++b) state->rgbButtons[b] = j->buttons[b] ? 0x80 : 0;
  return true;
}

bool JoystickHasConstantForce(int32_t handle) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  return j && j->constantForce;
}

bool JoystickPlayConstantForce(int32_t handle, int32_t magnitude, uint32_t durationUs) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  Joystick* j = ByHandle(handle);
  if (!j || !j->attached || !j->constantForce) return false;
  // Recorded before the haptic check, so a scripted joystick, which has no haptic device, still
  // shows the force through GetLastForce.
  j->lastForce = magnitude;
  j->lastDurationUs = durationUs;
  if (!j->haptic) return true;
  SDL_HapticEffect effect{};
  effect.type = SDL_HAPTIC_CONSTANT;
  effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
  effect.constant.direction.dir[0] = 1;
  // Rounds microseconds up to whole milliseconds: 1500 gives 2. A duration of 0 is raised to 1.
  const uint32_t ms = (durationUs + 999) / 1000;
  effect.constant.length = static_cast<Uint32>(ms ? ms : 1);
  // Scales -10000..10000 to SDL's range, with the sign choosing the side along the X axis: 10000
  // gives 32767 and -5000 gives -16383. Magnitudes outside that range don't fit the 16-bit level.
  effect.constant.level = static_cast<Sint16>(magnitude * 32767 / 10000);
  // The effect is created once and then updated in place, so repeated forces don't use up the
  // device's effect slots.
  if (j->hapticEffect < 0) {
    j->hapticEffect = SDL_HapticNewEffect(j->haptic, &effect);
  } else if (SDL_HapticUpdateEffect(j->haptic, j->hapticEffect, &effect) != 0) {
    return false;
  }
  // If creating the effect failed, hapticEffect is still negative and the next call tries again.
  return j->hapticEffect >= 0 && SDL_HapticRunEffect(j->haptic, j->hapticEffect, 1) == 0;
}

// --- Keyboard ---

int16_t GetAsyncKeyState(int32_t vk) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (vk <= 0 || vk > 255) return 0;
  // Bit 15 says the key is down now, bit 0 that it was pressed since the last read. Reading clears
  // bit 0, so two readers of one key take presses from each other.
  auto query = [](int32_t k) {
    int16_t s = static_cast<int16_t>((gState.keyDown[k] ? 0x8000 : 0) | (gState.keyPressed[k] ? 1 : 0));
    gState.keyPressed[k] = false;
    return s;
  };
  // The generic Shift, Control and Alt keys answer for both sides.
  if (vk >= 16 && vk <= 18) {
    // Left and right keys lie in pairs from 160: Shift 16 gives 160 and 161, Control 17 gives 162
    // and 163, Alt 18 gives 164 and 165. The pressed bit comes from the generic key alone.
    const int32_t left = 160 + 2 * (vk - 16);
    const bool down = gState.keyDown[vk] || gState.keyDown[left] || gState.keyDown[left + 1];
    const int16_t own = query(vk);
    return static_cast<int16_t>((down ? 0x8000 : 0) | (own & 1));
  }
  return query(vk);
}

// --- Mouse ---

bool ReadMouse(DIMOUSESTATE2* state) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (!state) return false;
  *state = gState.mouse;
  // Movement is handed out once, so a second read without new events gives 0. Buttons are kept,
  // because they are states and not amounts.
  gState.mouse.lX = gState.mouse.lY = gState.mouse.lZ = 0;
  return true;
}

bool GetCursorClientPos(HWND window, POINT* point) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (!point) return false;
  if (window && gState.cursorWindow == window) {
    *point = gState.cursor;
  } else {
    *point = POINT{-1, -1};  // over another window
  }
  return true;
}

bool GetClientSize(HWND window, int32_t* width, int32_t* height) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (!window) return false;
  // Checked before the window layer, so a scripted window needs no real one behind it. On failure
  // width and height are left as they were.
  if (window == gState.scriptedWindow) {
    *width = gState.scriptedSize[0];
    *height = gState.scriptedSize[1];
    return true;
  }
  RECT r{};
  if (!platform::window::GetClientRect(window, &r)) return false;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return true;
}

void ShowCursor(bool show) {
  {
    std::lock_guard<std::recursive_mutex> g(gLock);
    // The lock covers the counters alone and is released before the window layer is called.
    ++(show ? gState.counters.cursorShowCalls : gState.counters.cursorHideCalls);
  }
  platform::window::ShowCursor(show);
}

void ClipCursorToRect(HWND window, const RECT* rect) {
  // A window with SDL id 0 leaves the cursor's clipping unchanged.
  if (platform::window::GetWindowSdlId(window) != 0) platform::window::ClipCursor(rect);
}

void RegisterDeviceNotification(HWND window) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  gState.notifyWindow = window;
}

void SetScanCodeConverter(ScanCodeToVirtualKeyFn convert) { gConvert.store(convert); }

HWND GetForegroundWindow() {
  std::lock_guard<std::recursive_mutex> g(gLock);
  return gState.foreground;
}

// --- Start-up and events ---

void Start() {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (gState.started) return;
  // The input manager decides by the window's focus whether the game reads
  // input; SDL would otherwise drop presses while no window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Started separately, so that a failure here does not keep the joysticks from starting.
  SDL_InitSubSystem(SDL_INIT_HAPTIC);  // optional: without it no force feedback
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenDevice(i);
  }
  // The window may have gained the focus before events were observed, and that event won't come
  // again, so the current focus is asked for once.
  if (SDL_Window* focus = SDL_GetKeyboardFocus())
    gState.foreground = platform::window::FindWindowBySdlId(SDL_GetWindowID(focus));
  gState.started = true;
  platform::window::SetSdlEventObserver(Observer);
}

void Stop() {
  // Events are cut off first, so that a late added event doesn't reopen a device during the
  // teardown.
  platform::window::SetSdlEventObserver(nullptr);
  std::lock_guard<std::recursive_mutex> g(gLock);
  for (Pad& p : gState.pads) ClosePad(p);
  for (auto& j : gState.joysticks) CloseJoystickDevice(*j);
  // All handles end here, and numbering starts again from 1.
  gState.joysticks.clear();
  if (gState.started) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    if (SDL_WasInit(SDL_INIT_HAPTIC)) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  gState.started = false;
}

void HandleSdlEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  std::lock_guard<std::recursive_mutex> g(gLock);
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
      // In an added event which is a device index, but in a removed event it is the instance id.
      // The two must not be mixed up, hence OpenDevice by index and RemoveDevice by id.
      OpenDevice(e.jdevice.which);
      NotifyWindow(DBT_DEVICEARRIVAL);
      break;
    case SDL_JOYDEVICEREMOVED:
      RemoveDevice(e.jdevice.which);
      NotifyWindow(DBT_DEVICEREMOVECOMPLETE);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* p = PadById(e.cbutton.which)) {
        const uint16_t bit = ButtonBit(e.cbutton.button);
        if (e.cbutton.state == SDL_PRESSED) {
          p->state.wButtons |= bit;
        } else {
          p->state.wButtons &= static_cast<uint16_t>(~bit);
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* p = PadById(e.caxis.which)) SetControllerAxis(p->state, e.caxis.axis, e.caxis.value);
      break;
    case SDL_JOYAXISMOTION:
      if (Joystick* j = ReadableById(e.jaxis.which); j && e.jaxis.axis < kAxisCount)
        j->raw[e.jaxis.axis] = e.jaxis.value;
      break;
    case SDL_JOYHATMOTION:
      if (Joystick* j = ReadableById(e.jhat.which); j && e.jhat.hat == 0) j->hat = e.jhat.value;
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (Joystick* j = ReadableById(e.jbutton.which); j && e.jbutton.button < 16)
        j->buttons[e.jbutton.button] = e.jbutton.state == SDL_PRESSED;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int32_t scan = ScanCodeOfSdlScancode(e.key.keysym.scancode);
      const ScanCodeToVirtualKeyFn convert = gConvert.load();
      const int32_t vk = scan && convert ? convert(scan) : 0;
      SetKeyLocked(vk, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      // Adds up between reads: steps of 3 and 4 give 7 at the next ReadMouse.
      gState.mouse.lX += e.motion.xrel;
      gState.mouse.lY += e.motion.yrel;
      gState.cursorWindow = platform::window::FindWindowBySdlId(e.motion.windowID);
      gState.cursor = POINT{e.motion.x, e.motion.y};
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign, so it is turned back. One notch up then gives
      // +120 either way.
      const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      gState.mouse.lZ += y * kWheelDelta;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = MouseButtonIndex(e.button.button);
      if (b >= 0) gState.mouse.rgbButtons[b] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
      gState.cursorWindow = platform::window::FindWindowBySdlId(e.button.windowID);
      gState.cursor = POINT{e.button.x, e.button.y};
      break;
    }
    case SDL_WINDOWEVENT:
      // When focus moves between two windows, the gain of the new one may arrive before the loss
      // of the old one. A loss therefore clears foreground just when it names the window recorded
      // there.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        gState.foreground = platform::window::FindWindowBySdlId(e.window.windowID);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
                 gState.foreground == platform::window::FindWindowBySdlId(e.window.windowID)) {
        gState.foreground = nullptr;
      }
      break;
    default:
      // gMarkerType is 0 until WaitForSentEvents registers it, so type 0 must not match.
      // NoteMarker takes gMarkerLock while gLock is held here, so code holding gMarkerLock must
      // not wait for gLock.
      if (e.type != 0 && e.type == gMarkerType.load()) NoteMarker(e.user.code);
      break;
  }
}

// Pushes a numbered marker into SDL's queue and waits until HandleSdlEvent takes it, by which time
// events queued earlier have been handled. Don't call it on the thread that handles the events or
// while holding gLock, because the marker could then not be taken.
bool WaitForSentEvents(bool (*stop)()) {
  // Registered once, on the first call, and the result is kept. If SDL has no event number left,
  // this and later calls return false.
  static const uint32_t type = [] {
    const uint32_t t = SDL_RegisterEvents(1);
    if (t != static_cast<uint32_t>(-1)) gMarkerType.store(t);
    return t;
  }();
  if (type == static_cast<uint32_t>(-1)) return false;
  SDL_Event marker{};
  marker.type = type;
  {
    std::lock_guard<std::mutex> g(gMarkerLock);
    marker.user.code = ++gMarkersSent;
  }
  // Pushed without gMarkerLock, so the marker can be noted at once. If the push fails, its number
  // is simply passed over, since the next marker has a higher one.
  if (SDL_PushEvent(&marker) != 1) return false;
  std::unique_lock<std::mutex> lock(gMarkerLock);
  // Each wake counts as a full 10 ms slice even if it came early, so the limit is 500 wakes and
  // not an exact 5 seconds.
  for (int waited = 0; gMarkersTaken < marker.user.code; waited += kMarkerWaitSliceMs) {
    // stop is called with gMarkerLock held, so it must not wait for gLock or for another marker.
    if ((stop && stop()) || waited >= kMarkerWaitLimitMs) return false;
    gMarkerTaken.wait_for(lock, std::chrono::milliseconds(kMarkerWaitSliceMs));
  }
  return true;
}

Counters GetCounters() {
  std::lock_guard<std::recursive_mutex> g(gLock);
  return gState.counters;
}

}  // namespace platform::input

namespace platform::input::testing {

void Reset() {
  std::lock_guard<std::recursive_mutex> g(gLock);
  // The SDL devices are closed before gState is overwritten, since destroying a State does not
  // close them.
  for (Pad& p : gState.pads) ClosePad(p);
  for (auto& j : gState.joysticks) CloseJoystickDevice(*j);
  // SDL's subsystems keep running through a reset, so started must survive for Start to stay a
  // no-op and Stop to shut them down.
  const bool started = gState.started;
  gState = State{};
  gState.started = started;
}

void SetPad(uint32_t user, bool connected, const XINPUT_GAMEPAD& pad) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (user >= XUSER_MAX_COUNT) return;
  gState.pads[user].connected = connected;
  gState.pads[user].state = pad;
}

XINPUT_VIBRATION GetMotors(uint32_t user) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  return user < XUSER_MAX_COUNT ? gState.pads[user].motors : XINPUT_VIBRATION{};
}

int32_t GetMotorCalls(uint32_t user) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  return user < XUSER_MAX_COUNT ? gState.pads[user].motorCalls : 0;
}

void SetKey(int32_t vk, bool down) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  SetKeyLocked(vk, down);
}

void TapKey(int32_t vk) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (vk <= 0 || vk > 255) return;
  // Sets the latch without the down state, like a press and release between two reads: the next
  // GetAsyncKeyState gives 1, the one after it 0.
  gState.keyPressed[vk] = true;
}

void MoveMouse(int32_t dx, int32_t dy) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  gState.mouse.lX += dx;
  gState.mouse.lY += dy;
}

void TurnWheel(int32_t notches) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  gState.mouse.lZ += notches * kWheelDelta;
}

void SetMouseButton(int32_t button, bool down) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (button >= 0 && button < 8) gState.mouse.rgbButtons[button] = down ? 0x80 : 0;
}

void SetForegroundWindow(HWND window, int32_t width, int32_t height) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  gState.foreground = window;
  gState.scriptedWindow = window;
  gState.scriptedSize[0] = width;
  gState.scriptedSize[1] = height;
  // The cursor moves to this window too, so GetCursorClientPos answers for it with the position
  // from SetCursor.
  gState.cursorWindow = window;
}

void SetCursor(int32_t x, int32_t y) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  gState.cursor = POINT{x, y};
}

int32_t AttachJoystick(const JoystickInfo& info, bool gameController, bool constantForce) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  auto j = std::make_unique<Joystick>();
  j->info = info;
  j->info.forceFeedback = constantForce;
  j->gameController = gameController;
  j->constantForce = constantForce;
  j->scripted = true;
  // Hats start centred, because a zeroed state would read as all hats pushed up.
  for (uint32_t& pov : j->scriptedState.rgdwPOV) pov = 0xFFFFFFFFu;
  gState.joysticks.push_back(std::move(j));
  // Returns the list index for the other scripting calls. The handle from OpenJoystick is this
  // index plus 1.
  return static_cast<int32_t>(gState.joysticks.size() - 1);
}

void DetachJoystick(int32_t index) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (index >= 0 && static_cast<size_t>(index) < gState.joysticks.size())
    CloseJoystickDevice(*gState.joysticks[static_cast<size_t>(index)]);
}

void SetJoystickState(int32_t index, const DIJOYSTATE2& state) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (index >= 0 && static_cast<size_t>(index) < gState.joysticks.size())
    gState.joysticks[static_cast<size_t>(index)]->scriptedState = state;
}

void QueueAcquireResults(int32_t index, std::vector<AcquireResult> results) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  // Replaces results still waiting instead of adding to them. An empty list makes polling succeed
  // again.
  if (index >= 0 && static_cast<size_t>(index) < gState.joysticks.size())
    gState.joysticks[static_cast<size_t>(index)]->acquire.assign(results.begin(), results.end());
}

int32_t GetAxisRangeMin(int32_t index, int32_t axis) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  if (index < 0 || static_cast<size_t>(index) >= gState.joysticks.size() || axis < 0 || axis >= kAxisCount) return 0;
  return gState.joysticks[static_cast<size_t>(index)]->rangeMin[axis];
}

int32_t GetLastForce(int32_t index, uint32_t* durationUs) {
  std::lock_guard<std::recursive_mutex> g(gLock);
  // For a bad index durationUs is not written.
  if (index < 0 || static_cast<size_t>(index) >= gState.joysticks.size()) return 0;
  const Joystick& j = *gState.joysticks[static_cast<size_t>(index)];
  if (durationUs) *durationUs = j.lastDurationUs;
  return j.lastForce;
}

}  // namespace platform::input::testing
