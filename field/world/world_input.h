// The binding actions the world map's tasks read, on the device that drives
// menus and the field (the UI input device); without a binding manager every
// action reads as up and 0.
#pragma once
#include <cstdint>

namespace field::world {

bool ActionPressed(int32_t action);
bool ActionHeld(int32_t action);
float ActionAnalog(int32_t action);

}  // namespace field::world
