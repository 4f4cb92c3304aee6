// The DREMA machine's instruction loop as it was before the decoded form:
// the general path alone, kept for the comparison fuzzer, which runs it and
// the machine's own run loop on the same image and compares everything.
// Included by fuzz/drema_compare_fuzz.cpp only.
#pragma once
#include <cstdint>
#include <cstring>

#include "base/bytes.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_machine.h"

namespace reference {
using namespace script::drema;  // NOLINT: the copy uses the machine's helpers unqualified

uintptr_t U(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uint8_t* P(uintptr_t u) { return reinterpret_cast<uint8_t*>(u); }

// The base comparison comes first so the subtraction cannot wrap, and length is compared with the
// bytes left rather than added to the address. With size 10 and offset 8, length 2 passes and
// length 3 fails.
bool InRange(uintptr_t at, uint32_t length, const uint8_t* base, uint32_t size) {
  return at >= U(base) && at - U(base) < size && length <= size - (at - U(base));
}

// The cell i places below the top, or null when it lies outside the stack
// memory. An adjustment by a displacement that is not a multiple of 8 leaves
// cells unaligned: they are read and written bytewise.
uint8_t* Cell(DremaContext* c, uint32_t i) {
  const uintptr_t at = U(c->sp) + uintptr_t(i) * 8;
  if (at < U(c->stackMemory) || at + 8 > U(c->stackEnd)) return nullptr;
  return c->sp + uintptr_t(i) * 8;
}
uint64_t Get(const uint8_t* cell) {
  uint64_t v;
  std::memcpy(&v, cell, 8);
  return v;
}
void Set(uint8_t* cell, uint64_t v) { std::memcpy(cell, &v, 8); }

uint8_t* BaseRegister(const DremaContext* c, uint32_t index) {
  switch (index) {
    case 0: return c->codeBase;
    case 1: return c->dataStart;
    case 2: return c->dataEnd;
    case 3: return c->sp;
    case 4: return c->fp;
    case 5: return c->secondBase;
    case 6: return c->base6;
    default: return c->base7;
  }
}

// Reorders the n argument cells of a call; false (error 14) when a cell it
// touches lies outside the stack memory.
bool Reorder(DremaContext* c, uint32_t n, bool withCell, uint64_t order) {
  // Cell n lies just past the n arguments and holds the native id or call target that the callers
  // read after the reorder.
  if (!Cell(c, n)) return c->error = kDremaErrStackUnderflow, false;
  if (withCell) {
    // Every argument is copied before any is written, because a destination may be a cell not yet
    // read; n comes from four bits, so 16 places are enough. Each nibble of order gives a
    // destination: with n = 3 and order 0x021, cell 0 goes to 1, cell 1 to 2 and cell 2 to 0.
    uint64_t copy[16];
    for (uint32_t i = 0; i < n; ++i) copy[i] = Get(Cell(c, i));
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t* to = Cell(c, uint32_t(order >> (4 * i)) & 15);
      if (!to) return c->error = kDremaErrStackUnderflow, false;
      Set(to, copy[i]);
    }
  } else {
    // Without an order value the arguments are reversed by swapping from both ends. For n = 3 only
    // cells 0 and 2 swap; for n of 0 or 1 nothing moves.
    for (uint32_t i = 0; i + 1 < n - i; ++i) {
      const uint64_t low = Get(Cell(c, i));
      Set(Cell(c, i), Get(Cell(c, n - 1 - i)));
      Set(Cell(c, n - 1 - i), low);
    }
  }
  return true;
}

int64_t Signed(const uint8_t* p, uint32_t bytes) {
  switch (bytes) {
    case 1: return int8_t(p[0]);
    case 2: return int16_t(base::LoadU16LE(p));
    case 4: return int32_t(base::LoadU32LE(p));
    default: return 0;
  }
}

// The second byte holds the argument count in its low four bits, and bit 0x40 says an order value
// lies on top of the arguments. That value is popped first, so that cell 0 is the first argument
// when Reorder runs.
void NativeCall(DremaContext* c, const uint8_t* op) {
  const uint32_t b = op[1], n = b & 15;
  const bool withCell = b & 0x40;
  const uint64_t order = withCell ? Pop(c) : 0;
  if (c->error || !Reorder(c, n, withCell, order)) return;
  const uint32_t id = uint32_t(Get(Cell(c, n))) & 0xFFFFFF;
  int32_t status = 0;
  c->r[0] = c->host ? c->host(id, int32_t(b & ~0x40u), reinterpret_cast<uint64_t*>(Cell(c, 0)), &status, c) : 0;
  switch (status) {
    case 1: c->error = kDremaStopped; break;
    case 2:
      // Reversing a second time puts plainly reversed arguments back in place, and pc stays where
      // it is, so the call can be repeated on resuming.
      if (Reorder(c, n, withCell, order)) c->error = kDremaStopped;
      return;  // the same instruction runs again
    case 3:
      if (!Reorder(c, n, withCell, order)) return;
      // Emptying the stack and clearing depth makes RunSteps leave its loop and return 0, as after
      // a normal end.
      c->sp = c->stackTop;
      c->depth = 0;
      break;
    case 4: c->error = kDremaErrHost; break;
    default: break;
  }
  c->pc += 2;
}

void Call(DremaContext* c, const uint8_t* op) {
  const uint32_t b = op[1], n = b & 15;
  const bool withCell = b & 0x40;
  const uint64_t order = withCell ? Pop(c) : 0;
  if (c->error || !Reorder(c, n, withCell, order)) return;
  // The target is read before the pushes below, which move the top of the stack and with it what
  // Cell(c, n) means.
  uint64_t target = Get(Cell(c, n));
  Push(c, n);
  // The return position is kept as an offset from codeBase. For a pc in the second code range the
  // unsigned difference may wrap, and the addition in Return wraps it back.
  Push(c, U(c->pc + 2) - U(c->codeBase));
  Push(c, U(c->fp));
  c->fp = c->sp;
  if (DremaIsHandle(uint32_t(target))) target = DremaGetHandlePtr(uint32_t(target));
  if (CheckCodeAddress(c, target)) c->pc = P(target);
  ++c->depth;
}

// Pops in the reverse order of Call's pushes: frame pointer, return offset, argument count. The
// count is dropped and the arguments stay on the stack for the caller to remove.
void Return(DremaContext* c) {
  --c->depth;
  c->fp = P(Pop(c));
  const uint64_t offset = Pop(c);
  if (CheckCodeAddress(c, U(c->codeBase) + offset)) c->pc = P(U(c->codeBase) + offset);
  Pop(c);
}

// Runs one instruction. Cases that break share the pc advance at the end; cases that return have
// dealt with pc themselves or stopped on an error.
[[gnu::always_inline]] inline void Step(DremaContext* c) {
  const uintptr_t at = U(c->pc);
  // The first byte must be inside a code range before it can be read for the length; the whole
  // instruction is checked after that.
  if (!InRange(at, 1, c->codeBase, c->codeSize) && !InRange(at, 1, c->secondBase, c->secondSize)) {
    c->pc = nullptr;
    c->error = kDremaErrCodePos;
    return;
  }
  const uint8_t* op = c->pc;
  // A first byte of 0x62 means six bytes, opcode 2. Length 0 is refused below.
  const uint32_t length = op[0] >> 4, opcode = op[0] & 15;
  if (length == 0 ||
      (!InRange(at, length, c->codeBase, c->codeSize) && !InRange(at, length, c->secondBase, c->secondSize))) {
    c->error = kDremaErrCodePos;
    return;
  }
  switch (opcode) {
    case 0: NativeCall(c, op); return;
    case 1: Call(c, op); return;
    case 2: {
      const uint64_t target = U(c->codeBase) + uint64_t(int64_t(int32_t(base::LoadU32LE(op + 2))));
      // The displacement fills bytes 2 to 5 and counts from codeBase, not from pc. A shorter
      // instruction has no room for it and is stepped over.
      if (length >= 6 && CheckCodeAddress(c, target))
        c->pc = P(target);
      else if (length < 6)
        c->pc += length;
      return;
    }
    case 3: {
      const uint64_t top = Pop(c);
      // Bit 0 of the second byte selects jump-if-nonzero, otherwise jump-if-zero. The tested cell
      // is popped whether or not the jump is taken.
      const bool jump = (op[1] & 1) ? top != 0 : top == 0;
      if (jump && length >= 6) {
        const uint64_t target = U(c->codeBase) + uint64_t(int64_t(int32_t(base::LoadU32LE(op + 2))));
        if (CheckCodeAddress(c, target)) c->pc = P(target);
      } else {
        c->pc += length;
      }
      return;
    }
    case 4: Return(c); return;
    case 5: {
      uint8_t* top = Cell(c, 0);
      if (!top) {
        c->error = kDremaErrStackUnderflow;
        return;
      }
      if ((op[1] & 31) >= 20) {
        c->error = kDremaErrGeneral;
        return;
      }
      const uint64_t cell = Get(top);
      Set(top, DremaLoad(c, &cell, op[1] & 31));
      break;
    }
    case 6: {
      // One- and two-byte operands are sign-extended but four-byte ones are not: 0xFF pushes -1,
      // while 0xFFFFFFFF pushes 4294967295. Other lengths push 0.
      uint64_t v = 0;
      if (length == 2)
        v = uint64_t(Signed(op + 1, 1));
      else if (length == 3)
        v = uint64_t(Signed(op + 1, 2));
      else if (length == 5)
        v = base::LoadU32LE(op + 1);
      else if (length == 9)
        v = base::LoadU64LE(op + 1);
      Push(c, v);
      break;
    }
    case 7: {
      const uint32_t index = op[1] & 31;
      if (index > 7) {
        c->error = kDremaErrGeneral;
        return;
      }
      const int64_t offset = length == 3   ? Signed(op + 2, 1)
                             : length == 4 ? Signed(op + 2, 2)
                             : length == 6 ? Signed(op + 2, 4)
                                           : 0;
      Push(c, DremaRegisterPtr(U(BaseRegister(c, index)) + uint64_t(offset)));
      break;
    }
    case 8: {
      const uint32_t index = length == 2 ? op[1] : 0;
      if (index > 7) {
        c->error = kDremaErrGeneral;
        return;
      }
      Push(c, c->r[index]);
      break;
    }
    case 9: {
      const uint32_t index = length == 2 ? op[1] : 0;
      // The pop precedes the index check, so a bad index still consumes the cell.
      const uint64_t v = Pop(c);
      if (index > 7) {
        c->error = kDremaErrGeneral;
        return;
      }
      c->r[index] = v;
      break;
    }
    case 10: {
      const int64_t d = length == 2   ? Signed(op + 1, 1)
                        : length == 3 ? Signed(op + 1, 2)
                        : length == 5 ? Signed(op + 1, 4)
                                      : 0;
      // A positive displacement drops cells, a negative one reserves them. Landing on stackTop is
      // allowed, but using the full stackSize is not: with 64 bytes, 56 may be in use and 64 is an
      // overflow.
      const uintptr_t to = U(c->sp) + uintptr_t(d);
      if (to > U(c->stackTop))
        c->error = kDremaErrStackUnderflow;
      else if (to <= U(c->stackTop) - c->stackSize)
        c->error = kDremaErrStackOverflow;
      else
        c->sp = P(to);
      break;
    }
    case 11:
      if (length < 4) break;
      DremaExecute(c);
      return;
    case 12:
      if (length < 3) break;
      DremaConvert(c);
      return;
    default: c->error = kDremaErrGeneral; return;
  }
  c->pc += length;
}

// DremaRun without the step mode, stopping after `budget` instructions (as
// script::drema::DremaRunSteps).
inline uint32_t RunSteps(DremaContext* c, uint64_t* budget) {
  if (!c->pc) return c->error = kDremaErrGeneral;
  c->error = 0;
  uint64_t left = *budget;
  while (c->error == 0 && left != 0) {
    Step(c);
    --left;
    if (c->error) PrintError(c->error);
    // Tested after the step, so an outermost return ends the run even when budget remains.
    if (c->depth == 0) break;
  }
  *budget = left;
  // Running out of budget is reported only through the return value; c->error stays 0.
  if (left == 0 && c->error == 0 && c->depth != 0) return kDremaStopped;
  if (c->error) return c->error;
  // A finished program must leave the stack empty, otherwise the run counts as failed.
  if (c->sp == c->stackTop) return 0;
  c->error = kDremaErrLastStackPos;
  PrintError(c->error);
  return kDremaErrLastStackPos;
}

}  // namespace reference
