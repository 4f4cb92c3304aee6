// The battle commands of the script command table that the battle event
// runner needs before the battle actions come: btl_end_event (579).
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {
// Ends the battle's event scene; the event runner stops its script after it.
// No battle event scene runs yet: the result is 0.
uint64_t btl_end_event(ScriptCall* call);
}  // namespace BTL
