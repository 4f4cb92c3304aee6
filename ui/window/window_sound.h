// Window sounds: the table of five sound kinds by two variants of SE labels,
// and the eight window-sound slots of the window SE pool (each a label of up
// to 63 characters, its window and the pool's play id). A longer label is
// refused.
#pragma once
#include <cstdint>

constexpr int kWindowSoundKinds = 5, kWindowSoundVariants = 2, kWindowSoundSlots = 8;
constexpr int kWindowSoundLabelMax = 63;

bool SetWindowSoundLabel(int kind, int variant, const char* label);
void ClearWindowSoundLabel(int kind, int variant);
const char* GetWindowSoundLabel(int kind, int variant);
// Kinds 1-4 of variant 0 to the system sounds, the rest empty.
void SetDefaultWindowSoundLabels();
void ClearWindowSoundTable();

bool PlayWindowSound(int32_t windowId, const char* label);
// -1: every slot.
void StopWindowSounds(int32_t windowId);
// Null: every slot; else slots whose label equals it ignoring case.
void StopWindowSoundsByLabel(const char* label);
bool IsWindowSoundPlaying();

// The manager's side: empties the slots (without stopping), frees slots
// whose sound has ended, and reads a slot (tests).
void EmptyWindowSoundSlots();
void FreeEndedWindowSoundSlots();
struct WindowSoundSlot {
  char label[kWindowSoundLabelMax + 1];
  int32_t windowId;
  uint16_t playId;
};
const WindowSoundSlot& GetWindowSoundSlot(int index);
