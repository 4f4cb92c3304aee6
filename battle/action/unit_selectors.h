// The scripts' unit parameter selectors: btl_get_param (294) and
// btl_get_param_f (148) read, btl_set_param (293) and btl_set_param_f (147)
// write one value of a battle unit named by id (0x7FFFFFFF the unit whose
// script runs) and a selector number. The commands act whether or not a
// battle runs; a unit id that names no unit, a selector outside the table
// and a blank direction of one read 0 and change nothing.
//
// Values cross in the forms the commands prepare: btl_set_param's integer
// v is also the float v and the truth v != 0; btl_set_param_f's float f is
// also the integer f truncated toward zero and the truth of that integer
// (so 2.7 stores 2 into an int and -0.5 stores 0 into a flag). Reads give
// an int field as itself, a float field truncated toward zero in the
// integer form, a flag as 0 or 1, and the text selectors (204) their
// text's address in the integer form and 0.0 in the float form.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

// The write dispatcher: `value` carries the float, integer and truth value
// together (an integer exactly, a float as given); `label` is the text the
// voice selectors (84, 155, 169) play, null for none.
void WriteUnitSelector(int32_t unitId, int32_t selector, double value, const char* label);
// The read dispatcher: fills whichever outputs are given (left as they
// are when the unit or the selector gives nothing).
void ReadUnitSelector(int32_t unitId, int32_t selector, int64_t* integer, float* real);

uint64_t btl_get_param(ScriptCall* call);
uint64_t btl_get_param_f(ScriptCall* call);
uint64_t btl_set_param(ScriptCall* call);
uint64_t btl_set_param_f(ScriptCall* call);
void RegisterUnitSelectorCommands();

}  // namespace BTL
