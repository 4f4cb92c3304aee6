// The menus' facade over the game state: the party-name tags that texts
// expand and the settings the prompts read.
#pragma once
#include <cstddef>
#include <cstdint>

namespace MenuIF {

// Copies the name a party-name tag stands for into `out` ("BOK" ... the
// display name, "BOK_P" ... the second name); false and an empty `out` for
// any other tag. The copy is cut to `size`.
bool ResolveNameTag(char* out, size_t size, const char* tag);
// The byte that picks one of the two button layouts.
int32_t GetConfigButtonType();
// The button of battle action `action` (0-7) of pad `pad` (0-3); 0 outside.
uint32_t GetConfigKeyAssign(int32_t pad, int32_t action);

}  // namespace MenuIF
