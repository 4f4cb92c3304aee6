// The effect objects as the characters' extra parts use them: gadget rows
// of "common/gdt.dat" as the characters read them, effects made from a
// gadget's pack and placed, flagged, grouped and released through the
// character hook table, which app/ installs at start-up.
#pragma once

#include "field/object/gadget_list.h"
#include "gfx/model/chara_extra_parts.h"

// A gadget list row as a character's gadget definition: member and name
// cut to their fields, the placement's position, rotation (degrees, in the
// order the characters apply them: y, x, z), scale and colour.
void GadgetEntryFromList(const GadgetListEntry& row, GadgetEntry* out);

CharaEffectHooks MakeCharaEffectHooks();
