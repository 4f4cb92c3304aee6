// What every battle command does alike, beside the general commands'
// argument readers (script/commands/command_access.h): the battle-running
// gate (system flag 2), units named by id (0x7FFFFFFF the unit whose script
// runs, handed on as its real id), effect handles and the cells of script
// memory that pointer arguments name.
//
// A cell inside a DREMA program image is big-endian. It is read into a copy
// (a handle cell as one 64-bit value, vectors and word blocks 32 bits at a
// time, 16-bit fields 16 bits at a time) and a result is stored back
// big-endian, so the cell itself is never left swapped, whatever the command
// finds; a cell named twice reads the same both times. A cell outside the
// memory the calling interpreter knows is refused: nothing is read or
// written and the command answers 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

class CBtlUnitChara;

// System flag 2: the gate of the commands that act only while a battle
// runs; a gated command answers 0 and changes nothing while it is clear.
bool BattleRunning();

// Argument k as a unit id: the unit it names (0x7FFFFFFF the unit whose
// script runs), null for any id that names no unit.
CBtlUnitChara* UnitArg(const ScriptCall* c, int k);
// The named unit's own id (9000-9099), 0 when no unit has the id.
int32_t UnitIdArg(const ScriptCall* c, int k);

// Effect handles: the effect slot in the low half, the frame counter of its
// creation in the high half; a handle whose low half is 512 or more has its
// halves exchanged.
uint64_t NormaliseEffectHandle(uint64_t handle);
inline uint32_t EffectHandleSlot(uint64_t handle) { return uint32_t(NormaliseEffectHandle(handle)); }

// A 64-bit handle cell at `address`.
bool ReadHandleCell(const ScriptCall* c, uint64_t address, uint64_t* out);
bool WriteHandleCell(const ScriptCall* c, uint64_t address, uint64_t value);
// The handle cell that pointer argument k names (its address resolved from
// a DREMA caller's script handle): the resolved address and the handle.
bool HandleCellArg(const ScriptCall* c, int k, uint64_t* address, uint64_t* handle);

// Vectors and 4- or 6-word command and parameter blocks are read and
// stored with script::commands::LoadWords and StoreWords, and results
// formed with its IntResult, FloatResult, BoolResult, UIntResult and
// AddressResult.

// `count` 16-bit fields at `address`.
bool ReadHalfWords(const ScriptCall* c, uint64_t address, uint16_t* out, size_t count);
bool WriteHalfWords(const ScriptCall* c, uint64_t address, const uint16_t* in, size_t count);

}  // namespace BTL
