// The DREMA runtime's commands: gen_uid_from_ptr (968) and set_situation
// (480), which stores an achievement-trigger flag through the game state's
// hook.
#pragma once
#include <cstdint>

namespace script::drema {
void RegisterDremaCommands();
// The achievement-trigger store (game state installs it): true when the
// value changed.
void SetSituationHook(bool (*set)(int32_t index, uint8_t value));
}  // namespace script::drema
