#include "input/bindings/action_table.h"

using input::bindings::kActionCount;

static_assert(ACTION_Reset_Camera == kActionCount - 1, "one name per action id");

const std::array<const char*, kActionCount> ActionNames = {
#define KW_ACTION(name) #name,
#include "input/bindings/actions.inc"
#undef KW_ACTION
};

namespace input::bindings {

const char* ActionName(int32_t action) { return IsActionId(action) ? ActionNames[static_cast<size_t>(action)] : ""; }

}  // namespace input::bindings
