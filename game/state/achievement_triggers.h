// The achievement-trigger flags: 104 byte values that game code and the
// script command set_situation store, with listeners told of every change.
#pragma once
#include <cstdint>

namespace game::state {
constexpr int kAchievementTriggerCount = 104;
using AchievementListener = void (*)(int32_t index, uint8_t value);
// Appends a listener (once); listeners run in registration order.
void AddAchievementListener(AchievementListener listener);
void ClearAchievementTriggers();  // values and listeners
uint8_t GetAchievementFlag(int32_t index);
}  // namespace game::state

// Stores the value when it differs from the stored one and tells every
// listener; false (nothing done) when unchanged or the index is outside the
// table.
bool SetAchievementFlag(int32_t index, uint8_t value);
