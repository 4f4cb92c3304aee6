// The action-icon entries, kept oldest first in a fixed array.
#include "field/event/act_info.h"

#include <cstdint>

namespace {

// Shown entries stay packed at the front of the array in the order they were added, so the newest
// is the last one below gCount. Hiding one shifts the later entries down to close the gap.
ActInfoEntry gEntries[kActInfoEntries];
int32_t gCount = 0;
int32_t gNextId = 0;

}  // namespace

void StartActInfoTasks() {
  gCount = 0;
  gNextId = 0;
}

int32_t ActInfoShow(int32_t kind, int32_t size, int32_t value) {
  if (gCount >= kActInfoEntries) return -1;
  const int32_t id = gNextId;
  // Ids wrap to 0 after INT32_MAX, so none matches the -1 used for full and for remove all.
  gNextId = gNextId == INT32_MAX ? 0 : gNextId + 1;
  gEntries[gCount++] = ActInfoEntry{id, kind, size < 0 ? 0 : size > 255 ? 255 : size, value};
  return id;
}

void ActInfoHide(int32_t id) {
  if (id == -1) {
    gCount = 0;
    return;
  }
  for (int32_t i = 0; i < gCount; ++i) {
    if (gEntries[i].id != id) continue;
    for (int32_t k = i + 1; k < gCount; ++k) gEntries[k - 1] = gEntries[k];
    --gCount;
    return;
  }
}

int32_t GetTopActInfo() { return gCount > 0 ? gEntries[gCount - 1].id : -1; }
int32_t GetActInfoCount() { return gCount; }
const ActInfoEntry* GetActInfoEntry(int32_t i) { return i >= 0 && i < gCount ? &gEntries[i] : nullptr; }
