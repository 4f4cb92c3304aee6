/*
 * Keeps the selection and wheel state that menu screens share, and wraps the window's input
 * queries for them. The wheel amounts are reached through pointers, so the accessors give
 * whichever counters were last handed over. MenuSwitchMember ties a screen's own position to the
 * shared cursor: key presses write the cursor, and otherwise the screen follows it.
 */
#include "menu/framework/menu_shared.h"

#include "ui/text/string_dic.h"
#include "ui/window/window_services.h"

int32_t MenuMemberCursor = 0;
int32_t MenuLastHover = -1;

namespace {
int32_t gOwnWheel[2] = {0, 0};
int32_t* gWheelUp = &gOwnWheel[0];
int32_t* gWheelDown = &gOwnWheel[1];
}  // namespace

int32_t& MenuWheelPendingUp() { return *gWheelUp; }
int32_t& MenuWheelPendingDown() { return *gWheelDown; }
void SetMenuWheelPending(int32_t* up, int32_t* down) {
  // A null pointer goes back to the menus' own counter, for each direction separately.
  gWheelUp = up ? up : &gOwnWheel[0];
  gWheelDown = down ? down : &gOwnWheel[1];
}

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

const char* MenuText(int32_t id) {
  const char* t = GetTextById(uint32_t(id));
  return t ? t : "";
}

bool MenuSwitchMember(int32_t* position, int32_t last) {
  // Action indexes of the category switches (left 52, right 51).
  constexpr int32_t kSwitchLeft = 52, kSwitchRight = 51;
  // A negative last is treated as a single position 0, on which either switch wraps back to
  // itself.
  last = last < 0 ? 0 : last;
  bool changed = false;
  if (uw::ActionPressed(kSwitchLeft)) {
    *position = *position <= 0 ? last : *position - 1;
    MenuMemberCursor = *position;
    changed = true;
  } else if (uw::ActionPressed(kSwitchRight)) {
    *position = *position >= last ? 0 : *position + 1;
    MenuMemberCursor = *position;
    changed = true;
  } else if (MenuMemberCursor != *position && MenuMemberCursor >= 0 && MenuMemberCursor <= last) {
    *position = MenuMemberCursor;
    // The cursor already holds this value, so it is not written back.
    changed = true;
  }
  *position = *position < 0 ? 0 : *position > last ? last : *position;
  return changed;
}
