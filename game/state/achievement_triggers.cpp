/*
 * Keeps one byte per trigger index and pushes each changed value to the registered callbacks.
 * SetAchievementFlag stores before it notifies, so a listener that reads the flag back sees the
 * new value. ClearAchievementTriggers drops the listeners too, so they have to be added again
 * afterwards.
 */
#include "game/state/achievement_triggers.h"

#include <algorithm>
#include <vector>

namespace game::state {
namespace {
uint8_t gFlags[kAchievementTriggerCount] = {};
std::vector<AchievementListener>& Listeners() {
  static std::vector<AchievementListener> list;
  return list;
}
}  // namespace

void AddAchievementListener(AchievementListener listener) {
  auto& list = Listeners();
  if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void ClearAchievementTriggers() {
  std::fill(std::begin(gFlags), std::end(gFlags), 0);
  Listeners().clear();
}

uint8_t GetAchievementFlag(int32_t index) {
  return (index >= 0 && index < kAchievementTriggerCount) ? gFlags[index] : 0;
}
}  // namespace game::state

using namespace game::state;

bool SetAchievementFlag(int32_t index, uint8_t value) {
  if (index < 0 || index >= kAchievementTriggerCount || gFlags[index] == value) return false;
  gFlags[index] = value;
  for (AchievementListener l : Listeners()) l(index, value);
  return true;
}
