/*
 * Turns the system mouse into fourteen input codes and keeps the cursor's position, visibility and
 * clip. Poll refreshes the position even without a device, and reaches Update only after a
 * successful read. ClipCursorToClient stores the client size that Poll divides by, so the relative
 * position follows the size at the last clip.
 */
#include "input/devices/mouse.h"

#include <algorithm>
#include <climits>

#include "platform/input/input_system.h"
#include "platform/window/window.h"

namespace pi = platform::input;

void VMouseWindows::Init() {
  hasDevice = true;
  platform::window::SetCursor(nullptr);
  for (int32_t c = 0; c < 14; ++c)
    states.current[static_cast<size_t>(c)].inputType = c < 8 ? kInputTypeButton : kInputTypeRelativeAxis;
}

void VMouseWindows::SetCursorVisible(bool show) {
  // Acts only on a change: Win32's ShowCursor counts its calls, so repeated hides would need as
  // many shows to undo.
  if (show && !cursorShown) {
    pi::ShowCursor(true);
    cursorShown = 1;
  } else if (!show && cursorShown) {
    pi::ShowCursor(false);
    cursorShown = 0;
  }
}

void VMouseWindows::ClipCursorToClient() {
  HWND window = pi::GetForegroundWindow();
  int32_t w = 0, h = 0;
  if (!pi::GetClientSize(window, &w, &h)) return;
  POINT tl{0, 0};
  platform::window::ClientToScreen(window, &tl);
  clientSize[0] = w;
  clientSize[1] = h;
  // A client corner at screen position (100, 50) and a size of 800 x 600 give the rectangle 100,
  // 50, 900, 650.
  const RECT r{tl.x, tl.y, tl.x + w, tl.y + h};
  pi::ClipCursorToRect(window, &r);
}

bool VMouseWindows::Poll() {
  states.ResetCurrent();
  HWND window = pi::GetForegroundWindow();
  POINT p{};
  pi::GetCursorClientPos(window, &p);
  cursorPos[0] = p.x;
  cursorPos[1] = p.y;
  // Before the first clip there is no client size to divide by.
  if (clientSize[0] > 0 && clientSize[1] > 0) {
    cursorRel[0] = static_cast<float>(p.x) / static_cast<float>(clientSize[0]);
    cursorRel[1] = static_cast<float>(p.y) / static_cast<float>(clientSize[1]);
  }
  if (!hasDevice) return false;
  pi::DIMOUSESTATE2 m{};
  if (!pi::ReadMouse(&m)) return false;
  if (clipCursor) ClipCursorToClient();
  auto set = [&](int32_t code, int64_t value) {
    auto& e = states.current[static_cast<size_t>(code)];
    e.value = static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
    *e.sink = 1;
  };
  // The product is made in 64 bits because it could overflow 32, and set caps it at INT32_MAX.
  // Each direction has its own code with a positive value: at sensitivity 100, lX of -3 gives 300
  // on code 8.
  const int64_t dx = static_cast<int64_t>(sensitivity) * m.lX;
  const int64_t dy = static_cast<int64_t>(sensitivity) * m.lY;
  if (dx < 0) set(8, -dx);
  if (dx > 0) set(9, dx);
  if (dy < 0) set(10, -dy);
  if (dy > 0) set(11, dy);
  int32_t w = 0, h = 0;
  // Clicks outside the client area are dropped, while movement counts wherever the cursor is.
  if (pi::GetClientSize(window, &w, &h) && p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) {
    for (int32_t b = 0; b < 8; ++b) {
      if (!m.rgbButtons[b]) continue;
      auto& e = states.current[static_cast<size_t>(b)];
      e.held = 1;
      e.value = 0x7FFF;
      *e.sink = 1;
    }
  }
  const int64_t dz = static_cast<int64_t>(sensitivity) * m.lZ;
  if (dz < 0) set(13, 1);
  if (dz > 0) set(12, -1);
  states.Update();
  return states.anyInput != 0;
}
