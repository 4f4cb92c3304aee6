// The flag table and its listener list.
#include "game/online/game_flags.h"

#include <array>

namespace {

// Keeps each flag's value, its compute function and the shared listener list in one static table.
// UpdateAchievementFlag passes a computed value on to SetAchievementFlag, which also serves direct
// calls and the "Situation" reset, so comparing, storing and notifying happen in one place; only
// InitAchievementFlags clears values without telling the listeners.
struct FlagTable {
  std::array<uint8_t, game::online::kFlagCount> values{};
  std::array<AchievementFlagCompute, game::online::kFlagCount> computes{};
  // Listeners in the order they were added; a handful at most.
  std::array<AchievementFlagListener, 32> listeners{};
  int listenerCount = 0;
};

constinit FlagTable gTable;
FlagTable& T() { return gTable; }

bool InRange(int32_t id) { return id >= 0 && id < game::online::kFlagCount; }

}  // namespace

void InitAchievementFlags() {
  T().values.fill(0);
  T().computes.fill(nullptr);
  RegisterSaveBlock("Situation", SituationBlockCallback, 0, 128, 0);
}

void SetAchievementFlag(int32_t id, uint8_t value) {
  FlagTable& t = T();
  if (!InRange(id) || t.values[id] == value) return;
  // Stored before the calls, so a listener that asks GetFlag sees the new value and one that sets
  // it again returns at once instead of recursing.
  t.values[id] = value;
  // Read once: a listener added during these calls first hears the next change.
  const int count = t.listenerCount;
  for (int i = 0; i < count; ++i) t.listeners[i](id, value);
}

void SetAchievementFlagCallback(int32_t id, AchievementFlagCompute compute) {
  if (InRange(id)) T().computes[id] = compute;
}

uint8_t UpdateAchievementFlag(int32_t id, const void* arguments) {
  if (!InRange(id)) return 0;
  if (T().computes[id]) SetAchievementFlag(id, T().computes[id](id, arguments));
  return T().values[id];
}

void AddAchievementFlagListener(AchievementFlagListener listener) {
  FlagTable& t = T();
  if (!listener) return;
  for (int i = 0; i < t.listenerCount; ++i)
    if (t.listeners[i] == listener) return;
  // With 32 listeners listed, a further one is dropped without notice.
  if (t.listenerCount < int(t.listeners.size())) t.listeners[t.listenerCount++] = listener;
}

bool SituationBlockCallback(int32_t op, const SaveBlockEntry*, void*, uint32_t, uint64_t) {
  if (op == 0) {
    for (int32_t id = 0; id < game::online::kFlagCount; ++id)
      if (T().values[id] != 0) SetAchievementFlag(id, 0);
  }
  return true;
}

namespace game::online {

uint8_t GetFlag(int32_t id) { return InRange(id) ? T().values[id] : 0; }

void ClearFlagListeners() { T().listenerCount = 0; }

}  // namespace game::online
