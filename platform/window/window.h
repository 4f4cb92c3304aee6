// The game window and its message queue, on SDL2.
//
// The calls keep the shape of the desktop window API the game's code is
// written against: a window class with a window procedure, one window, a
// message queue read with GetMessageA and delivered with DispatchMessageA,
// PostQuitMessage ending the loop with its exit code, the cursor calls and
// the screen metrics. SDL's own events are turned into the messages the
// procedure handles:
//   - window close and SDL's quit event (raised on SIGINT and SIGTERM)
//     become WM_CLOSE of the window;
//   - minimise, maximise and restore become WM_SIZE;
//   - focus gained / lost become WM_ACTIVATE (and WM_KILLFOCUS on loss);
//   - mouse motion and wheel become WM_MOUSEMOVE and WM_MOUSEWHEEL;
//   - Alt+Enter becomes WM_SYSKEYDOWN with VK_RETURN and bit 29 set;
//   - joystick arrival and removal become WM_DEVICECHANGE.
// At creation the procedure is asked for WM_GETMINMAXINFO (its minimum
// tracking size becomes the window's minimum size) and for
// WM_SYSCOMMAND/SC_SCREENSAVE (the screen saver stays allowed only when the
// procedure hands that request to DefWindowProcA).
//
// Without a display the video driver falls back to SDL's dummy driver and
// everything runs the same way, headless. All calls belong to the main
// thread, except PostMessageA, which any thread may call.
#pragma once
#include <cstdint>

#include "platform/win32/wintypes.h"

namespace platform::window {

// The window handle, rectangle and point types are the system-wide ones the
// device layer shares.
using ::HWND;
using ::POINT;
using ::RECT;
using ::UINT;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WNDCLASSEXA {
  uint32_t cbSize;
  uint32_t style;
  WNDPROC lpfnWndProc;
  int32_t cbClsExtra;
  int32_t cbWndExtra;
  void* hInstance;
  const void* hIcon;
  const void* hCursor;
  intptr_t hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  const void* hIconSm;
};

// Messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// WM_SIZE kinds, WM_ACTIVATE states, WM_SYSCOMMAND commands, keys.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
constexpr int16_t WHEEL_DELTA = 120;

// Window and class styles.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;
constexpr intptr_t COLOR_WINDOW = 5;

// ShowWindow commands, metrics, cursors.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr intptr_t IDC_ARROW = 32512;

inline int16_t GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }
inline int32_t GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int32_t GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

// Window classes and windows. RegisterClassExA returns 0 when the class
// cannot be registered (no procedure or name). CreateWindowExA returns null
// on failure and leaves the reason for GetLastError; the size is the client
// size (the window manager draws any frame outside it).
uint16_t RegisterClassExA(const WNDCLASSEXA* wc);
HWND CreateWindowExA(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                     int width, int height, HWND parent, void* menu, void* instance, void* param);
bool DestroyWindow(HWND hwnd);
// True for a window made here and not yet destroyed (main thread).
bool IsWindow(HWND hwnd);
bool ShowWindow(HWND hwnd, int command);
bool UpdateWindow(HWND hwnd);
// The frame is outside the client area, so the rectangle stays as it is.
bool AdjustWindowRect(RECT* rect, uint32_t style, bool menu);
bool GetClientRect(HWND hwnd, RECT* rect);
bool GetWindowRect(HWND hwnd, RECT* rect);
// A stand-in handle for the whole desktop (GetWindowRect gives its size).
HWND GetDesktopWindow();
uint32_t GetLastError();

// The message queue. GetMessageA returns 0 for WM_QUIT, -1 on failure,
// else 1. PostQuitMessage makes GetMessageA return WM_QUIT (with the code
// in wParam) once the posted messages before it are read.
int GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
bool PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; WM_SYSCOMMAND/SC_SCREENSAVE lets the screen
// saver run; everything else answers 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Cursor. The cursor shows while the display count is 0 or more and a
// cursor is set.
struct CursorObject;
using HCURSOR = const CursorObject*;
HCURSOR LoadCursorA(void* instance, intptr_t id);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(bool show);
// Confines the cursor to a screen rectangle; null releases it.
bool ClipCursor(const RECT* rect);
bool GetCursorPos(POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
bool ClientToScreen(HWND hwnd, POINT* point);

// Moves the system pointer to a point of the 1280 x 720 layout, scaled to
// the game window's client size. Any thread: the move is made by the
// message loop on the main thread. Nothing without a display.
void WarpPointerToLayoutPoint(float x, float y);

int GetSystemMetrics(int index);
// Makes SM_CXSCREEN and SM_CYSCREEN answer this size (0 x 0: the system's
// again), for tests.
void SetScreenSizeForTest(int width, int height);

// True when a quit was asked for (SIGINT, SIGTERM) and not yet read by the
// message loop, which still receives it. Main thread.
bool IsQuitRequested();
// True once SIGINT or SIGTERM has been caught (the message loop taking the
// request does not change it). Any thread.
bool IsQuitSignalCaught();
// Makes SIGINT and SIGTERM a quit request from the moment it is called:
// the message loop turns a caught signal into a close of every window (as
// a close from the desktop would be), and IsQuitRequested sees it at once.
// Called first thing at start-up, before SDL is started.
void InstallQuitSignals();
// True when the game runs without a display (SDL's dummy video driver).
bool IsHeadless();

// The input-method switch-off: text input (and with it the input method)
// is turned off. Returns false when there is nothing to switch off.
bool ImmDisableIME(uint32_t threadId);

// Test support: whether the screen saver is currently allowed and the
// minimum size SDL was given for a window.
bool IsScreenSaverAllowed();
bool GetWindowMinimumSize(HWND hwnd, int* width, int* height);
// The SDL window id of a window (0 for none), for tests that post SDL events.
uint32_t GetWindowSdlId(HWND hwnd);
// The window with an SDL window id; null for none.
HWND FindWindowBySdlId(uint32_t id);

// The input layer reads the SDL events the message queue takes in: the
// observer sees each one (an SDL_Event) before it becomes messages. Null
// removes it.
using SdlEventObserver = void (*)(const void* sdlEvent);
void SetSdlEventObserver(SdlEventObserver observer);

}  // namespace platform::window
