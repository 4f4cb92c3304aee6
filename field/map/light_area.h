// The light area a character stands in: the map's light-area mesh probed
// under the position; the hit triangle's group A keys the map's light
// entries (key 0 when that key has none), whose colour (0-255) and shader
// value tint the character.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "gfx/model/chara_hooks.h"

// False without the map's light data or light-area mesh. Otherwise true,
// with the probe's hit words (zero on a miss) and, when an entry answers,
// `found` and its colour and shader value.
bool FindMapLightArea(uint64_t map, const Vec3& position, CharaLightArea* out);
