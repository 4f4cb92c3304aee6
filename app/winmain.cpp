/*
 * Runs the game's main thread from start-up to exit code. WinMain makes the window, starts the
 * system and the game threads, then pumps messages: each goes through WindowProc, and AfterMessage
 * follows it. Work noticed elsewhere is left as state for this thread to act on, such as the
 * cleared bit in gSoundReattachLatch. A pause caused by lost focus or the overlay sets
 * kFlagPausedByFocus beside kFlagPaused, so that resuming lifts only such a pause. At the end the
 * game threads stop before the scene models, the system and the service threads go.
 */
#include "app/winmain.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/battle_stage_hooks.h"
#include "app/demo_scene.h"
#include "app/game_threads.h"
#include "app/startup.h"
#include "app/retired_models.h"
#include "engine/sysflag.h"
#include "engine/file/file_request.h"
#include "engine/frame.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/render_services.h"
#include "input/input.h"
#include "menu/book/config/config_video.h"
#include "menu/framework/menu_system.h"
#include "sound/game/game_sound.h"
#include "sound/library/sound_library.h"

using namespace platform::window;

std::atomic<uint32_t> gSoundReattachLatch{1};
uint8_t gSkipNextSize = 0;
uint8_t gInSizeMove = 0;
HWND gMainWindow = nullptr;
uint8_t gMinimised = 0;
int32_t gMouseLayoutX = 0;
int32_t gMouseLayoutY = 0;
int32_t gWheelDownAccum = 0;
int32_t gWheelUpAccum = 0;
int32_t gWheelStep = 8;
CMMNotificationClient gNotificationClient;

