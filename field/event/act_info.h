// The field's action-icon display: the prompts to act that scopes show
// while the player stands in them. At most 16 entries, each with an icon
// kind, a size (0-255) and a value; the newest shown entry is the topmost.
#pragma once
#include <cstdint>

constexpr int kActInfoEntries = 16;

// Clears the display (start-up).
void StartActInfoTasks();
// Adds an entry and returns its id, -1 when the display is full.
int32_t ActInfoShow(int32_t kind, int32_t size, int32_t value);
// Removes the entry with the id; -1 removes every entry.
void ActInfoHide(int32_t id);
// The id of the topmost entry, -1 when none is shown.
int32_t GetTopActInfo();
int32_t GetActInfoCount();
struct ActInfoEntry {
  int32_t id, kind, size, value;
};
// Entry i, oldest first (null outside the shown ones).
const ActInfoEntry* GetActInfoEntry(int32_t i);
