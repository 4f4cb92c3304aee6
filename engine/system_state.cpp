/*
 * Defines the shared window, input and frame variables with their start values, and restores the
 * pad-bit and user-slot tables on request.
 */
#include "engine/system_state.h"

HWND gMainWindow = nullptr;
Mutex gFrameLock;
uint8_t gMinimised = 0;
int32_t gMouseLayoutX = 0;
int32_t gMouseLayoutY = 0;
int32_t gWheelDownAccum = 0;
int32_t gWheelUpAccum = 0;
int32_t gWheelStep = 8;
int32_t gFrameInterval = 1;
int32_t gScriptPadBits[6] = {0, 64, 32, 128, 16, 0};
int32_t gUserSlots[4] = {0, -1, -1, -1};

void ResetUserTables() {
  static constexpr int32_t kPadBits[6] = {0, 64, 32, 128, 16, 0};
  for (int i = 0; i < 6; ++i) gScriptPadBits[i] = kPadBits[i];
  gUserSlots[0] = 0;
  gUserSlots[1] = gUserSlots[2] = gUserSlots[3] = -1;
}

uint8_t gEngineBusy = 0;
// Both parameters are ignored; the busy flag alone decides.
bool WaitEngineBusy(uint64_t*, uint64_t*) { return gEngineBusy != 0; }
