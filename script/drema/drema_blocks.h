// The decoded form of a bound image's code, shared by the decoder
// (drema_decode.cpp) and the run loop (drema_run.cpp): per code byte, the
// block of operations that starts there; each operation names the run
// loop's handler that carries it out.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "script/drema/drema_context.h"

namespace script::drema::decoded {

inline uintptr_t U(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline bool Overlap(uintptr_t a, uintptr_t aEnd, uintptr_t b, uintptr_t bEnd) { return a < bEnd && b < aEnd; }
// The bytes a memory type's operand takes (a value type's cell size).
[[gnu::always_inline]] inline uint32_t SizeOf(uint32_t t) {
  if ((t & 3) == 3 || t >= 20) return 0;
  const uint32_t storage = t >> 2;
  return storage == 0 ? ((t & 3) == 2 ? 4 : 8) : (1u << (storage - 1));
}

// What one decoded instruction is.
enum : uint8_t {
  kGeneral,
  kPushImm,
  kPushReg,
  kPopReg,
  kPushAddr,
  kLoad,
  kAdjust,
  kJump,
  kBranch,
  kArith,
  kArithStore,
  kNative,
};

// One decoded instruction.
struct Slot {
  uint8_t handler;
  uint8_t length;  // bytes the program counter advances
  uint8_t index;   // register or base register; the operation
  uint8_t type1;   // the type of the load or operand 1
  uint8_t type2;
  uint8_t count;   // operands of the operation; 1: a branch on a non-zero cell; a native call's cells
  uint64_t value;  // the immediate, offset, displacement or target address
};

// One operation of a block, carried out by the handler it names.
struct Op {
  const void* handler;
  uint64_t value;   // immediate, offset or displacement
  uint32_t offset;  // where its instruction lies in the code
  uint8_t nth;      // instructions of the block before it
  uint8_t index;    // register or base register; a branch: 0 on zero, 1 on non-zero, 2 never; a native call's cells
  uint8_t type1, type2;
  uint8_t length;  // a push address and load: the push's length
  uint16_t slot;   // a fixed address: its entry in the registry's address cache
};

// A block: the operations of a straight run of instructions, entered at its
// first one and left by its last (a jump, a branch, a native call, a stack
// adjustment or the instruction before one the general path must run).
struct Block {
  const Op* ops;
  uint64_t start;            // the program counter of its first instruction
  uint64_t nextPc, takenPc;  // where it goes on without and with the branch
  // The blocks there (null: not looked up yet; &gGeneralPath: the general path).
  Block* next;
  Block* taken;
  uint8_t count;        // instructions
  uint32_t grow, need;  // cells pushed below and popped above the stack pointer on arrival
};
extern Block gGeneralPath;  // the general path runs the instruction there

struct Decoded {
  const uint8_t* code;
  uint32_t codeSize;
  const uint8_t* second;
  uint32_t secondSize;
  const uint8_t* dataStart;
  const uint8_t* dataEnd;
  const uint8_t* dataLimit;
  const uint8_t* base6;
  const uint8_t* base7;
  // Per code byte: null undecoded, &gGeneralPath, or the block that starts
  // there. Blocks and their operations never move.
  std::vector<Block*> index;
  std::deque<Block> blocks;
  std::deque<std::vector<Op>> ops;
  size_t opCount = 0;  // operations in all blocks
};

// The operations carried out on integer value operands, and those that
// store into an integer memory operand.
#define KW_VALUE_OPERATIONS(X) \
  X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(17) X(18) X(19) X(20) X(21) X(22)
#define KW_BINARY_OPERATIONS(X) \
  X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(17) X(18) X(19) X(20) X(21) X(22)
#define KW_STORE_OPERATIONS(X) X(15) X(16) X(23) X(25) X(26) X(27) X(30) X(31) X(32) X(33) X(34) X(35) X(36)

// The handlers of the other operations.
enum : uint8_t {
  kOpPushImm,
  kOpPushReg,
  kOpPushAddr,
  kOpPushAddrLoad,
  kOpPushFixed,
  kOpPushFixedLoad,
  kOpLoad,
  kOpPopReg,
  kOpAdjust,
  kOpAdjustCells,
  kOpEnd,
  kOpBranch,
  kOpNative,
  kOpCount
};

struct Handlers {
  const void* op[kOpCount];
  const void* value[39];  // by operation; null: not decoded
  const void* store[39];
  const void* immediate[39];          // an immediate pushed for a two-operand value operation
  const void* registerImmediate[39];  // a register and an immediate pushed for one
};

// The table of the context's image, made when there is none or the one there
// was made for other ranges; null when the code is not decoded.
Decoded* TableFor(const DremaContext* c);
bool DecodedRunsOn();
// Raised whenever a table goes.
extern uint64_t gDecodedEpoch;
inline uint64_t DecodedEpoch() { return gDecodedEpoch; }
// Decodes the block that starts at `offset`; false when its first
// instruction is left to the general path.
bool BuildBlock(Decoded& d, uint32_t offset, const Handlers& h, Block* out);

}  // namespace script::drema::decoded
