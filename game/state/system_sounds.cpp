// The system sound table.
#include "game/state/system_sounds.h"

namespace {

// The position is the sound id. The array length is fixed, so a label removed here would leave a
// null pointer at the end and shift the ids after it.
constexpr const char* kLabels[kSystemSoundCount] = {
    "SE_DUMMY",
    "SEL_KZ5_SYS_CURSOR",
    "SEL_KZ5_SYS_DETERMINATION",
    "SEL_KZ5_SYS_CANCEL",
    "SEL_KZ5_SYS_ERROR",
    "SEL_KZ5_SYS_CHANGEPAGE",
    "SEL_KZ5_SYS_WINDOW_ON",
    "SEL_KZ5_SYS_WINDOW_OFF",
    "SEL_KZ5_SYS_SAVELORD",
    "SEL_KZ5_SYS_ITEM",
    "SEL_KZ5_SYS_HEAL_01",
    "SEL_KZ5_SYS_DISH_OK",
    "SEL_KZ5_SYS_DISH_FAILED",
    "SEL_KZ5_SYS_MONEY",
    "SEL_KZ5_SYS_EQUIPMENT",
    "SEL_KZ5_SYS_EQUIP01",
    "SEL_KZ5_SYS_EQUIP03",  // 16 and 17 carry 03 and 02, in that order
    "SEL_KZ5_SYS_EQUIP02",
    "SEL_KZ5_SYS_EQUIP04",
    "SEL_KZ5_SYS_EQUIP05",
    "SEL_KZ5_SYS_HEAL_02",
    "SEL_KZ5_BTL_OVL_CHARGE",
    "SEL_KZ5_SYS_HOLLY",
    "SEL_KZ5_SYS_DARK",
};

struct Entry {
  int32_t id;
  const char* label;
};
Entry gTable[kSystemSoundCount];
bool gReady = false;

}  // namespace

// Raises the ready flag only after the table is full. A repeated call rewrites the same values.
void InitSystemSounds() {
  for (int i = 0; i < kSystemSoundCount; ++i) gTable[i] = Entry{i, kLabels[i]};
  gReady = true;
}

// The range check runs before the table is indexed, so a negative id never reaches it.
const char* GetSystemSoundLabel(int32_t id) {
  if (!gReady || id < 0 || id >= kSystemSoundCount) return nullptr;
  return gTable[id].label;
}
