// The world-map mini-game's targets: while the mini-game runs on the world
// map (system flags 22 and 12, mini-game state 2), the live effect objects
// of groups 7000-7015 that are not hidden, with their place and whether
// their script flag is set.
#pragma once
#include <vector>

#include "engine/math.h"

struct WorldMapEffect {
  Vec3 position{0, 0, 0};
  bool flag = false;
};

// False (and the list emptied) while the mini-game is not in that state.
bool WorldMapEffectQuery(std::vector<WorldMapEffect>* out);
