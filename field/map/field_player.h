// The field's player character: made by the map change once the new map
// is shown (person 0 with the party leader's model, at the pending place
// and heading, dropped onto the ground of the map under it, the character
// the game follows and the cameras' "myself"), and released with every
// other character when the map changes again.
#pragma once
#include <cstdint>

#include "engine/math.h"

// Character flags the map change sets on the player: moving while turning
// (2), sliding along walls (16, the cylinder sweep) and 25.
constexpr int kPlayerCharaFlags[] = {2, 16, 25};
// Two turns a second.
constexpr float kPlayerTurnSpeed = 12.566371f;

// Makes the player character at `at` facing `heading` (radians) and makes
// it the player and the followed character; a player made before is
// released first. 0 when no character could be made.
uint64_t CreateFieldPlayer(const Vec3& at, float heading);
// Releases every character object (the player among them, over the next
// frames) and forgets the player and the followed character.
void ReleaseFieldCharacters();
