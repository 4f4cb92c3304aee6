// The input layer end to end on SDL, headless: virtual joysticks (one typed
// as a game controller, one not) and pushed keyboard and mouse events
// travel through the window queue's event pump into the devices.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "input/bindings/binding_manager.h"
#include "input/devices/direct_input_pad.h"
#include "input/input.h"
#include "input/input_manager_windows.h"
#include "platform/input/input_system.h"
#include "platform/window/window.h"

namespace {

using namespace platform::window;

// Both handlers receive every device change, arrival or removal; each one checks wParam itself and
// ignores the other's event.
LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    for (int i = 0; i < 2; ++i)
      if (DeviceChangeCallback cb = GetDeviceChangeCallback(i)) cb(wParam, lParam);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class InputOnSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "InputOnSdl";
    RegisterClassExA(&wc);
    window_ = CreateWindowExA(0, "InputOnSdl", "input", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // The window is set before InitInput, so that the manager made there can compare it with the
    // foreground window.
    SetInputWindow(window_);
    InitInput();
  }
  void TearDown() override {
    TermInput();
    DestroyWindow(window_);
  }
  // Drains the queue (the window procedure sees every message) up to the
  // focus gain that a pushed event ends it with; the focus stays ours.
  void Pump() {
    SDL_PumpEvents();  // the joysticks' own events first
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    e.window.windowID = GetWindowSdlId(window_);
    SDL_PushEvent(&e);
    MSG m{};
    // GetMessageA waits when the queue is empty, so the loop relies on the focus event pushed
    // last: it arrives as WM_ACTIVATE and ends the drain after everything queued earlier has been
    // dispatched.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
      DispatchMessageA(&m);
      if (m.message == WM_ACTIVATE) break;
    }
  }
  void Frame() {
    Pump();
    UpdateInput();
  }
  int AttachVirtual(bool controller, uint16_t vendor, uint16_t product) {
    SDL_VirtualJoystickDesc d;
    // SDL also reads the optional callbacks in this struct, so the fields not set below have to be
    // zero.
    std::memset(&d, 0, sizeof d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // The type decides the route: a game controller turns up as an XInput pad, while an unknown
    // type is left to the DirectInput slots.
    d.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = 6;
    d.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 16;
    d.nhats = controller ? 0 : 1;
    d.vendor_id = vendor;
    d.product_id = product;
    d.name = controller ? "virtual controller" : "virtual stick";
    return SDL_JoystickAttachVirtualEx(&d);
  }
  SDL_Joystick* Open(int deviceIndex) { return SDL_JoystickOpen(deviceIndex); }

  HWND window_ = nullptr;
};

