#include "menu/framework/menu_shared.h"

#include "ui/window/window_services.h"

int32_t MenuMemberCursor = 0;
int32_t MenuLastHover = -1;
int32_t MenuWheelPending[2] = {0, 0};

namespace uw = ui::window;

bool MenuMouseActive() { return uw::ActiveDeviceKind() == uw::kDeviceMouse; }

void MenuClearPointerForPad() {
  if (uw::IsPadDevice(uw::ActiveDeviceKind()) && uw::GetWindowInputSource().clearMousePosition)
    uw::GetWindowInputSource().clearMousePosition();
}

bool MenuPointer(float* x, float* y) {
  const uw::WindowInputSource& input = uw::GetWindowInputSource();
  return input.mousePosition && input.mousePosition(x, y);
}
