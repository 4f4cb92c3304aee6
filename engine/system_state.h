// Process-wide values of the main window and the game threads that several
// subsystems read: the window handle, the frame lock, the layout-space mouse
// position and wheel accumulators, the frame interval, the script pad-bit
// table and the user-slot table. The start-up code writes them; plain values
// without a lock unless said otherwise.
#pragma once
#include <cstdint>

#include "engine/thread.h"
#include "platform/window/window.h"

// The game window (null when it could not be created).
extern HWND gMainWindow;
// Guards the loading-indicator state; created by the start-up before any
// other service and deleted last.
extern Mutex gFrameLock;
// True while the window is minimised (read by battle code).
extern uint8_t gMinimised;
// Mouse position in the 1280 x 720 layout space.
extern int32_t gMouseLayoutX;
extern int32_t gMouseLayoutY;
// Wheel accumulators: the first grows for each message with a negative
// delta, the second for a positive one, by gWheelStep; readers consume them.
extern int32_t gWheelDownAccum;
extern int32_t gWheelUpAccum;
extern int32_t gWheelStep;  // 8 at start
// Frames per present: 1, 2 or 4.
extern int32_t gFrameInterval;
// Words read by the script command get_pad_bit: 0, 64, 32, 128, 16 and the
// active user index.
extern int32_t gScriptPadBits[6];
constexpr int kActiveUserWord = 5;
// Which pad belongs to which user: 0, -1, -1, -1 at start.
extern int32_t gUserSlots[4];

// Gives the pad-bit and user-slot tables their start values.
void ResetUserTables();

// The engine-wide busy flag, and DREMA wait kind 21 on it (true while set).
extern uint8_t gEngineBusy;
bool WaitEngineBusy(uint64_t* kind, uint64_t* param);
