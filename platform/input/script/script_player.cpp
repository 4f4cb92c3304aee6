// The input script's player on SDL: the virtual controller and the key and
// focus events.
#include "platform/input/script/script_player.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/input/input_system.h"
#include "platform/window/window.h"

namespace platform::input_script {
namespace {

// The virtual joystick's changes become SDL events here; then waits until
// the window queue has handed everything sent so far to the input hardware
// state.
bool Deliver(StopCheck stop) {
  SDL_JoystickUpdate();
  return platform::input::WaitForSentEvents(stop);
}

void PushWindowEvent(HWND window, uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = platform::window::GetWindowSdlId(window);
  SDL_PushEvent(&e);
}

void PushKey(HWND window, int32_t scancode, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.windowID = platform::window::GetWindowSdlId(window);
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
  SDL_PushEvent(&e);
}

// The controller's mapping spreads a trigger over the joystick axis's whole
// range: the script's 0..32767 becomes -32768..32767.
int16_t RawAxis(const ScriptEvent& e) {
  const bool trigger =
      e.control.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.control.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  if (!trigger) return e.value;
  return static_cast<int16_t>(std::lround(-32768.0 + e.value / 32767.0 * 65535.0));
}

base::Error SdlError(const char* what) { return base::Error::At(std::string(what) + ": " + SDL_GetError(), 0); }

}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script, ScriptSchedule::Holds holds, ScriptSchedule::Place place)
    : schedule_(std::move(script), holds, place) {}

ScriptPlayer::~ScriptPlayer() {
  // After SDL's shutdown (at exit) the controller is gone with it.
  if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;
  if (joystick_) SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  if (controllerId_ < 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == controllerId_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
}

base::Status ScriptPlayer::Start(HWND window, StopCheck stop) {
  window_ = window;
  // The input hardware starts SDL's game controllers. (Starting them here
  // would leave SDL an error buffer on this thread that it never frees.)
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
    return base::Error::At("SDL's game controllers are not started (the input layer starts them)", 0);
  SDL_VirtualJoystickDesc desc;
  std::memset(&desc, 0, sizeof desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045E;  // an Xbox 360 pad's
  desc.product_id = 0x028E;
  desc.name = "input script controller";
  deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
  if (deviceIndex_ < 0) return SdlError("no virtual game controller");
  SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex_);
  if (!joystick) return SdlError("the virtual game controller does not open");
  joystick_ = joystick;
  controllerId_ = SDL_JoystickInstanceID(joystick);
  // Triggers rest at their lowest value.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  if (platform::input::GetForegroundWindow() != window) PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
  if (!Deliver(stop)) return base::Error::At("the window queue did not take the controller in", 0);
  return {};
}

std::span<const ScriptEvent> ScriptPlayer::Step(StopCheck stop, bool* delivered) {
  *delivered = true;
  if (!settled_) {
    settled_ = true;
    return {};
  }
  played_.clear();
  reached_ = schedule_.Step(&played_);
  auto* joystick = static_cast<SDL_Joystick*>(joystick_);
  for (const ScriptEvent& e : played_) {
    switch (e.control.kind) {
      case ControlKind::kButton:
        SDL_JoystickSetVirtualButton(joystick, e.control.code, e.value ? SDL_PRESSED : SDL_RELEASED);
        break;
      case ControlKind::kAxis: SDL_JoystickSetVirtualAxis(joystick, e.control.code, RawAxis(e)); break;
      case ControlKind::kKey: PushKey(window_, e.control.code, e.value != 0); break;
      case ControlKind::kWalk: break;  // its stick comes as axis events
    }
  }
  if (!played_.empty()) *delivered = Deliver(stop);
  return played_;
}

}  // namespace platform::input_script
