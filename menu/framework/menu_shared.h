// What the camp menus share across screens: the member last chosen in a
// member screen, the index last hovered by the pointer, the wheel amounts
// the window has gathered, and the pointer queries every screen makes.
#pragma once
#include <cstdint>

// The party position last chosen in a member screen; member screens adopt
// it when it changes and write it when the player switches members.
extern int32_t MenuMemberCursor;
// The index last under the pointer, so that the cursor sound plays only
// when the hovered index changes.
extern int32_t MenuLastHover;
// Wheel amounts the window adds one unit to per wheel step (the window's
// own counters, which app/ hands over at start-up; without them two of the
// menus' own); scrolling menus act above twice the unit and clear the
// amount they used.
int32_t& MenuWheelPendingUp();
int32_t& MenuWheelPendingDown();
void SetMenuWheelPending(int32_t* up, int32_t* down);
constexpr int32_t kMenuWheelUnit = 8;

// The mouse is the active device.
bool MenuMouseActive();
// A pad is the active device: the pointer is put out of the way
// (-1, -1) before the keyboard handling.
void MenuClearPointerForPad();
// The pointer in layout units; false without one.
bool MenuPointer(float* x, float* y);
// The text of a text id; "" without one.
const char* MenuText(int32_t id);

// The point lies in the rectangle at (left, top) of the size.
inline bool MenuPointIn(float x, float y, float left, float top, float width, float height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// Member switching of the member screens over positions 0..last: the
// category switches step the position (wrapping) and store it in
// MenuMemberCursor; otherwise the screen follows MenuMemberCursor when it
// names another position in range. True on a switch, also a key press that
// keeps the one member.
bool MenuSwitchMember(int32_t* position, int32_t last);