TEST_F(InputOnSdl, VirtualJoysticksBecomeAnXInputPadAndADirectInputPad) {
  VInputMgr* input = GetInputManager();
  const int c = AttachVirtual(true, 0x045E, 0x028E);
  const int s = AttachVirtual(false, 0x1234, 0x5678);
  ASSERT_GE(c, 0) << SDL_GetError();
  ASSERT_GE(s, 0) << SDL_GetError();
  SDL_Joystick* controller = Open(c);
  SDL_Joystick* stick = Open(s);
  Frame();
  Frame();
  EXPECT_EQ(input->GetDevice(2)->connected, 1);  // XInput user 0
  auto* pad = dynamic_cast<VDirectInputPad*>(input->GetDevice(6));
  ASSERT_TRUE(pad->IsOpen());
  // The first group holds the product id in its high half and the vendor id in its low half:
  // 0x5678 and 0x1234 give 56781234.
  EXPECT_EQ(pad->productId, "{56781234-0000-0000-0000-504944564944}");
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
  ASSERT_EQ(pad->instanceId.size(), 38u);
  EXPECT_FALSE(dynamic_cast<VDirectInputPad*>(input->GetDevice(7))->IsOpen());  // not the controller

  // Codes through the real layer: A on the controller, hat right and
  // button 1 on the stick, Y pushed up.
  SDL_JoystickSetVirtualButton(controller, SDL_CONTROLLER_BUTTON_A, 1);
  // SDL counts up as negative and XInput as positive. Plain negation would give 32768, which does
  // not fit in 16 bits, so the value expected below is 32767.
  SDL_JoystickSetVirtualAxis(controller, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickSetVirtualAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHT);
  SDL_JoystickSetVirtualButton(stick, 1, 1);
  SDL_JoystickSetVirtualAxis(stick, 1, -32768);
  Frame();
  EXPECT_TRUE(input->GetDevice(2)->States().IsHeld(12));
  EXPECT_EQ(input->GetDevice(2)->States().Current(18).value, 32767);  // Y in XInput's sense
  // An XInput trigger is a single byte, so SDL's full 32767 arrives as 255.
  EXPECT_EQ(input->GetDevice(2)->States().Current(14).value, 255);
  EXPECT_TRUE(pad->States().IsHeld(13));
  EXPECT_TRUE(pad->States().IsHeld(17));
  EXPECT_EQ(pad->States().Current(3).value, 32767);

  // Hot-plug: detaching frees the slot, attaching again gives the same id.
  const std::string id = pad->instanceId;
  SDL_JoystickClose(stick);
  // The stick was attached after the controller, so detaching it first leaves the controller's
  // device index c valid for the later detach.
  SDL_JoystickDetachVirtual(s);
  Frame();
  Frame();
  EXPECT_FALSE(pad->IsOpen());
  const int again = AttachVirtual(false, 0x1234, 0x5678);
  ASSERT_GE(again, 0);
  Frame();
  Frame();
  ASSERT_TRUE(pad->IsOpen());
  // OpenDirectInputDevice hands the instance id to the profile loader, so a changed id would keep
  // a replugged stick from finding its own profiles.
  EXPECT_EQ(pad->instanceId, id);
  SDL_JoystickClose(controller);
  SDL_JoystickDetachVirtual(c);
  Frame();
  EXPECT_EQ(input->GetDevice(2)->connected, 0);
  // Runs from the top because detaching a joystick shifts the indices above it down. It also
  // removes the stick attached again above.
  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
    if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  EXPECT_GE(platform::input::GetCounters().joysticksSeen, 2);
}

TEST_F(InputOnSdl, KeyboardAndMouseEventsReachTheBindingsAndThePadRecord) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  e.key.windowID = GetWindowSdlId(window_);
  SDL_PushEvent(&e);
  // Pump adds its focus event behind the key event, so the key is dispatched before this frame's
  // update reads the devices.
  Frame();
  EXPECT_TRUE(GetBindingManager()->IsHeld(0, INT_MAX));
  PadState pad{};
  ASSERT_TRUE(FillPadState(-1, &pad));
  EXPECT_NE(pad.held & 0x100000u, 0u);
  // The release is only queued here. The next Frame delivers it together with the mouse click, so
  // one update sees W go up and the button go down.
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);

  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  b.button.windowID = GetWindowSdlId(window_);
  b.button.x = 20;
  b.button.y = 30;
  SDL_PushEvent(&b);
  Frame();
  EXPECT_EQ(GetInputManager()->GetActiveKind(), kInputDeviceMouse);
  EXPECT_TRUE(GetInputManager()->GetMouse()->States().IsHeld(0));
  EXPECT_FALSE(GetBindingManager()->IsHeld(0, 1));
}

TEST_F(InputOnSdl, ScancodesBecomeTheirVirtualKeys) {
  struct Case {
    SDL_Scancode scancode;
    int32_t virtualKey;
  };
  // The codes are Windows virtual keys: Shift and Alt are told apart by side, keypad Enter shares
  // 13 with the main Enter key, and digits use their character code, so '1' is 49.
  for (const Case& c : {Case{SDL_SCANCODE_LSHIFT, 160}, Case{SDL_SCANCODE_RALT, 165}, Case{SDL_SCANCODE_UP, 38},
                        Case{SDL_SCANCODE_KP_ENTER, 13}, Case{SDL_SCANCODE_F11, 122}, Case{SDL_SCANCODE_1, '1'}}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = c.scancode;
    // Handed straight to the input layer, so neither the window queue nor a frame is involved.
    platform::input::HandleSdlEvent(&e);
    // The top bit means the key is down now. The mask drops the low bit, which may report an
    // earlier press; after the release the whole value has to be 0.
    EXPECT_EQ(platform::input::GetAsyncKeyState(c.virtualKey) & 0x8000, 0x8000) << c.scancode;
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    platform::input::HandleSdlEvent(&e);
    EXPECT_EQ(platform::input::GetAsyncKeyState(c.virtualKey), 0) << c.scancode;
  }
}

}  // namespace