namespace {

constexpr const char* kClassName = "ZanduOfQuorvaneClass";
constexpr const char* kWindowTitle = "Zandu of Quorvane Ultimal Edition";
// The first 32 bits of the device-format property family.
constexpr uint32_t kDeviceFormatKey = 0xF19F064D;

// Takes the client area as the new resolution. The mode change is flagged even if the rectangle
// can't be read; the old resolution then stands.
void ClientSizeUpdate(HWND window) {
  RECT r{};
  if (GetClientRect(window, &r)) {
    DisplaySettings& ds = GetDisplaySettings();
    ds.resX = r.right - r.left;
    ds.resY = r.bottom - r.top;
  }
  SetDisplayModeChanged(true);
  if (CScreenBlur* blur = GetScreenBlur()) blur->RequestUpdate();
}

// Keeps the cursor inside the client area while the window is active, except in window mode 1, and
// converts its position to layout space. WindowProc also calls it on activation, before the mouse
// has moved.
void MouseMove(HWND window) {
  POINT p{};
  if (!GetCursorPos(&p)) return;
  ScreenToClient(window, &p);
  VInputMgr* input = GetInputManager();
  if (input && input->IsWindowActive() && GetDisplaySettings().windowMode != 1) {
    RECT r{};
    GetClientRect(window, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    // ClipCursor wants screen coordinates, while GetClientRect gives client ones, so both corners
    // are converted.
    ClientToScreen(window, &tl);
    ClientToScreen(window, &br);
    RECT clip{tl.x, tl.y, br.x, br.y};
    ClipCursor(&clip);
  }
  float w = GetDisplayWidth();
  float h = GetDisplayHeight();
  // A zero size would divide by zero; the last layout position is kept instead. At 2560 x 1440 the
  // client point (1001, 500) becomes (500, 250), the half pixel in x being cut off.
  if (w > 0.0f && h > 0.0f) {
    gMouseLayoutX = static_cast<int32_t>(std::trunc(1280.0f / w * static_cast<float>(p.x)));
    gMouseLayoutY = static_cast<int32_t>(std::trunc(static_cast<float>(p.y) * 720.0f / h));
  }
}

// The game window at the render size of the display settings, with the
// style of their window mode; null (with the reason printed) on failure.
HWND CreateGameWindow() {
  int width = GetRenderWidth();
  int height = GetRenderHeight();
  uint32_t style = GetDisplaySettings().windowMode == 2 ? WS_POPUP : (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  RECT rect{0, 0, width, height};
  // Grows the rectangle by the frame, so the client area, not the outer window, gets the render
  // size. Its left and top can turn negative, hence the differences below.
  AdjustWindowRect(&rect, style, false);
  HWND window = CreateWindowExA(0, kClassName, kWindowTitle, style, 0, 0, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
  if (!window) std::printf("Can't create window, error %d\n", static_cast<int>(GetLastError()));
  return window;
}

}  // namespace

void SoundAttachWindow() { SoundStartOutput(gMainWindow); }
void SoundSuspend() { woSoundSuspendOutput(); }
void SoundResume() { SoundResumeOutput(); }

HRESULT CMMNotificationClient::QueryInterface(const GUID& iid, void** out) {
  if (!out) return E_NOINTERFACE;
  if (iid == platform::window::IID_IUnknown || iid == IID_IMMNotificationClient) {
    *out = this;
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t CMMNotificationClient::AddRef() { return refs_.fetch_add(1) + 1; }
// Reaching zero frees nothing: the watcher is a static object, and its count starts at 1.
uint32_t CMMNotificationClient::Release() { return refs_.fetch_sub(1) - 1; }
HRESULT CMMNotificationClient::OnDeviceStateChanged(const wchar_t*, uint32_t) { return 0; }
HRESULT CMMNotificationClient::OnDeviceAdded(const wchar_t*) { return 0; }
HRESULT CMMNotificationClient::OnDeviceRemoved(const wchar_t*) { return 0; }

HRESULT CMMNotificationClient::OnDefaultDeviceChanged(EDataFlow flow, ERole role, const wchar_t*) {
  // Windows reports a default device once per role; taking only the console role for output gives
  // one re-attach per change. The call comes on a system thread, so it just clears the bit and
  // leaves the attaching to AfterMessage.
  if (flow == eRender && role == eConsole) gSoundReattachLatch.fetch_and(~1u);
  return 0;
}

HRESULT CMMNotificationClient::OnPropertyValueChanged(const wchar_t*, const PROPERTYKEY key) {
  if (key.fmtid.Data1 == kDeviceFormatKey) {
    // Output stops at once in the old format; the attach after the next message starts it again.
    SoundSuspend();
    gSoundReattachLatch.fetch_and(~1u);
  }
  return 0;
}

void AfterMessage() {
  // fetch_or returns the old value, so a cleared bit attaches once. The bit is set before
  // attaching: a device change that arrives meanwhile clears it again and gets its own attach.
  if (!(gSoundReattachLatch.fetch_or(1) & 1)) SoundAttachWindow();
  VInputMgr* input = GetInputManager();
  if (!input || !input->TakeOverlayChange()) return;
  if (input->IsOverlayActive()) {
    // A game that is already paused gets no focus mark, so closing the overlay won't lift a pause
    // that a menu set.
    if (!GetSystemFlag(kFlagPaused)) {
      SetSystemFlag(kFlagPaused, 1);
      SetSystemFlag(kFlagPausedByFocus, 1);
    }
  } else if (!GetSystemFlag(kFlagNoAutoResume) && GetSystemFlag(kFlagPausedByFocus)) {
    SetSystemFlag(kFlagPaused, 0);
    SetSystemFlag(kFlagPausedByFocus, 0);
  }
}

// Cases that break go on to DefWindowProcA; those that return 0 keep the message from it. Some
// calls made here, such as DestroyWindow and ShowWindow, send further messages into this procedure
// before they return.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      ClipCursor(nullptr);
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) {
        gMinimised = 1;
        SoundSuspend();
        if (!gSkipNextSize) gSkipNextSize = 1;
      } else if (wParam == SIZE_MAXIMIZED) {
        gMinimised = 0;
        SoundResume();
        ClientSizeUpdate(window);
      } else if (wParam == SIZE_RESTORED) {
        gMinimised = 0;
        SoundResume();
        // Asks for full screen again after the minimise that WM_KILLFOCUS does in this mode.
        if (GetDisplaySettings().windowMode == 1) {
          if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->SetFullscreenRequest(1);
        }
      } else if (gSkipNextSize) {
        gSkipNextSize = 0;
      } else if (!gInSizeMove) {
        ClientSizeUpdate(window);
      }
      break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP: {
      SoundResume();
      // One case serves both messages: the low word of WM_ACTIVATE holds the state, its high word
      // the minimised mark, and WM_ACTIVATEAPP's FALSE and TRUE equal WA_INACTIVE and WA_ACTIVE.
      WPARAM state = wParam & 0xFFFF;
      if (state == WA_INACTIVE) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        ShowCursor(true);
        if (!GetSystemFlag(kFlagPaused)) {
          SetSystemFlag(kFlagPaused, 1);
          SetSystemFlag(kFlagPausedByFocus, 1);
        }
        ClipCursor(nullptr);
      } else if (state == WA_ACTIVE || state == WA_CLICKACTIVE) {
        VInputMgr* input = GetInputManager();
        // While the overlay is still shown the pause and its mark both stay, and AfterMessage
        // lifts them when the overlay closes.
        if (input && !input->IsOverlayActive() && !GetSystemFlag(kFlagNoAutoResume) &&
            GetSystemFlag(kFlagPausedByFocus)) {
          // Under a modal window only the mark goes, so a later activation no longer ends the
          // pause.
          if (!GetSystemFlag(kFlagModalWindow)) SetSystemFlag(kFlagPaused, 0);
          SetSystemFlag(kFlagPausedByFocus, 0);
        }
        ShowCursor(false);
        SetCursor(nullptr);
      }
      MouseMove(window);
      break;
    }
    case WM_MOUSEMOVE: MouseMove(window); break;
    case WM_KILLFOCUS:
      ClipCursor(nullptr);
      if (GetDisplaySettings().windowMode == 1) {
        if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->SetFullscreenRequest(0);
        ShowWindow(window, SW_MINIMIZE);
      }
      SoundSuspend();
      break;
    case WM_GETMINMAXINFO:
      // A quarter of the 1280 x 720 layout in each direction.
      if (lParam) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{320, 180};
      break;
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by the system and must be masked off before
      // comparing. Returning 0 keeps the screen saver and monitor power-down away.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    case WM_SYSKEYDOWN:
      // Bit 29 of lParam says that Alt is held. Modes 1 and 2 both go to 0, and 0 goes to 1, so
      // the key never leads to mode 2. Only the way back to 0 flags a display mode change here.
      if (wParam == VK_RETURN && (lParam & (1ll << 29))) {
        DisplaySettings& ds = GetDisplaySettings();
        if (ds.windowMode == 0) {
          ds.windowMode = 1;
        } else if (ds.windowMode == 1 || ds.windowMode == 2) {
          ds.windowMode = 0;
          SetDisplayModeChanged(true);
        }
        if (IDirect3DDevice9Wrapper* device = GfxGetDevice()) device->CancelFullscreenRequest();
        if (GetMenuObjManager()) ConfigVideoTakeChanged(GetConfigVideoPage());
        return 0;
      }
      break;
    case WM_MOUSEWHEEL: {
      int16_t delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // Counts messages, not distance: deltas of -120 and -240 each add one step.
      if (delta < 0) gWheelDownAccum += gWheelStep;
      if (delta > 0) gWheelUpAccum += gWheelStep;
      break;
    }
    case WM_DEVICECHANGE:
      // Before the input layer registered its callbacks there is nobody to
      // tell.
      for (int i = 0; i < 2; ++i)
        if (DeviceChangeCallback cb = GetDeviceChangeCallback(i)) cb(wParam, lParam);
      break;
    case WM_ENTERSIZEMOVE: gInSizeMove = 1; break;
    case WM_EXITSIZEMOVE: gInSizeMove = 0; break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

namespace {

// Stops the threads that would otherwise run on while the process exits and
// its static objects and libraries go: the particle workers, the graphics
// driver's (with the device's GPU work finished) and the file request worker.
// On the main thread once no game thread runs.
void EndServiceThreads() {
  RenderWorkersTerm();
  GfxReleaseDriver();
  VX::File::Finalize();
}

}  // namespace

int WinMain(void*, void*, const char* commandLine, int showCommand) {
  // A stop asked for while the game starts is a quit request like any other.
  InstallQuitSignals();
  // Without its data the game has nothing to show: it says where it looked
  // and ends.
  if (!CheckDataFolder()) return 1;
  // Then, so that what the start-up reports (the settings read with the
  // window size included) reaches the log.
  InstallServiceHooks();
  // An id of -1 turns the input method editor off for all threads of the process.
  ImmDisableIME(static_cast<uint32_t>(-1));
  if (DeviceEnumerator* enumerator = CreateDeviceEnumerator())
    RegisterEndpointNotificationCallback(enumerator, &gNotificationClient);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = kClassName;
  RegisterClassExA(&wc);
  SetCursor(nullptr);

  HWND window = CreateGameWindow();
  if (!window) {
    // At the defaults, once more; without a window the game cannot run.
    DisplaySettings& ds = GetDisplaySettings();
    DisplaySettings defaults = GetDesktopSize();
    std::fprintf(stderr, "zandu: no window at %d x %d; trying %d x %d\n", ds.resX, ds.resY, defaults.resX,
                 defaults.resY);
    // Replaces the whole record through the reference, window mode included, so the second attempt
    // may also pick another style.
    ds = defaults;
    window = CreateGameWindow();
    if (!window) {
      std::fprintf(stderr, "zandu: can't create the window (error %d); giving up\n", static_cast<int>(GetLastError()));
      return 1;
    }
  }
  // Messages sent during creation reached WindowProc while this was still null, which is why the
  // procedure works on its own window argument.
  gMainWindow = window;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  if (IsHeadless()) std::fprintf(stderr, "zandu: no display, running headless; stop with SIGINT or SIGTERM\n");

  if (commandLine && std::strstr(commandLine, "graphicsdebug")) GfxSetGraphicsDebug(true);
  // Must exist before the game threads start, and is ended on both exit paths only after they are
  // gone or were never started.
  MutexInit(&gFrameLock);
  SystemInit(window);
  if (SystemInitInterrupted()) {
    // No game thread runs yet: the window goes, and with it the process.
    DestroyWindow(window);
    EndServiceThreads();
    MutexTerm(&gFrameLock);
    return 0;
  }
  StartDemoScene();
  StartGameThreads();

  MSG msg{};
  for (;;) {
    int r = GetMessageA(&msg, nullptr, 0, 0);
    // 0 means WM_QUIT, -1 an error.
    if (r == 0 || r == -1) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    AfterMessage();
  }
  // After an error wParam belongs to some other message, so the exit code becomes 0; WM_QUIT
  // carries the code given to PostQuitMessage.
  if (msg.message != WM_QUIT) msg.wParam = 0;

  // Work still loading on the game threads (the game-data start-up) stops
  // at its next cancel point.
  NoteQuitAsked();
  StopGameThreads();
  WriteDrawLog();
  StopDemoScene();
  StopBattleStageHooks();
  ReleaseAllSceneModelsNow();
  GfxLockDevice();
  SystemShutdown();
  EndServiceThreads();
  MutexTerm(&gFrameLock);
  return static_cast<int>(msg.wParam);
}
