// What the menu screens' fuzz targets share: the engine pieces a menu
// manager needs, menu draws and sounds that go nowhere, and a window input
// source answering from one record of the frame's actions, device and
// pointer.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_spr.h"
#include "ui/window/window_services.h"

namespace menu_fuzz {

struct Input {
  std::vector<int32_t> pressed, released, repeat;
  int32_t device = 2;
  float x = 0, y = 0;
  // The frame's actions cleared.
  void NewFrame() {
    pressed.clear();
    released.clear();
    repeat.clear();
  }
};
inline Input& TheInput() {
  static Input input;
  return input;
}

// Once per program.
inline void InstallMenuFuzzEnvironment() {
  MainHeapInit();
  TaskSystemInit();
  FileHandlePoolInit();
  VX::File::Initialize();
  MenuDrawSinks sinks;
  sinks.quad = [](const MenuQuadPost&) {};
  sinks.blend = [](int, int32_t, const uint32_t*) {};
  sinks.text = [](const CFontString&, int, int32_t) {};
  SetMenuDrawSinks(sinks);
  MenuIF::SetSystemSeSink([](int32_t) {});
  static auto has = [](const std::vector<int32_t>& list, int32_t a) {
    return std::find(list.begin(), list.end(), a) != list.end();
  };
  ui::window::WindowInputSource s;
  s.actionPressed = [](int32_t a) { return has(TheInput().pressed, a); };
  s.actionReleased = [](int32_t a) { return has(TheInput().released, a); };
  s.actionHeld = [](int32_t a) { return has(TheInput().repeat, a); };
  s.actionRepeat = [](int32_t a) { return has(TheInput().repeat, a); };
  s.activeDeviceKind = [] { return TheInput().device; };
  s.mousePosition = [](float* x, float* y) {
    *x = TheInput().x;
    *y = TheInput().y;
    return true;
  };
  s.clearMousePosition = [] { TheInput().x = TheInput().y = -1; };
  ui::window::SetWindowInputSource(s);
}

}  // namespace menu_fuzz
