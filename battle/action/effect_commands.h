// The effect commands of the battle scripts: ordering, placing, steering,
// querying and ending battle effects and effect groups, their parameter
// channels and sounds, the whole battle's effect control, the effect table's
// values, and the vector helpers effect scripts use; beside them the loads
// of sound-effect banks and character packs that battle scripts ask for.
//
// Effects are named by a 64-bit handle kept in a script cell (big-endian
// inside a DREMA image; see command_conventions.h) or, by the commands
// whose names begin with "ef_", by the effect's manager slot. A stale or
// zero handle, a unit id that names no unit, a cell outside the caller's
// memory or a command called with no battle running (unless it acts
// without one) changes nothing and answers 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

// (owner unit, target unit): one effect of row 375 on every body sphere of
// the target, following the sphere's bone, all sharing one set of hit
// records. Nothing unless both units exist.
uint64_t btl_set_effect_at_blow_chara(ScriptCall* call);
// (bank name) -> the bank id (16 + slot), -1 when no slot is free or the
// name may not build a path: the bank "snd/<name>.SE3".
uint64_t btl_load_sebank(ScriptCall* call);
// (pack name) -> 0: the unit root loads "chara/<name>.dat"; a name that may
// not build a path asks for nothing.
uint64_t btl_load_request_chara_pack(ScriptCall* call);

// The longest bank or pack name a script may give.
constexpr size_t kScriptFileNameMax = 63;

void RegisterEffectCommands();

}  // namespace BTL
