// The 104 game flags ("situations"): byte values that mark that something
// has happened, raised where the event happens, with optional compute
// functions that derive a flag from the game state and listeners that hear
// every change. The flags are not saved: the empty block "Situation" only
// resets them for a new game.
#pragma once
#include <cstdint>

#include "game/save/save_image.h"

using AchievementFlagListener = void (*)(int32_t id, uint8_t value);
// Derives a flag's value; `arguments` are the asker's.
using AchievementFlagCompute = uint8_t (*)(int32_t id, const void* arguments);

// Clears every value and compute function (listeners stay) and registers
// the "Situation" block.
void InitAchievementFlags();
// Stores a changed value and tells every listener. Ids outside 0-103 do
// nothing.
void SetAchievementFlag(int32_t id, uint8_t value);
void SetAchievementFlagCallback(int32_t id, AchievementFlagCompute compute);
// Computes and stores a flag that has a compute function; the stored value
// (0 outside 0-103).
uint8_t UpdateAchievementFlag(int32_t id, const void* arguments);
// Appends a listener unless it is already listed.
void AddAchievementFlagListener(AchievementFlagListener listener);
bool SituationBlockCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);

namespace game::online {

inline constexpr int kFlagCount = 104;
// The stored value (0 outside 0-103).
uint8_t GetFlag(int32_t id);
// Tests: forget every listener.
void ClearFlagListeners();

}  // namespace game::online
