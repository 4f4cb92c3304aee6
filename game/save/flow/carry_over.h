// Carry-over into a new game: after the new game's reset, the parts of a
// cleared game that the player bought as grade bonuses (and the parts that
// always carry over) are copied out of the save image in the image buffer.
// Only what the stored blocks hold is copied; a missing block keeps the new
// game's values.
#pragma once
#include <cstddef>
#include <cstdint>

namespace game::save {
// The carry-over of an image of `size` bytes (CarryOverGameData uses the
// image buffer).
bool CarryOverFromImage(const uint8_t* image, size_t size);
}  // namespace game::save

bool CarryOverGameData();
// The cleared game's grade points.
void CarryOverPartyData();
