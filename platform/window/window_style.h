// Window style and placement changes of the game window, in the shape of the
// desktop window calls the graphics front end makes when the window mode
// changes: a WS_POPUP style makes the window borderless, any other style
// gives it a frame; SetWindowPos moves and sizes the client area and, with
// SWP_SHOWWINDOW, shows the window.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

namespace platform::window {

constexpr int GWL_STYLE = -16;
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;

// Sets a window long; only GWL_STYLE is carried out. Returns the former
// style (0 for an unknown window or index).
int32_t SetWindowLongW(HWND hwnd, int index, int32_t value);
// False for a window that does not exist.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, uint32_t flags);

}  // namespace platform::window
