// The DREMA stack machine: binding a context to an image, arguments, the run
// loop and the instruction set; typed loads, arithmetic and conversions are
// in drema_ops.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "script/drema/drema_context.h"

// Binds `context` to the image of `imageSize` bytes: converts it when it is
// big-endian, relocates it when asked, and sets the stack and the initial
// frame at `entry` (0 = the default entry; a script handle is resolved).
// Returns the error code (0 on success); a malformed image or an entry that
// is not a code address is refused (8, 12) without running anything.
uint32_t DremaBind(DremaContext* context, uint8_t* image, size_t imageSize, bool relocate, uint64_t entry, void* stack,
                   uint32_t stackSize, DremaHost host);
uint32_t DremaSetArgs(DremaContext* context, int32_t count, const uint64_t* args);
uint32_t DremaRun(DremaContext* context, bool step);
const char* DremaErrorText(uint32_t code);
uint32_t DremaGetErrorCode(const DremaContext* context);
uint64_t DremaGetResult(const DremaContext* context);

// Typed operations (drema_ops.cpp).
uint64_t DremaLoad(DremaContext* context, const uint64_t* cell, uint32_t type);
void DremaExecute(DremaContext* context);
void DremaConvert(DremaContext* context);

namespace script::drema {
// Code address check: inside the code or the second range; else the
// program counter becomes null and the error 12.
bool CheckCodeAddress(DremaContext* context, uint64_t target);

// Push and pop with the stack checks: a refused push writes over the top
// cell and leaves the stack pointer; nothing is read or written outside the
// stack memory.
inline bool Push(DremaContext* c, uint64_t value) {
  const uintptr_t sp = reinterpret_cast<uintptr_t>(c->sp), top = reinterpret_cast<uintptr_t>(c->stackTop);
  const uintptr_t to = sp - 8;
  bool ok = true;
  uintptr_t at = to;
  if (to > top) {
    c->error = kDremaErrStackUnderflow, ok = false, at = sp;
  } else if (to <= top - c->stackSize) {
    c->error = kDremaErrStackOverflow, ok = false, at = sp;
  }
  if (at >= reinterpret_cast<uintptr_t>(c->stackMemory) && at + 8 <= reinterpret_cast<uintptr_t>(c->stackEnd))
    std::memcpy(reinterpret_cast<void*>(at), &value, 8);
  if (ok) c->sp = reinterpret_cast<uint8_t*>(at);
  return ok;
}

inline uint64_t Pop(DremaContext* c) {
  const uintptr_t sp = reinterpret_cast<uintptr_t>(c->sp), top = reinterpret_cast<uintptr_t>(c->stackTop);
  const uintptr_t to = sp + 8;
  uint64_t value = 0;
  if (sp >= reinterpret_cast<uintptr_t>(c->stackMemory) && to <= reinterpret_cast<uintptr_t>(c->stackEnd))
    std::memcpy(&value, c->sp, 8);
  if (to > top)
    c->error = kDremaErrStackUnderflow;
  else if (to <= top - c->stackSize)
    c->error = kDremaErrStackOverflow;
  else
    c->sp = reinterpret_cast<uint8_t*>(to);
  return value;
}
// Prints the error line of codes 11-14, 16 and 17.
void PrintError(uint32_t code);
}  // namespace script::drema
