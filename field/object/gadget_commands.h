// The commands that work in the context of a running gadget script:
// create_effect (12), get_effect_arg (17), create_thread_ (25),
// destroy_thread (740) and is_thread (741).
#pragma once

#include <cstdint>

#include "field/object/scene_objects.h"
#include "script/script_call.h"

// A parameter block named "U_MINIGAMETAIKO1" and one of '1', '3', '5' or
// '7' shows the glyph of the pad action that character stands for: its
// texture corners, size and texture name; any other name is left as it is.
void ApplyPadActionGlyph(EffectParam* param);

// A DREMA caller's parameter block (script address `record`) mapped to its
// native copy, its calcs with it (calcs that cannot be mapped are left
// out); null for any other caller or a block outside its memory.
EffectParam* MapScriptEffectParam(const ScriptCall* c, uint64_t record);

void RegisterGadgetScriptCommands();
