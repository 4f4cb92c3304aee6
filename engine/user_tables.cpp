// The script pad-bit and user-slot tables with their start values.
#include "engine/user_tables.h"

int32_t gScriptPadBits[6] = {0, 64, 32, 128, 16, 0};
int32_t gUserSlots[4] = {0, -1, -1, -1};

void ResetUserTables() {
  static constexpr int32_t kPadBits[6] = {0, 64, 32, 128, 16, 0};
  for (int i = 0; i < 6; ++i) gScriptPadBits[i] = kPadBits[i];
  gUserSlots[0] = 0;
  gUserSlots[1] = gUserSlots[2] = gUserSlots[3] = -1;
}
