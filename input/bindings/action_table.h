// The 123 rebindable actions: ids 0 to 122 that game code passes to the
// binding manager, and the names under which the key-binding file stores
// their bindings.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Action ids.
enum ActionId : int32_t {
#define KW_ACTION(name) name,
#include "input/bindings/actions.inc"
#undef KW_ACTION
};

namespace input::bindings {
inline constexpr int32_t kActionCount = 123;
}  // namespace input::bindings

// Action name by id.
extern const std::array<const char*, input::bindings::kActionCount> ActionNames;

namespace input::bindings {

// The name of an action id 0..122; empty text for any other id.
const char* ActionName(int32_t action);

inline bool IsActionId(int32_t action) { return action >= 0 && action < kActionCount; }

// The id of the action with this name; -1 for null or a name the table
// lacks.
int32_t FindAction(const char* name);

}  // namespace input::bindings
