/*
 * Drives the window layer from both ends: the tests push SDL events or post messages, then check
 * what GetMessageA makes of them. RecordingProc serves the one class registered for the suite; it
 * keeps each message it is given in gSeen and answers WM_DESTROY with a quit of code 7. A test
 * that destroys its window reads on to WM_QUIT before it ends, so that the quit does not cut short
 * the pumping of the next test.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/audio_endpoint.h"

namespace platform::window {
namespace {

std::vector<MSG> gSeen;
bool gPassScreenSaver = false;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before it is handled, so WM_CLOSE stands ahead of the WM_DESTROY that handling it
  // brings about.
  gSeen.push_back(MSG{hwnd, message, wParam, lParam});
  switch (message) {
    case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{320, 180}; return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off first, so 0xF142 still counts as SC_SCREENSAVE (0xF140).
      // Returning 0 refuses the screen saver; going on to DefWindowProcA allows it.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE && !gPassScreenSaver) return 0;
      break;
    case WM_DESTROY: PostQuitMessage(7); return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TestClass";
    ASSERT_NE(RegisterClassExA(&wc), 0);
  }
  void SetUp() override {
    gSeen.clear();
    gPassScreenSaver = false;
  }
  HWND Make(uint32_t style = WS_CAPTION) {
    HWND w = CreateWindowExA(0, "TestClass", "test", style, 0, 0, 640, 360, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Pumps until a message of `type` is read (or the quit); returns it.
  MSG Pump(UINT type) {
    MSG m{};
    for (int i = 0; i < 50; ++i) {
      int r = GetMessageA(&m, nullptr, 0, 0);
      // The match is returned without being dispatched, so the pump does not hand it to the
      // procedure; messages read ahead of it are delivered. A quit or a failure also ends the
      // pump, whatever type was asked for.
      if (r <= 0 || m.message == type) return m;
      DispatchMessageA(&m);
    }
    return MSG{};
  }
  void PushWindowEvent(HWND w, uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = GetWindowSdlId(w);
    e.window.event = event;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, CreationAsksForMinimumSizeAndScreenSaver) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_NE(GetLastError(), 0u);

  HWND w = Make();
  int mw = 0, mh = 0;
  ASSERT_TRUE(GetWindowMinimumSize(w, &mw, &mh));
  EXPECT_EQ(mw, 320);
  EXPECT_EQ(mh, 180);
  EXPECT_FALSE(IsScreenSaverAllowed());
  RECT r{};
  ASSERT_TRUE(GetClientRect(w, &r));
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 360);
  DestroyWindow(w);

  // The procedure is asked during creation, so the flag has to be set before Make.
  gPassScreenSaver = true;
  HWND w2 = Make(WS_POPUP);
  EXPECT_TRUE(IsScreenSaverAllowed());
  DestroyWindow(w2);
  Pump(WM_QUIT);
}

TEST_F(WindowTest, SdlEventsBecomeWindowMessages) {
  HWND w = Make();
  PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(Pump(WM_SIZE).wParam, SIZE_MINIMIZED);
  PushWindowEvent(w, SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(Pump(WM_SIZE).wParam, SIZE_RESTORED);
  PushWindowEvent(w, SDL_WINDOWEVENT_MAXIMIZED);
  EXPECT_EQ(Pump(WM_SIZE).wParam, SIZE_MAXIMIZED);

  PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
  // Pump passes over other messages for good, so these two reads also pin the order: WM_ACTIVATE
  // first, then WM_KILLFOCUS.
  EXPECT_EQ(Pump(WM_ACTIVATE).wParam, WA_INACTIVE);
  EXPECT_EQ(Pump(WM_KILLFOCUS).message, WM_KILLFOCUS);
  PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(Pump(WM_ACTIVATE).wParam, WA_ACTIVE);

  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = GetWindowSdlId(w);
  e.wheel.y = -1;
  SDL_PushEvent(&e);
  // A wheel y of -1 times WHEEL_DELTA is -120, carried in bits 16 to 31 of wParam as 0xFF88 and
  // read back with its sign.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Pump(WM_MOUSEWHEEL).wParam), -WHEEL_DELTA);

  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = GetWindowSdlId(w);
  e.motion.x = 12;
  e.motion.y = 34;
  SDL_PushEvent(&e);
  MSG move = Pump(WM_MOUSEMOVE);
  // x sits in the low 16 bits and y in the next 16: 12 and 34 pack to 0x0022000C.
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 12);
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), 34);

  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = GetWindowSdlId(w);
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&e);
  MSG key = Pump(WM_SYSKEYDOWN);
  EXPECT_EQ(key.wParam, VK_RETURN);
  EXPECT_TRUE(key.lParam & (1ll << 29));

  e = SDL_Event{};
  e.type = SDL_JOYDEVICEADDED;
  SDL_PushEvent(&e);
  EXPECT_EQ(Pump(WM_DEVICECHANGE).wParam, DBT_DEVNODES_CHANGED);
  DestroyWindow(w);
  Pump(WM_QUIT);
}

TEST_F(WindowTest, QuitEventClosesTheWindowAndTheLoopEndsWithTheExitCode) {
  HWND w = Make();
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  MSG m{};
  int r;
  while ((r = GetMessageA(&m, nullptr, 0, 0)) > 0) DispatchMessageA(&m);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);  // WM_CLOSE -> DestroyWindow -> WM_DESTROY -> PostQuitMessage(7)
  bool sawClose = false, sawDestroy = false;
  for (const MSG& s : gSeen) {
    if (s.message == WM_CLOSE) sawClose = true;
    // Becomes true only if WM_CLOSE was seen earlier, so it proves the order as well as the
    // arrival.
    if (s.message == WM_DESTROY) sawDestroy = sawClose;
  }
  EXPECT_TRUE(sawDestroy);
  EXPECT_EQ(GetWindowSdlId(w), 0u);  // gone

  // With no window left, a quit request ends the loop by itself.
  SDL_PushEvent(&e);
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0);
  // The code is 0 rather than 7 because no window procedure runs to ask for its own.
  EXPECT_EQ(m.wParam, 0u);
}

TEST_F(WindowTest, PostedMessagesArriveFromOtherThreads) {
  HWND w = Make();
  SDL_Thread* t = SDL_CreateThread(
      [](void* p) {
        PostMessageA(static_cast<HWND>(p), WM_ENTERSIZEMOVE, 0, 0);
        return 0;
      },
      "poster", w);
  EXPECT_EQ(Pump(WM_ENTERSIZEMOVE).message, WM_ENTERSIZEMOVE);
  // Joined before the window is destroyed, so the thread cannot outlive the handle it was given.
  SDL_WaitThread(t, nullptr);
  DestroyWindow(w);
  Pump(WM_QUIT);
}

class Watcher final : public IMMNotificationClient {
 public:
  HRESULT QueryInterface(const GUID&, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return ++refs; }
  // Only counts and deletes nothing, since the watcher lives on the test's stack.
  uint32_t Release() override { return --refs; }
  HRESULT OnDeviceStateChanged(const wchar_t*, uint32_t) override { return S_OK; }
  HRESULT OnDeviceAdded(const wchar_t*) override { return S_OK; }
  HRESULT OnDeviceRemoved(const wchar_t*) override { return S_OK; }
  HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, const wchar_t*) override {
    flows.push_back(flow);
    roles.push_back(role);
    return S_OK;
  }
  HRESULT OnPropertyValueChanged(const wchar_t*, const PROPERTYKEY) override { return S_OK; }
  uint32_t refs = 1;
  std::vector<EDataFlow> flows;
  std::vector<ERole> roles;
};

TEST_F(WindowTest, AudioDeviceEventsReachTheEndpointWatcher) {
  DeviceEnumerator* en = CreateDeviceEnumerator();
  ASSERT_NE(en, nullptr);
  Watcher watcher;
  ASSERT_EQ(RegisterEndpointNotificationCallback(en, &watcher), S_OK);
  HWND w = Make();
  SDL_Event e{};
  e.type = SDL_AUDIODEVICEADDED;
  e.adevice.iscapture = 0;
  SDL_PushEvent(&e);
  e.type = SDL_AUDIODEVICEREMOVED;
  e.adevice.iscapture = 1;
  SDL_PushEvent(&e);
  // The audio events are seen through the watcher, not as messages, so this focus event gives Pump
  // something to stop at.
  PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);  // read in the same batch, after them
  Pump(WM_ACTIVATE);
  // Arrival and removal alike are reported as a change of default device, once each: iscapture 0
  // as eRender, 1 as eCapture.
  ASSERT_EQ(watcher.flows.size(), 2u);
  EXPECT_EQ(watcher.flows[0], eRender);
  EXPECT_EQ(watcher.flows[1], eCapture);
  EXPECT_EQ(watcher.roles[0], eConsole);
  DestroyWindow(w);
  Pump(WM_QUIT);
}

TEST_F(WindowTest, CursorCountAndScreenMetrics) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
  RECT desk{};
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desk));
  EXPECT_EQ(desk.right, GetSystemMetrics(SM_CXSCREEN));
  // Comparing with base keeps the check independent of the count the test starts from.
  int base = ShowCursor(true);
  EXPECT_EQ(ShowCursor(false), base - 1);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW) != nullptr, true);
  EXPECT_TRUE(ImmDisableIME(static_cast<uint32_t>(-1)));
}

}  // namespace
}  // namespace platform::window
