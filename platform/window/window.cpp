/*
 * Gives Win32-style windows, messages, cursor and screen calls on top of SDL. GetMessageA is the
 * centre: it hands out queued messages, and when there are none it waits for SDL events, which
 * TranslateEvent turns into further messages. DispatchMessageA and SendMessageA then call the
 * window procedure directly on the caller's thread. gQueueLock guards the queue and the quit
 * state, while the list of windows has no lock and belongs to the thread that runs the loop. A
 * handle is valid only while it is in that list.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <signal.h>

#include <csignal>
#include <SDL_vulkan.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3d11/vk_backend.h"
#include "platform/window/audio_endpoint.h"
#include "platform/window/sdl_state.h"

// The object behind a window handle.
struct HWND__ {
  SDL_Window* sdl = nullptr;
  // SDL's events name their window by this id; FindBySdlId maps it back to the object.
  uint32_t sdlId = 0;
  platform::window::WNDPROC proc = nullptr;
  uint32_t style = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool screenSaverAllowed = false;  // set while DefWindowProcA sees SC_SCREENSAVE
};

namespace platform::window {

using WindowObject = HWND__;

namespace {

// Vulkan surfaces of windows for the Direct3D 11 layer's back end: windows
// are made Vulkan-capable when the video driver allows it.
std::vector<std::string> gVulkanExtensions;

std::vector<std::string> VulkanExtensions() { return gVulkanExtensions; }

// Declared ahead because CreateWindowExA hands it to the Direct3D layer before its definition.
bool MakeVulkanSurface(HWND w, void* instance, uint64_t* surface);

}  // namespace

struct CursorObject {
  int kind;
};

namespace {

struct ClassEntry {
  std::string name;
  WNDPROC proc;
};

constexpr uint32_t kErrorNoClass = 1407;       // the class is not registered
constexpr uint32_t kErrorCannotCreate = 1400;  // the window could not be made

std::vector<ClassEntry> gClasses;
std::vector<WindowObject*> gWindows;
// Stands for the whole screen. It is never put in gWindows, so IsLive refuses it and GetWindowRect
// has to test for it first.
WindowObject gDesktop;
// Kept per thread and written only on failure; a later success leaves the old value in place.
thread_local uint32_t tLastError = 0;

// Posted messages: any thread may post, the main thread reads.
std::mutex gQueueLock;
std::deque<MSG> gQueue;
// Kept apart from the queue so that the quit is reported only after the messages already waiting.
bool gQuitPosted = false;
int gQuitCode = 0;

const CursorObject kArrowCursor{1};
HCURSOR gCursor = &kArrowCursor;
// Windows' display counter: the cursor shows while it is 0 or more, so two hides need two shows.
int gCursorCount = 0;
bool gScreenSaverAllowed = true;
std::atomic<SdlEventObserver> gEventObserver{nullptr};

// A pointer move asked for by another thread, made by the message loop.
std::atomic<bool> gWarpPending{false};
std::atomic<float> gWarpX{0}, gWarpY{0};

// Compares the pointer without following it, so a handle whose window is already deleted can be
// tested.
bool IsLive(HWND hwnd) {
  for (WindowObject* w : gWindows)
    if (w == hwnd) return true;
  return false;
}

WindowObject* FindBySdlId(uint32_t id) {
  for (WindowObject* w : gWindows)
    if (w->sdlId == id) return w;
  return nullptr;
}

// Takes gQueueLock, which is not recursive, so it must not be called with that lock held.
void Enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> g(gQueueLock);
  gQueue.push_back(MSG{hwnd, message, wParam, lParam});
}

// Puts x in the low 16 bits and y in the high 16: (100, 50) becomes 0x00320064. A negative
// coordinate keeps its two's-complement half, -1 as 0xFFFF, so the reader must sign-extend each
// half.
LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

LPARAM PackSize(SDL_Window* w) {
  int cx = 0, cy = 0;
  SDL_GetWindowSize(w, &cx, &cy);
  return PackPoint(cx, cy);
}

void ApplyCursor() {
  bool visible = gCursorCount >= 0 && gCursor != nullptr;
  if (visible) SDL_SetCursor(SDL_GetDefaultCursor());
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void ApplyPointerWarp() {
  // The exchange claims the request, so it is carried out once and several moves between two
  // passes collapse into the last. With no window the request is dropped.
  if (!gWarpPending.exchange(false) || gWindows.empty()) return;
  SDL_Window* w = gWindows.front()->sdl;
  int cx = 0, cy = 0;
  SDL_GetWindowSize(w, &cx, &cy);
  // Scales from a 1280 by 720 layout to the window's size: x 640 in a window 1920 wide lands on
  // 960.
  SDL_WarpMouseInWindow(w, int(gWarpX.load() * float(cx) / 1280.0f), int(gWarpY.load() * float(cy) / 720.0f));
}

// Turns one SDL event into the messages the window procedure handles.
void TranslateEvent(const SDL_Event& e) {
  // The observer sees the event before it is translated, including kinds that produce no message
  // below.
  if (SdlEventObserver observer = gEventObserver.load()) observer(&e);
  switch (e.type) {
    case SDL_QUIT:
      // SIGINT, SIGTERM or the last window closing: every window is asked
      // to close, so the program shuts down in order.
      for (WindowObject* w : gWindows) Enqueue(w, WM_CLOSE, 0, 0);
      // With no window left to close, the quit request ends the loop itself.
      if (gWindows.empty()) PostQuitMessage(0);
      break;
    case SDL_WINDOWEVENT: {
      WindowObject* w = FindBySdlId(e.window.windowID);
      // Events may still arrive for a window already destroyed; they are ignored.
      if (!w) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Enqueue(w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_MINIMIZED: Enqueue(w, WM_SIZE, SIZE_MINIMIZED, 0); break;
        case SDL_WINDOWEVENT_MAXIMIZED: Enqueue(w, WM_SIZE, SIZE_MAXIMIZED, PackSize(w->sdl)); break;
        case SDL_WINDOWEVENT_RESTORED: Enqueue(w, WM_SIZE, SIZE_RESTORED, PackSize(w->sdl)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Enqueue(w, WM_ACTIVATE, WA_ACTIVE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Losing the focus yields two messages, the deactivation always ahead of the focus loss.
          Enqueue(w, WM_ACTIVATE, WA_INACTIVE, 0);
          Enqueue(w, WM_KILLFOCUS, 0, 0);
          break;
        default: break;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (WindowObject* w = FindBySdlId(e.motion.windowID))
        Enqueue(w, WM_MOUSEMOVE, 0, PackPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL:
      if (WindowObject* w = FindBySdlId(e.wheel.windowID)) {
        // A flipped wheel reports the opposite sign; undoing it gives the procedure one direction
        // convention.
        int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (y == 0) break;
        int delta = y * WHEEL_DELTA;
        // The step must fit a signed 16-bit half. Without the limits 40000 would be read back as
        // -25536.
        if (delta > 32767) delta = 32767;
        if (delta < -32768) delta = -32768;
        // Narrowing to uint16_t first keeps the sign bits of a negative step from spreading over
        // the rest of the parameter.
        Enqueue(w, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
      }
      break;
    case SDL_KEYDOWN:
      // Alt with either Enter key is the only key press turned into a message; other keys reach
      // only the observer.
      if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
        if (WindowObject* w = FindBySdlId(e.key.windowID)) {
          // Repeat count 1, context code (Alt held) in bit 29, previous key
          // state in bit 30 for auto-repeats.
          LPARAM lp = 1 | (1ll << 29) | (e.key.repeat ? (1ll << 30) : 0);
          // A first press carries 0x20000001, an auto-repeat 0x60000001.
          Enqueue(w, WM_SYSKEYDOWN, VK_RETURN, lp);
        }
      }
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      for (WindowObject* w : gWindows) Enqueue(w, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
      break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED: NotifyAudioDeviceChange(e.adevice.iscapture != 0); break;
    default: break;
  }
}

}  // namespace

// Returns 0 for a missing procedure or name and for a name already taken. The first class gets
// 0xC001, the next 0xC002, so success is never 0.
uint16_t RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName) return 0;
  for (ClassEntry& c : gClasses) {
    if (c.name == wc->lpszClassName) return 0;  // already registered
  }
  gClasses.push_back(ClassEntry{wc->lpszClassName, wc->lpfnWndProc});
  return static_cast<uint16_t>(0xC000 + gClasses.size());
}

// Makes the window hidden, and while still inside this call sends its procedure two messages, so
// the procedure must be ready to run before the handle has been returned. The extended style,
// parent, menu, instance and parameter arguments are ignored.
HWND CreateWindowExA(uint32_t, const char* className, const char* title, uint32_t style, int x, int y, int width,
                     int height, HWND, void*, void*, void*) {
  WNDPROC proc = nullptr;
  for (ClassEntry& c : gClasses)
    if (className && c.name == className) proc = c.proc;
  if (!proc) {
    tLastError = kErrorNoClass;
    return nullptr;
  }
  // Starting video here, on first use, means a program that makes no window need not start it.
  if (!EnsureSdlVideo()) {
    tLastError = kErrorCannotCreate;
    return nullptr;
  }
  uint32_t flags = SDL_WINDOW_HIDDEN;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // Vulkan support has to be asked for at creation, so it is tried first and the window is made
  // again without it if that fails.
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags | SDL_WINDOW_VULKAN);
  if (sdl) {
    unsigned n = 0;
    // The first call yields the count and the second fills the names. They are copied into strings
    // and kept, so later windows skip the query.
    if (gVulkanExtensions.empty() && SDL_Vulkan_GetInstanceExtensions(sdl, &n, nullptr)) {
      std::vector<const char*> names(n);
      SDL_Vulkan_GetInstanceExtensions(sdl, &n, names.data());
      gVulkanExtensions.assign(names.begin(), names.end());
    }
    d3d11::SetSurfaceExtensions(VulkanExtensions);
    d3d11::SetSurfaceMaker(MakeVulkanSurface);
  } else {
    sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);  // no Vulkan on this display
  }
  if (!sdl) {
    tLastError = kErrorCannotCreate;
    return nullptr;
  }
  auto* w = new WindowObject;
  w->sdl = sdl;
  w->sdlId = SDL_GetWindowID(sdl);
  w->proc = proc;
  w->style = style;
  // Must precede the messages below: SendMessageA drops anything sent to a window that is not
  // listed.
  gWindows.push_back(w);

  // The minimum tracking size the procedure asks for.
  MINMAXINFO mmi{};
  // A procedure that leaves the structure alone gets a minimum of 1 by 1.
  mmi.ptMinTrackSize = POINT{1, 1};
  SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (mmi.ptMinTrackSize.x > 0 && mmi.ptMinTrackSize.y > 0) {
    w->minWidth = mmi.ptMinTrackSize.x;
    w->minHeight = mmi.ptMinTrackSize.y;
    SDL_SetWindowMinimumSize(sdl, w->minWidth, w->minHeight);
  }
  // The screen saver may run only when the procedure lets the request pass
  // to DefWindowProcA.
  w->screenSaverAllowed = false;
  // A probe rather than a real request: DefWindowProcA sets the flag if the message reaches it,
  // and a procedure that swallows the message leaves it false. The answer of the newest window
  // decides for the whole process.
  SendMessageA(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  gScreenSaverAllowed = w->screenSaverAllowed;
  if (gScreenSaverAllowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
  return w;
}

bool IsWindow(HWND hwnd) { return hwnd != nullptr && IsLive(hwnd); }

// Any thread may call this; the move itself is made by ApplyPointerWarp in the message loop.
void WarpPointerToLayoutPoint(float x, float y) {
  if (IsHeadless()) return;
  gWarpX = x;
  gWarpY = y;
  // Set after both coordinates, so a loop that sees the flag also sees the position that goes with
  // it.
  gWarpPending = true;
}

namespace {

// Called back by the Direct3D layer. It refuses a window made by the fallback without Vulkan, and
// writes the surface only on success.
bool MakeVulkanSurface(HWND w, void* instance, uint64_t* surface) {
  if (!IsLive(w) || !(SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_VULKAN)) return false;
  VkSurfaceKHR made{};
  if (!SDL_Vulkan_CreateSurface(w->sdl, static_cast<VkInstance>(instance), &made)) return false;
  *surface = reinterpret_cast<uint64_t>(made);
  return true;
}

}  // namespace

// The procedure hears WM_DESTROY while the window is still live. Then the window leaves the list,
// its queued messages are blanked, and only after that is the object freed.
bool DestroyWindow(HWND hwnd) {
  if (!IsLive(hwnd)) return false;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // The procedure may itself have called DestroyWindow; going on would free the object twice.
  if (!IsLive(hwnd)) return true;  // destroyed from inside WM_DESTROY
  for (size_t i = 0; i < gWindows.size(); ++i) {
    if (gWindows[i] == hwnd) {
      gWindows.erase(gWindows.begin() + static_cast<ptrdiff_t>(i));
      break;
    }
  }
  {
    std::lock_guard<std::mutex> g(gQueueLock);
    // Queued messages hold the raw handle, which is about to dangle. They are blanked in place,
    // and GetMessageA skips entries with neither window nor message.
    for (MSG& m : gQueue)
      if (m.hwnd == hwnd) m.hwnd = nullptr, m.message = 0;
  }
  SDL_DestroyWindow(hwnd->sdl);
  delete hwnd;
  return true;
}

// Returns whether the window was visible before the call, not whether the call worked. Command 0
// hides, and anything other than 0 or minimize shows.
bool ShowWindow(HWND hwnd, int command) {
  if (!IsLive(hwnd)) return false;
  bool wasVisible = (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_SHOWN) != 0;
  if (command == SW_MINIMIZE) {
    SDL_MinimizeWindow(hwnd->sdl);
  } else if (command != 0) {
    SDL_ShowWindow(hwnd->sdl);
  } else {
    SDL_HideWindow(hwnd->sdl);
  }
  return wasVisible;
}

bool UpdateWindow(HWND hwnd) {
  if (!IsLive(hwnd)) return false;
  // The first picture: the window's surface cleared to black. A Vulkan window
  // keeps no SDL surface (taking one would make it a window of another kind):
  // its pictures come from the swap chain.
  if (SDL_GetWindowFlags(hwnd->sdl) & SDL_WINDOW_VULKAN) return true;
  if (SDL_Surface* s = SDL_GetWindowSurface(hwnd->sdl)) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(hwnd->sdl);
  }
  return true;
}

// Leaves the rectangle as it is: sizes here are client sizes, as SDL counts them, with no frame
// added.
bool AdjustWindowRect(RECT* rect, uint32_t, bool) { return rect != nullptr; }

bool GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect || !IsLive(hwnd)) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(hwnd->sdl, &w, &h);
  *rect = RECT{0, 0, w, h};
  return true;
}

HWND GetDesktopWindow() { return &gDesktop; }

bool GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return false;
  if (hwnd == &gDesktop) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return true;
  }
  if (!IsLive(hwnd)) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(hwnd->sdl, &x, &y);
  // The size is the same one GetClientRect reports, offset by the window's position.
  SDL_GetWindowSize(hwnd->sdl, &w, &h);
  *rect = RECT{x, y, x + w, y + h};
  return true;
}

uint32_t GetLastError() { return tLastError; }

namespace {
// Lock-free, so that the handler may set them and any thread read them: a
// signal not yet taken by the message loop, and any signal caught.
std::atomic<int> gQuitSignal{0};
// Unlike gQuitSignal, which the loop clears when it takes it, this one stays set once a signal has
// come.
std::atomic<int> gQuitSignalCaught{0};
// A signal handler may touch only lock-free atomics; a lock could already be held by the thread it
// interrupted.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> gOwnSignals{false};

void OnQuitSignal(int) {
  gQuitSignalCaught.store(1);
  gQuitSignal.store(1);
}

// A caught signal becomes SDL's quit event for the loop, once.
bool TakeQuitSignal() { return gQuitSignal.exchange(0) != 0; }
}  // namespace

// Returns 1 with a message, 0 with WM_QUIT and -1 when it cannot run. The window and range filters
// are ignored. Each pass empties the queue first, then reports a quit, and only then waits for
// SDL.
int GetMessageA(MSG* msg, HWND, UINT, UINT) {
  if (!msg) return -1;
  for (;;) {
    {
      // The lock ends with this block, since TranslateEvent below queues messages and would
      // deadlock on it.
      std::lock_guard<std::mutex> g(gQueueLock);
      while (!gQueue.empty()) {
        MSG m = gQueue.front();
        gQueue.pop_front();
        if (m.message == 0 && m.hwnd == nullptr) continue;  // dropped with its window
        *msg = m;
        return 1;
      }
      if (gQuitPosted) {
        // Cleared on delivery, so one quit request ends one loop and a later loop can run again.
        gQuitPosted = false;
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<int64_t>(gQuitCode)), 0};
        return 0;
      }
    }
    if (!EnsureSdlEvents()) return -1;
    SDL_Event e;
    // Checked on each pass, as the handler only sets a flag and does not wake SDL's wait.
    if (TakeQuitSignal()) {
      e.type = SDL_QUIT;
      TranslateEvent(e);
      continue;
    }
    // Done here so that SDL's pointer call is made on the loop's thread.
    ApplyPointerWarp();
    // The timeout keeps signals and cross-thread posts from waiting long.
    if (SDL_WaitEventTimeout(&e, 100)) {
      TranslateEvent(e);
      while (SDL_PollEvent(&e)) TranslateEvent(e);
    }
  }
}

bool TranslateMessage(const MSG* msg) { return msg != nullptr && msg->message == WM_SYSKEYDOWN; }

LRESULT DispatchMessageA(const MSG* msg) {
  // Messages posted without a window, or whose window died after they were fetched, go nowhere and
  // yield 0.
  if (!msg || !IsLive(msg->hwnd)) return 0;
  return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Queued before the wake-up, so the woken loop finds it. If SDL's events are not up yet, the
  // message simply waits for the first GetMessageA.
  Enqueue(hwnd, message, wParam, lParam);
  WakeMessageLoop();
  return true;
}

// Does not wake the loop, so a call from another thread can take up to the 100 ms wait to be
// noticed. A second call before delivery replaces the exit code.
void PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> g(gQueueLock);
  gQuitPosted = true;
  gQuitCode = exitCode;
}

// Bypasses the queue: the procedure has finished by the time this returns.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLive(hwnd)) return 0;
  return hwnd->proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command internally, so they are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE && IsLive(hwnd)) hwnd->screenSaverAllowed = true;
      return 0;
    default: return 0;
  }
}

HCURSOR LoadCursorA(void*, intptr_t id) { return id == IDC_ARROW ? &kArrowCursor : nullptr; }

// Before video starts the choice is only recorded, because there is no SDL cursor to change yet.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = gCursor;
  gCursor = cursor;
  if (SdlVideoStarted()) ApplyCursor();
  return old;
}

int ShowCursor(bool show) {
  gCursorCount += show ? 1 : -1;
  if (SdlVideoStarted()) ApplyCursor();
  return gCursorCount;
}

// Applies to all windows; a null rectangle lifts the limit.
bool ClipCursor(const RECT* rect) {
  if (!SdlVideoStarted()) return false;
  for (WindowObject* w : gWindows) {
    if (!rect) {
      SDL_SetWindowMouseRect(w->sdl, nullptr);
      continue;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(w->sdl, &x, &y);
    // SDL wants the area relative to the window: screen x 100 with the window at 40 becomes 60.
    SDL_Rect r{rect->left - x, rect->top - y, rect->right - rect->left, rect->bottom - rect->top};
    SDL_SetWindowMouseRect(w->sdl, &r);
  }
  return true;
}

bool GetCursorPos(POINT* point) {
  if (!point || !SdlVideoStarted()) return false;
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  *point = POINT{x, y};
  return true;
}

// Subtracts the window's screen position, in place; ClientToScreen is the exact reverse.
bool ScreenToClient(HWND hwnd, POINT* point) {
  if (!point || !IsLive(hwnd)) return false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(hwnd->sdl, &x, &y);
  point->x -= x;
  point->y -= y;
  return true;
}

bool ClientToScreen(HWND hwnd, POINT* point) {
  if (!point || !IsLive(hwnd)) return false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(hwnd->sdl, &x, &y);
  point->x += x;
  point->y += y;
  return true;
}

namespace {
// The screen size tests set (0 x 0: the system's).
std::atomic<int> gTestScreenX{0};
std::atomic<int> gTestScreenY{0};
}  // namespace

void SetScreenSizeForTest(int width, int height) {
  gTestScreenX = width;
  gTestScreenY = height;
}

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  // Either value being non-zero switches both over, so tests need no display.
  if (gTestScreenX != 0 || gTestScreenY != 0) return index == SM_CXSCREEN ? gTestScreenX.load() : gTestScreenY.load();
  if (!EnsureSdlVideo()) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return index == SM_CXSCREEN ? mode.w : mode.h;
}

void InstallQuitSignals() {
  // SDL would otherwise install handlers of its own only when it starts,
  // leaving a signal before then to end the program on the spot.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  // The structure is zeroed, so SA_RESTART is off and a blocking system call may return early with
  // EINTR.
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // Set last, once both handlers are in place; the quit queries look at the signal flags only when
  // it is true.
  gOwnSignals = true;
}

bool IsQuitSignalCaught() { return gOwnSignals.load() && gQuitSignalCaught.load() != 0; }

// Only looks: neither the signal flag nor SDL's event is consumed, so the loop still gets to close
// the windows.
bool IsQuitRequested() {
  if (gOwnSignals && gQuitSignal) return true;
  // Only once SDL watches for the signals is there anything to find; the
  // request stays queued for the message loop.
  if (!SdlVideoStarted()) return false;
  // Brings new events into SDL's queue for the peek; SDL requires this on the thread that started
  // video.
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

// Also true before video has started, so the answer can change once a window is made.
bool IsHeadless() {
  if (!SdlVideoStarted()) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// SDL's text input is what brings up an input method, so stopping it serves for the whole process;
// the thread argument is ignored.
bool ImmDisableIME(uint32_t) {
  if (!EnsureSdlVideo()) return false;
  SDL_StopTextInput();
  return true;
}

bool IsScreenSaverAllowed() { return gScreenSaverAllowed; }

bool GetWindowMinimumSize(HWND hwnd, int* width, int* height) {
  if (!IsLive(hwnd)) return false;
  SDL_GetWindowMinimumSize(hwnd->sdl, width, height);
  return true;
}

uint32_t GetWindowSdlId(HWND hwnd) { return IsLive(hwnd) ? hwnd->sdlId : 0; }

// 0 is what GetWindowSdlId gives for a dead handle, so it is turned away without a search.
HWND FindWindowBySdlId(uint32_t id) { return id ? FindBySdlId(id) : nullptr; }

void SetSdlEventObserver(SdlEventObserver observer) { gEventObserver.store(observer); }

}  // namespace platform::window
