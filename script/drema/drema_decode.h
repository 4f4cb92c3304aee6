// The machine's run loop and its decoded form: the code of a bound image
// decoded, the first time the loop reaches an instruction, into blocks of
// operations (pushes, loads and stores in the image's data area, integer
// arithmetic, pops, stack adjustments, jumps and branches, with the common
// pairs and triples fused) that run with the program counter, the stack
// pointer and the step budget in registers. Everything else, and every case
// a block cannot carry out exactly as the general path would, goes to the
// general path one instruction at a time. Included by the machine's own
// sources, its tests and its comparison fuzzer.
#pragma once
#include <cstdint>

#include "script/drema/drema_context.h"

namespace script::drema {

// One instruction by the general path, as the run loop and the step mode
// carry it out.
void StepGeneral(DremaContext* context);
// The end of a native call of `count` cells (no order cell) whose host
// answered `status`, as the general path carries it out: the status obeyed,
// the program counter past the call.
void FinishNativeCall(DremaContext* context, int32_t status, uint32_t count);
// The run loop on the general path alone.
void RunLoopGeneral(DremaContext* context, uint64_t* budget);

// The run loop of DremaRun: runs until the outermost function returns, an
// error stops the context (its line printed) or `budget` instructions have
// run (each counts one). Takes the decoded form where it can.
void RunLoop(DremaContext* context, uint64_t* budget);

// DremaRun without the step mode, stopping after `budget` instructions:
// returns what DremaRun returns, or kDremaStopped with the error code left as
// it is when the budget ran out first.
uint32_t DremaRunSteps(DremaContext* context, uint64_t* budget);

// Turns the decoded form on or off (on by default; tests and the comparison
// fuzzer run the general path alone with it off).
void SetDecodedRuns(bool on);

// Forgets the decoded form of an image (binding it again, releasing it) or
// of every image.
void DropDecoded(const uint8_t* image);
void DropAllDecoded();
// A store by the machine's general path into [address, address + size):
// the decoded form of any code it touches is forgotten.
void NoteStore(uint64_t address, uint64_t size);

}  // namespace script::drema
