// The DREMA runtime's commands: gen_uid_from_ptr (968) and set_situation
// (480), which stores an achievement-trigger flag through the game state's
// hook.
#pragma once
#include <cstdint>

namespace script::drema {
void RegisterDremaCommands();
// The achievement-trigger store (the game flags install it): stores a
// changed value and tells the flags' listeners.
void SetSituationHook(void (*set)(int32_t index, uint8_t value));
}  // namespace script::drema
