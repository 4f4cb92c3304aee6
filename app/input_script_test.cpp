// The input script through the real input path, headless (SDL's dummy video
// driver): a main thread runs the window's message loop as the game does,
// a work thread plays the script frame by frame before the input layer's
// update, and each frame's pad record, active device and raw pad codes are
// compared with what the script asked for in that frame.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "input/input.h"
#include "platform/input/script/script_player.h"
#include "platform/window/window.h"

namespace {

using namespace platform::window;
namespace is = platform::input_script;

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    for (int i = 0; i < 2; ++i)
      if (DeviceChangeCallback cb = GetDeviceChangeCallback(i)) cb(wParam, lParam);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct FrameRecord {
  uint32_t frame = 0;
  size_t events = 0;
  bool delivered = false;
  PadState pad{};
  int32_t activeKind = 0;
  int32_t leftTrigger = 0, rightTrigger = 0;  // the XInput pad's codes 14 and 15
};

bool NeverStop() { return false; }

TEST(InputScript, ScriptedPressesReachTheInputLayerInTheirFrames) {
  base::Result<is::InputScript> script = is::ParseInputScript(
      "1 press a\n"
      "3 release a\n"
      "6 hold 2 key W\n"
      "9 press leftx -1\n"
      "11 release leftx\n"
      "12 hold 1 lefttrigger\n"
      "13 hold 1 righttrigger 0.5\n",
      "test");
  ASSERT_TRUE(script) << script.error().ToString();

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = "InputScriptTest";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "InputScriptTest", "input", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetInputWindow(window);
  InitInput();

  std::vector<FrameRecord> frames;
  std::string startError;
  int32_t controller = -1;
  {
    is::ScriptPlayer player(std::move(script.value()));
    // The game's work thread: the script's frame, then the input update.
    std::thread work([&] {
      if (base::Status s = player.Start(window, NeverStop); !s) {
        startError = s.error().what;
      } else {
        controller = player.ControllerId();
        for (int i = 0; i < 16; ++i) {
          FrameRecord r;
          r.events = player.Step(NeverStop, &r.delivered).size();
          r.frame = player.Frame();
          UpdateInput();
          FillPadState(-1, &r.pad);
          r.activeKind = GetInputManager()->GetActiveKind();
          const auto& codes = GetInputManager()->GetDevice(2)->States();
          r.leftTrigger = codes.Current(14).value;
          r.rightTrigger = codes.Current(15).value;
          frames.push_back(r);
        }
      }
      PostQuitMessage(0);
    });
    // The game's main thread: the message loop.
    MSG m{};
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    work.join();
  }
  ASSERT_EQ(startError, "");
  EXPECT_GE(controller, 0);
  ASSERT_EQ(frames.size(), 16u);
  // The first step is frame 0, which takes the controller in.
  EXPECT_EQ(frames[0].frame, 0u);
  EXPECT_EQ(frames[0].events, 0u);

  for (const FrameRecord& r : frames) {
    EXPECT_EQ(r.frame, uint32_t(&r - frames.data()));
    SCOPED_TRACE("frame " + std::to_string(r.frame));
    EXPECT_TRUE(r.delivered);
    const uint32_t f = r.frame;
    // A from the first frame: pressed in frame 1, held in 1 and 2, released
    // in 3.
    EXPECT_EQ((r.pad.held & input::kPadA) != 0, f == 1 || f == 2);
    EXPECT_EQ((r.pad.pressed & input::kPadA) != 0, f == 1);
    EXPECT_EQ((r.pad.released & input::kPadA) != 0, f == 3);
    // W on the keyboard for two frames: forward, and the keyboard active.
    EXPECT_EQ((r.pad.held & input::kPadLeftStickUp) != 0, f == 6 || f == 7);
    if (f == 6 || f == 7) EXPECT_EQ(r.activeKind, kInputDeviceKeyboard);
    if (f == 1 || f == 9) EXPECT_EQ(r.activeKind, kInputDeviceXInputPad);
    // The stick pushed fully left in frames 9 and 10.
    EXPECT_EQ((r.pad.held & input::kPadLeftStickLeft) != 0, f == 9 || f == 10);
    // The left trigger fully pulled in frame 12, the right one half in 13,
    // both at rest otherwise.
    EXPECT_EQ(r.leftTrigger, f == 12 ? 255 : 0);
    if (f == 13) {
      EXPECT_NEAR(r.rightTrigger, 127, 1);
    } else {
      EXPECT_EQ(r.rightTrigger, 0);
    }
    EXPECT_EQ((r.pad.held & input::kPadLeftTrigger) != 0, f == 12);
  }
  TermInput();
  DestroyWindow(window);
}

}  // namespace
