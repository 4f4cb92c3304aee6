// The per-frame input work: UpdateInput plus four FillPadState calls with
// the keyboard, the mouse and four pads (SDL virtual game controllers)
// present, against reading every button and axis of the same controllers
// and the keyboard and mouse state straight from SDL.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "input/input.h"
#include "platform/input/input_system.h"
#include "platform/window/window.h"

namespace {

platform::window::LRESULT Proc(HWND hwnd, UINT m, platform::window::WPARAM w, platform::window::LPARAM l) {
  return platform::window::DefWindowProcA(hwnd, m, w, l);
}

// Construction order matters: the window is made and handed to the input code before InitInput,
// the pads are attached next, and the event queue is drained before the controllers are opened and
// the first updates run.
struct Setup {
  std::vector<SDL_GameController*> controllers;

  Setup() {
    platform::window::WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "InputBench";
    platform::window::RegisterClassExA(&wc);
    HWND window = platform::window::CreateWindowExA(0, "InputBench", "bench", 0, 0, 0, 640, 480, nullptr, nullptr,
                                                    nullptr, nullptr);
    SetInputWindow(window);
    InitInput();
    for (int i = 0; i < 4; ++i) {
      SDL_VirtualJoystickDesc d;
      // Zeroing leaves the descriptor's optional callbacks null, so SDL has none to call for these
      // pads.
      std::memset(&d, 0, sizeof d);
      d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      d.naxes = SDL_CONTROLLER_AXIS_MAX;
      d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      d.name = "bench pad";
      SDL_JoystickAttachVirtualEx(&d);
    }
    // Queued by hand with the window's SDL id, so Pump delivers a focus gain together with the
    // events that attaching the pads raised.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    e.window.windowID = platform::window::GetWindowSdlId(window);
    SDL_PushEvent(&e);
    Pump();
    // The index here is SDL's device index, not an instance id. Any controller already plugged
    // into the machine is opened too, which adds to the raw read's work.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) controllers.push_back(SDL_GameControllerOpen(i));
    UpdateInput();
    UpdateInput();
  }
  static void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) platform::input::HandleSdlEvent(&e);
  }
};

// Built on the first call and then shared, so the four pads are attached once per process
// whichever benchmark runs first.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_UpdateInputAndFourFills(benchmark::State& state) {
  TheSetup();
  PadState pads[4] = {};
  for (auto _ : state) {
    UpdateInput();
    for (int p = 0; p < 4; ++p) benchmark::DoNotOptimize(FillPadState(p, &pads[p]));
  }
  state.counters["pads"] = static_cast<double>(GetInputManager()->CountConnectedPads() - 1);
}
BENCHMARK(BM_UpdateInputAndFourFills);

// Nothing in the loop pumps events, so the calls return state SDL already holds.
void BM_RawSdlRead(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    int sum = 0;
    for (SDL_GameController* c : s.controllers) {
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        sum += SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b));
      for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        sum += SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a));
    }
    int keys = 0;
    // The array belongs to SDL and must not be freed; keys receives its length.
    const Uint8* k = SDL_GetKeyboardState(&keys);
    for (int i = 0; i < keys; ++i) sum += k[i];
    int x = 0, y = 0;
    sum += static_cast<int>(SDL_GetMouseState(&x, &y));
    // Only the button masks enter the sum; the coordinates are overwritten and dropped.
    sum += static_cast<int>(SDL_GetRelativeMouseState(&x, &y));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RawSdlRead);

}  // namespace
