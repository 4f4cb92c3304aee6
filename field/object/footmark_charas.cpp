/*
 * Keeps a fixed array whose first gCount entries are in use, in the order the characters were
 * entered. Lookups go through Find, a linear search that treats handle 0 as absent, so setting,
 * removing or notifying an unknown handle changes nothing.
 */
#include "field/object/footmark_charas.h"

namespace {

struct Entry {
  uint64_t handle = 0;
  FootmarkCallback callback = nullptr;
  uint64_t value = 0;
};
Entry gEntries[kFootmarkCharas];
int32_t gCount = 0;

Entry* Find(uint64_t handle) {
  if (handle == 0) return nullptr;
  for (int32_t i = 0; i < gCount; ++i)
    if (gEntries[i].handle == handle) return &gEntries[i];
  return nullptr;
}

}  // namespace

bool AddFootmarkChara(uint64_t handle) {
  if (handle == 0) return false;
  if (Entry* e = Find(handle)) {
    // Entering a character again drops the callback it had.
    e->callback = nullptr;
    e->value = 0;
    return true;
  }
  if (gCount >= kFootmarkCharas) return false;
  gEntries[gCount++] = {handle, nullptr, 0};
  return true;
}

void SetFootmarkChara(uint64_t handle, FootmarkCallback callback, uint64_t value) {
  if (Entry* e = Find(handle)) {
    e->callback = callback;
    e->value = value;
  }
}

void RemoveFootmarkChara(uint64_t handle) { SetFootmarkChara(handle, nullptr, 0); }

void FootmarkCharaRemove(uint64_t handle) {
  Entry* e = Find(handle);
  if (!e) return;
  // With 11, 12 and 13 entered and 11 removed, 12 and 13 each move down one slot and the old last
  // slot is blanked, so Entry pointers must not be kept across a removal.
  for (Entry* last = gEntries + gCount - 1; e < last; ++e) *e = e[1];
  gEntries[--gCount] = {};
}

bool IsFootmarkChara(uint64_t handle) { return Find(handle) != nullptr; }

int32_t CountFootmarkCharas() { return gCount; }

bool NotifyFootmarkContact(uint64_t handle, const FootContact& record) {
  const Entry* e = Find(handle);
  if (!e || !e->callback) return false;
  e->callback(&record, e->value);
  return true;
}

void ClearFootmarkCharas() {
  for (int32_t i = 0; i < gCount; ++i) gEntries[i] = {};
  gCount = 0;
}
