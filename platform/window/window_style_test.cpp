/*
 * Checks the style bookkeeping and the resizing on a window made through the window layer, then
 * the answers for a handle that belongs to no window.
 */
#include "platform/window/window_style.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace platform::window {
namespace {

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(WindowStyle, StyleIsKeptAndPositionSizesTheWindow) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "StyleClass";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  HWND w = CreateWindowExA(0, "StyleClass", "style", WS_CAPTION, 0, 0, 640, 360, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  SDL_Window* sdl = SDL_GetWindowFromID(GetWindowSdlId(w));
  ASSERT_NE(sdl, nullptr);

  // (The headless video driver keeps no border state, so only the style
  // bookkeeping shows here.)
  EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, static_cast<int32_t>(WS_POPUP)), 0);
  // The call above gave 0 although the window was created with WS_CAPTION, because only
  // SetWindowLongW fills the style table; this one gets back the WS_POPUP stored there.
  EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, static_cast<int32_t>(WS_CAPTION | WS_SYSMENU)),
            static_cast<int32_t>(WS_POPUP));
  EXPECT_EQ(SetWindowLongW(w, -20, 5), 0);  // other indices: nothing

  // With neither SWP_NOMOVE nor SWP_NOSIZE set, this both moves the window and takes it from 640 x
  // 360 to 800 x 600.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 0, 0, 800, 600, SWP_SHOWWINDOW));
  RECT r{};
  ASSERT_TRUE(GetClientRect(w, &r));
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);

  // A window that does not exist.
  HWND gone = reinterpret_cast<HWND>(uintptr_t(0x5150));
  EXPECT_EQ(SetWindowLongW(gone, GWL_STYLE, 0), 0);
  EXPECT_FALSE(SetWindowPos(gone, nullptr, 0, 0, 1, 1, 0));
  DestroyWindow(w);
}

}  // namespace
}  // namespace platform::window
