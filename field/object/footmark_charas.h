// The characters whose feet leave footmarks: a packed table of character
// handles, each with the footstep callback its owner may give (called with
// the foot-contact record and the owner's value in place of the ordinary
// footstep). The footprint system's frame asks the table when a foot of a
// character comes down; until it runs, the table is only kept.
#pragma once
#include <cstdint>

#include "sound/game/footsteps.h"

using FootmarkCallback = void (*)(const FootContact* record, uint64_t value);

constexpr int32_t kFootmarkCharas = 1024;

// Enters a character once, with no callback (false when the table is full
// or the handle 0).
bool AddFootmarkChara(uint64_t handle);
// Sets or clears the callback of an entered character (nothing for
// another).
void SetFootmarkChara(uint64_t handle, FootmarkCallback callback, uint64_t value);
void RemoveFootmarkChara(uint64_t handle);
// Takes the character out of the table (later entries move down).
void FootmarkCharaRemove(uint64_t handle);
bool IsFootmarkChara(uint64_t handle);
int32_t CountFootmarkCharas();
// A foot of the character touched the ground: its callback runs with the
// record and value; false when it has none.
bool NotifyFootmarkContact(uint64_t handle, const FootContact& record);
// Empties the table.
void ClearFootmarkCharas();
