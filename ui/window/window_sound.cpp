/*
 * Plays window sounds by label and remembers each one in a fixed set of slots, so it can be
 * stopped by window or by label. A slot with play id 0 is free; a sound that ends by itself still
 * holds its slot until FreeEndedWindowSoundSlots or another call empties it. The separate label
 * table maps a kind and variant to a label, and playing does not consult it. Sound calls go
 * through the installed hooks.
 */
#include "ui/window/window_sound.h"

#include <cstring>
#include <string>

#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {

std::string gTable[kWindowSoundKinds][kWindowSoundVariants];
// Zero-initialised, so every play id is 0 and all slots are free from the start.
WindowSoundSlot gSlots[kWindowSoundSlots] = {};

bool InTable(int kind, int variant) {
  return kind >= 0 && kind < kWindowSoundKinds && variant >= 0 && variant < kWindowSoundVariants;
}

void EmptySlot(WindowSoundSlot& s) {
  s.label[0] = '\0';
  s.windowId = -1;
  s.playId = 0;
}

void StopSlot(WindowSoundSlot& s) {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  if (s.playId != 0 && h.seStop) h.seStop(s.playId);
  EmptySlot(s);
}

uint16_t Play(const char* label) {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  // Without a play hook this gives 0, which callers treat as not played.
  return h.sePlay ? h.sePlay(label, 100) : 0;
}

// Folds only A to Z. The loop stops at the shorter string's end, and the last comparison then
// rejects a mere prefix: "ab" against "abc" compares the terminator with 'c'.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

bool SetWindowSoundLabel(int kind, int variant, const char* label) {
  if (!InTable(kind, variant)) return false;
  gTable[kind][variant] = label ? label : "";
  return true;
}

void ClearWindowSoundLabel(int kind, int variant) {
  if (InTable(kind, variant)) gTable[kind][variant].clear();
}

const char* GetWindowSoundLabel(int kind, int variant) {
  return InTable(kind, variant) ? gTable[kind][variant].c_str() : nullptr;
}

void ClearWindowSoundTable() {
  for (auto& row : gTable)
    for (std::string& label : row) label.clear();
}

void SetDefaultWindowSoundLabels() {
  // Wipes the whole table first, so labels set earlier for other kinds or variants do not survive.
  ClearWindowSoundTable();
  SetWindowSoundLabel(1, 0, "SEL_KZ5_SYS_SELECT_WINDOW");
  SetWindowSoundLabel(2, 0, "SEL_KZ5_SYS_CURSOR");
  SetWindowSoundLabel(3, 0, "SEL_KZ5_SYS_DETERMINATION");
  SetWindowSoundLabel(4, 0, "SEL_KZ5_SYS_CANCEL");
}

bool PlayWindowSound(int32_t windowId, const char* label) {
  // The length is checked before anything plays, because the label is copied into the slot
  // together with its terminator.
  if (!label || windowId == -1 || std::strlen(label) > size_t(kWindowSoundLabelMax)) return false;
  if (!GetWindowManager().IsValidHandle(windowId)) return false;
  for (WindowSoundSlot& s : gSlots) {
    if (s.playId != 0) continue;
    uint16_t id = Play(label);
    // A refused sound leaves the slot free and ends the call; other slots are not tried.
    if (id == 0) return false;
    std::memcpy(s.label, label, std::strlen(label) + 1);
    s.windowId = windowId;
    s.playId = id;
    return true;
  }
  // Reached only when every slot is taken. A slot with the same window and exactly the same label
  // is then stopped and played again in place; if none matches, the new sound is dropped.
  for (WindowSoundSlot& s : gSlots) {
    if (s.windowId != windowId || std::strcmp(s.label, label) != 0) continue;
    const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
    if (h.seStop) h.seStop(s.playId);
    uint16_t id = Play(label);
    if (id == 0) {
      // The old sound was already stopped, so the slot is freed rather than left with a stale id.
      EmptySlot(s);
      return false;
    }
    s.playId = id;
    return true;
  }
  return false;
}

void StopWindowSounds(int32_t windowId) {
  // Window id -1 matches every window here, whereas PlayWindowSound refuses it.
  for (WindowSoundSlot& s : gSlots)
    if (s.playId != 0 && (windowId == -1 || s.windowId == windowId)) StopSlot(s);
}

void StopWindowSoundsByLabel(const char* label) {
  // A null label stops every occupied slot.
  for (WindowSoundSlot& s : gSlots)
    if (s.playId != 0 && (!label || EqualsIgnoringCase(s.label, label))) StopSlot(s);
}

bool IsWindowSoundPlaying() {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  for (const WindowSoundSlot& s : gSlots)
    if (s.playId != 0) return h.seIsPlaying && h.seIsPlaying(s.playId);
  return false;
}

// Forgets the sounds without calling the stop hook, unlike StopWindowSounds.
void EmptyWindowSoundSlots() {
  for (WindowSoundSlot& s : gSlots) EmptySlot(s);
}

void FreeEndedWindowSoundSlots() {
  const ui::window::WindowSoundHooks& h = ui::window::GetWindowSoundHooks();
  // Without an is-playing hook, every occupied slot counts as ended and is emptied.
  for (WindowSoundSlot& s : gSlots)
    if (s.playId != 0 && !(h.seIsPlaying && h.seIsPlaying(s.playId))) EmptySlot(s);
}

const WindowSoundSlot& GetWindowSoundSlot(int index) {
  // Shared empty slot returned for an index out of range, so the reference is valid for any index.
  static const WindowSoundSlot kNone = {{0}, -1, 0};
  return (index >= 0 && index < kWindowSoundSlots) ? gSlots[index] : kNone;
}
