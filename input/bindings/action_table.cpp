/*
 * Expands one action list into the name table and looks names up by id and ids by name.
 */
#include "input/bindings/action_table.h"

#include <cstring>

using input::bindings::kActionCount;

// Ids and names come from the same list, so a changed length must fail here: a shorter list would
// leave null names at the end of the array.
static_assert(ACTION_Reset_Camera == kActionCount - 1, "one name per action id");

const std::array<const char*, kActionCount> ActionNames = {
#define KW_ACTION(name) #name,
#include "input/bindings/actions.inc"
#undef KW_ACTION
};

namespace input::bindings {

const char* ActionName(int32_t action) { return IsActionId(action) ? ActionNames[static_cast<size_t>(action)] : ""; }

int32_t FindAction(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < kActionCount; ++i)
    if (std::strcmp(ActionNames[static_cast<size_t>(i)], name) == 0) return i;
  return -1;
}

}  // namespace input::bindings
