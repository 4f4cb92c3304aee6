/*
 * Applies style and placement changes to the SDL window behind a handle, looked up anew on each
 * call, and remembers the last style set per SDL window id so that the next change can return it.
 */
#include "platform/window/window_style.h"

#include <SDL.h>

#include <mutex>
#include <unordered_map>

namespace platform::window {

namespace {

std::mutex gStyleLock;
std::unordered_map<uint32_t, int32_t> gStyles;  // by SDL window id

SDL_Window* SdlWindowOf(HWND hwnd) {
  uint32_t id = GetWindowSdlId(hwnd);
  return id ? SDL_GetWindowFromID(id) : nullptr;
}

}  // namespace

int32_t SetWindowLongW(HWND hwnd, int index, int32_t value) {
  if (index != GWL_STYLE) return 0;
  SDL_Window* window = SdlWindowOf(hwnd);
  if (!window) return 0;
  int32_t former = 0;
  {
    std::lock_guard<std::mutex> guard(gStyleLock);
    // A first call inserts 0 here, so the former style reads 0 whatever style the window was
    // created with.
    int32_t& slot = gStyles[SDL_GetWindowID(window)];
    former = slot;
    slot = value;
  }
  bool popup = (static_cast<uint32_t>(value) & WS_POPUP) != 0;
  SDL_SetWindowBordered(window, popup ? SDL_FALSE : SDL_TRUE);
  return former;
}

bool SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, uint32_t flags) {
  SDL_Window* window = SdlWindowOf(hwnd);
  if (!window) return false;
  if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(window, x, y);
  // A zero or negative size leaves the size as it is, and the call still returns true.
  if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
  if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(window);
  return true;
}

}  // namespace platform::window
