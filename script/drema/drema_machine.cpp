// The instruction loop: fetch with the code-range check, the stack with its
// overflow and underflow checks, calls, returns and native calls.
#include "script/drema/drema_machine.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_image.h"

namespace script::drema {
namespace {

// Runs the bytecode of a bound image on a stack of 8-byte cells that grows downwards. DremaBind
// validates, converts and relocates the image, sets the code, data and stack ranges and pushes a
// first frame; DremaSetArgs may then rebuild that frame on top of arguments. DremaRun and
// DremaRunSteps execute instructions until an error is set, the budget runs out or the call depth
// falls to 0. Errors are not thrown: helpers store a code in the context, and the loop and Finish
// look at it.
uintptr_t U(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uint8_t* P(uintptr_t u) { return reinterpret_cast<uint8_t*>(u); }

bool InRange(uintptr_t at, uint32_t length, const uint8_t* base, uint32_t size) {
  // Each comparison works on a difference, so a large length cannot wrap past the end. A length of
  // 0 still needs at to lie inside the range.
  return at >= U(base) && at - U(base) < size && length <= size - (at - U(base));
}

// The cell i places below the top, or null when it lies outside the stack
// memory. An adjustment by a displacement that is not a multiple of 8 leaves
// cells unaligned: they are read and written bytewise.
uint8_t* Cell(DremaContext* c, uint32_t i) {
  const uintptr_t at = U(c->sp) + uintptr_t(i) * 8;
  // The limit is stackEnd and not stackTop, because DremaSetArgs lowers stackTop below the
  // arguments, which must stay readable.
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
[[gnu::always_inline]] inline bool Reorder(DremaContext* c, uint32_t n, bool withCell, uint64_t order) {
  // Cell n holds the call target or native id beneath the arguments. Cells 0 to n - 1 have lower
  // addresses, so this check covers their upper end too.
  if (!Cell(c, n)) return c->error = kDremaErrStackUnderflow, false;
  if (withCell) {
    uint64_t copy[16];
    // Copied first, as the writes below may land on cells not yet moved. Callers mask n to 15, so
    // the array is large enough.
    for (uint32_t i = 0; i < n; ++i) copy[i] = Get(Cell(c, i));
    for (uint32_t i = 0; i < n; ++i) {
      // Nibble i of order names the destination of cell i. For n = 3, order 0x012 sends cell 0 to
      // 2, 1 to 1 and 2 to 0. A nibble may exceed n, hence the check on each destination.
      uint8_t* to = Cell(c, uint32_t(order >> (4 * i)) & 15);
      if (!to) return c->error = kDremaErrStackUnderflow, false;
      Set(to, copy[i]);
    }
  } else {
    // Reverses the cells in place. With n = 3 only cells 0 and 2 swap; with n = 0 or 1 nothing
    // moves.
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

// What a native call does once the host has answered with `status`.
void AfterHost(DremaContext* c, int32_t status, uint32_t n, bool withCell, uint64_t order) {
  switch (status) {
    // The pc still advances below, so a later run continues after the call.
    case 1: c->error = kDremaStopped; break;
    case 2:
      // The host is to be asked again. A plain reversal undoes itself: a, b, c became c, b, a and
      // is now a, b, c, as the repeated instruction expects.
      if (Reorder(c, n, withCell, order)) c->error = kDremaStopped;
      return;  // the same instruction runs again
    case 3:
      if (!Reorder(c, n, withCell, order)) return;
      // Ends the whole script: depth 0 stops the loop, and an sp equal to stackTop makes Finish
      // return 0.
      c->sp = c->stackTop;
      c->depth = 0;
      break;
    case 4: c->error = kDremaErrHost; break;
    default: break;
  }
  c->pc += 2;
}

void NativeCall(DremaContext* c, const uint8_t* op) {
  const uint32_t b = op[1], n = b & 15;
  const bool withCell = b & 0x40;
  // The order cell lies above the arguments, so it must be popped before cells are counted from
  // the top.
  const uint64_t order = withCell ? Pop(c) : 0;
  if (c->error || !Reorder(c, n, withCell, order)) return;
  const uint32_t id = uint32_t(Get(Cell(c, n))) & 0xFFFFFF;
  int32_t status = 0;
  // The host gets the arguments in place, and they stay on the stack afterwards. Without a host
  // the result is 0 and the script goes on.
  c->r[0] = c->host ? c->host(id, int32_t(b & ~0x40u), reinterpret_cast<uint64_t*>(Cell(c, 0)), &status, c) : 0;
  AfterHost(c, status, n, withCell, order);
}

void Call(DremaContext* c, const uint8_t* op) {
  const uint32_t b = op[1], n = b & 15;
  const bool withCell = b & 0x40;
  const uint64_t order = withCell ? Pop(c) : 0;
  if (c->error || !Reorder(c, n, withCell, order)) return;
  // Read before the pushes, which shift every cell index by three.
  uint64_t target = Get(Cell(c, n));
  // The frame is argument count, return offset, then the old fp on top. Return pops them in
  // reverse, and DremaBind and DremaSetArgs build the same shape. The offset is relative to
  // codeBase.
  Push(c, n);
  Push(c, U(c->pc + 2) - U(c->codeBase));
  Push(c, U(c->fp));
  c->fp = c->sp;
  if (DremaIsHandle(uint32_t(target))) target = DremaGetHandlePtr(uint32_t(target));
  if (CheckCodeAddress(c, target)) c->pc = P(target);
  ++c->depth;
}

void Return(DremaContext* c) {
  --c->depth;
  // Pops from the current sp and not from fp, so the script must have dropped its locals first.
  // The arguments stay for the caller to remove.
  c->fp = P(Pop(c));
  const uint64_t offset = Pop(c);
  if (CheckCodeAddress(c, U(c->codeBase) + offset)) c->pc = P(U(c->codeBase) + offset);
  Pop(c);
}

[[gnu::always_inline]] inline void Step(DremaContext* c) {
  const uintptr_t at = U(c->pc);
  // One byte is checked first because the length sits in it; the whole instruction is checked
  // after that and must fit in a single range.
  if (!InRange(at, 1, c->codeBase, c->codeSize) && !InRange(at, 1, c->secondBase, c->secondSize)) {
    c->pc = nullptr;
    c->error = kDremaErrCodePos;
    return;
  }
  const uint8_t* op = c->pc;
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
      // Jump targets count from codeBase, not from the instruction itself.
      const uint64_t target = U(c->codeBase) + uint64_t(int64_t(int32_t(base::LoadU32LE(op + 2))));
      if (length >= 6 && CheckCodeAddress(c, target))
        c->pc = P(target);
      else if (length < 6)
        c->pc += length;
      return;
    }
    case 3: {
      const uint64_t top = Pop(c);
      // Bit 0 of the second byte selects the condition: set jumps on non-zero, clear on zero. The
      // cell is popped either way.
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
      // DremaLoad gets a local copy because the stack cell may be unaligned.
      const uint64_t cell = Get(top);
      Set(top, DremaLoad(c, &cell, op[1] & 31));
      break;
    }
    case 6: {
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
      // The bytes 37 04 F8 have length 3, register 4 and displacement -8, so they push a pointer
      // to fp - 8.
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
      // A positive displacement drops cells: 2A 18 adds 24 and removes three. Equality with the
      // lowest address counts as overflow, so this opcode never leaves sp there.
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
      // Returns without adding the length, so moving the pc is left to DremaExecute; DremaConvert
      // below is treated alike.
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

}  // namespace

void StepGeneral(DremaContext* c) { Step(c); }

// Passes no order cell, so a status that reorders applies the plain reversal; count must be the
// argument count of that call.
void FinishNativeCall(DremaContext* c, int32_t status, uint32_t count) { AfterHost(c, status, count, false, 0); }

void RunLoopGeneral(DremaContext* c, uint64_t* budget) {
  uint64_t left = *budget;
  while (c->error == 0 && left != 0) {
    Step(c);
    --left;
    if (c->error) PrintError(c->error);
    // Depth reaches 0 when the first frame returns or the host ends the script.
    if (c->depth == 0) break;
  }
  *budget = left;
}

bool CheckCodeAddress(DremaContext* c, uint64_t target) {
  // Only the first byte of the target is checked; Step checks the full instruction when it fetches
  // it.
  if (InRange(uintptr_t(target), 1, c->codeBase, c->codeSize) ||
      InRange(uintptr_t(target), 1, c->secondBase, c->secondSize))
    return true;
  c->pc = nullptr;
  c->error = kDremaErrCodePos;
  return false;
}

void PrintError(uint32_t code) {
  const char* name = nullptr;
  switch (code) {
    case kDremaErrLastStackPos: name = "LASTSTACKPOS"; break;
    case kDremaErrCodePos: name = "CODEPOS"; break;
    case kDremaErrStackOverflow: name = "STACKOVERFLOW"; break;
    case kDremaErrStackUnderflow: name = "STACKUNDERFLOW"; break;
    case kDremaErrZeroDivide: name = "ZERODIVIDE"; break;
    case kDremaErrNull: name = "NULL"; break;
    default: return;
  }
  // The line goes to standard output, as the script engines report; the
  // debug log keeps it beside the game's other lines.
  std::printf(" \n!!![DREMA] error DREMA_ERROR_%s\n", name);
  std::fflush(stdout);
  DebugPrintf(" \n!!![DREMA] error DREMA_ERROR_%s\n", name);
}

}  // namespace script::drema

using namespace script::drema;

uint32_t DremaBind(DremaContext* c, uint8_t* image, size_t imageSize, bool relocate, uint64_t entry, void* stack,
                   uint32_t stackSize, DremaHost host) {
  if (int check = DremaCheckImage(image); check != 0) return c->error = uint32_t(check);
  if (base::Status s = ValidateImage(image, imageSize); !s) {
    DebugPrintf("DREMA image refused: %s\n", s.error().ToString().c_str());
    return c->error = kDremaErrGeneral;
  }
  DropDecoded(image);
  // The loop reads operands little-endian, so a big-endian image is converted in place. Its flag
  // is then 0, and a later bind skips this.
  if (image[kHdrBigEndian] != 0) (void)SwapValidImage(image);
  c->image = image;
  c->imageSize = imageSize;
  c->error = 0;
  if (relocate) {
    const uint64_t dataStart = U(image) + HeaderField(image, kHdrDataStart);
    // Distance from the address the image was linked for to where its data lies now.
    const uint64_t delta = dataStart - uint64_t(HeaderField(image, kHdrLinkAddress));
    if (base::Status s = RelocateValidImage(image, delta); !s) {
      DebugPrintf("DREMA image refused: %s\n", s.error().ToString().c_str());
      return c->error = kDremaErrGeneral;
    }
    // Records the new base so that relocating again at the same address finds a delta whose low 32
    // bits are 0.
    base::StoreU32LE(image + kHdrLinkAddress, uint32_t(dataStart));
  }
  if (entry == 0) {
    entry = U(DremaFindEntry(c, 0));
    if (entry == 0) return c->error = kDremaErrNoEntry;
  }
  if (!stack || stackSize < 32) {
    stack = c->builtinStack;
    stackSize = sizeof c->builtinStack;
  }
  c->codeBase = image + HeaderField(image, kHdrCodeOffset);
  c->codeSize = HeaderField(image, kHdrCodeSize);
  c->secondBase = image + HeaderField(image, kHdrPointerOffset);
  c->secondSize = HeaderField(image, kHdrEntrySize);
  c->stackMemory = static_cast<uint8_t*>(stack);
  c->stackEnd = c->stackMemory + stackSize;
  c->stackTop = c->stackEnd;
  c->stackSize = stackSize;
  if (DremaIsHandle(uint32_t(entry))) entry = DremaGetHandlePtr(uint32_t(entry));
  c->dataStart = image + HeaderField(image, kHdrDataStart);
  c->dataEnd = image + HeaderField(image, kHdrDataEnd);
  c->dataLimit = c->dataEnd + HeaderField(image, kHdrExtraSize);
  c->base6 = P(U(image) + HeaderField(image, kHdrLinkAddress));
  c->base7 = P(U(image) + HeaderField(image, kHdrOrderSize));
  // The frame pushed below counts as one call, so its Return brings depth to 0 and ends the run.
  c->depth = 1;
  c->fp = c->sp = c->stackTop;
  c->host = host;
  std::memset(c->r, 0, sizeof c->r);
  c->pc = P(entry);
  if (!CheckCodeAddress(c, entry)) return c->error;
  Push(c, 0);
  // The return offset is the entry itself, so the final Return passes its code check.
  Push(c, entry - U(c->codeBase));
  Push(c, U(c->fp));
  c->fp = c->sp;
  c->error = 0;
  return 0;
}

// Meant for the time between DremaBind and the run, while the first frame is still on top of the
// stack. A negative count changes nothing.
uint32_t DremaSetArgs(DremaContext* c, int32_t count, const uint64_t* args) {
  if (count < 0) return c->error = 0;
  if (c->stackSize < uint64_t(count) * 8 + 24) return c->error = kDremaErrStackOverflow;
  const uint8_t* frameCount = Cell(c, 2);
  const uint64_t old = frameCount ? Get(frameCount) : 0;
  // Arguments from an earlier call lie between stackTop and stackEnd, so the old count cannot
  // exceed the cells there.
  if (!frameCount || old > uint64_t(c->stackEnd - c->stackTop) / 8) return c->error = kDremaErrStackUnderflow;
  c->sp += 24 + 8 * old;
  c->stackTop += 8 * old;
  c->stackSize += uint32_t(8 * old);
  c->error = 0;
  // Pushed last to first, which leaves args[0] next to the frame.
  for (int32_t i = count - 1; i >= 0; --i) Push(c, args[i]);
  Push(c, uint64_t(count));
  Push(c, U(c->pc) - U(c->codeBase));
  Push(c, U(c->fp));
  c->fp = c->sp;
  // Moves the empty-stack mark below the arguments. With stackEnd at 1000 and count 2 it becomes
  // 984, exactly where sp stands once Return has popped the 24-byte frame, so Finish sees a
  // balanced stack.
  c->stackTop -= 8 * uint64_t(count);
  c->stackSize -= uint32_t(8 * count);
  return c->error;
}

namespace {
// What DremaRun returns once its loop has ended.
uint32_t Finish(DremaContext* c, bool step) {
  if (c->error) return c->error;
  if (step && c->depth != 0) return c->error = kDremaStopped;
  // A finished script must have removed all it pushed; any other position is reported as an error.
  if (c->sp == c->stackTop) return 0;
  c->error = kDremaErrLastStackPos;
  PrintError(c->error);
  return kDremaErrLastStackPos;
}
}  // namespace

uint32_t DremaRun(DremaContext* c, bool step) {
  if (!c->pc) return c->error = kDremaErrGeneral;
  c->error = 0;
  if (step) {
    // Once depth is 0 nothing more runs, and Finish reports the end state again.
    if (c->depth != 0) Step(c);
  } else {
    uint64_t budget = ~uint64_t(0);
    RunLoop(c, &budget);
  }
  return Finish(c, step);
}

uint32_t script::drema::DremaRunSteps(DremaContext* c, uint64_t* budget) {
  if (!c->pc) return c->error = kDremaErrGeneral;
  c->error = 0;
  RunLoop(c, budget);
  // Running out of budget is reported only in the return value; c->error stays 0. A script that
  // ends on its last step has depth 0 and goes to Finish.
  if (*budget == 0 && c->error == 0 && c->depth != 0) return kDremaStopped;
  return Finish(c, false);
}

const char* DremaErrorText(uint32_t code) {
  static const char* const kTexts[20] = {"正常終了",
                                         "停止",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "一般エラー",
                                         "マジック不一致",
                                         "バージョン不一致",
                                         "スタック位置不正",
                                         "コード位置不正",
                                         "スタックオーバーフロー",
                                         "スタックアンダーフロー",
                                         "ホスト未登録",
                                         "ゼロ除算",
                                         "ヌルアクセス",
                                         "エントリ未登録",
                                         "ホスト関数エラー"};
  // The index is the error code itself, so the table order must follow the codes. Codes of 20 and
  // above take the general error text.
  return kTexts[code < 20 ? code : 8];
}

uint32_t DremaGetErrorCode(const DremaContext* c) { return c->error; }
// r[0] receives host results, and opcode 9 stores there when it carries no index byte.
uint64_t DremaGetResult(const DremaContext* c) { return c->r[0]; }
