// System flags of the world map that the engine's flag table leaves unnamed.
#pragma once

namespace field::world {

// The party rides a vehicle.
constexpr int kFlagRiding = 20;
// A camera shake or an event holds spawning back.
constexpr int kFlagSpawnHold = 25;

}  // namespace field::world
