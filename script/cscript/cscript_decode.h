// The decoded form of a bound image's code: one slot per aligned code word,
// holding the run of instructions that starts there as the straight runner
// takes it (up to two operand pushes, an operator on signed ints, a pop and a
// branch). A slot is decoded the first time the runner reaches it and kept
// until the image is bound again or a store changes a code word it covers.
// Included by the interpreter's own sources only.
#pragma once
#include <cstdint>

namespace script::cscript {

// The operators a run carries out, in handler order: none, the steps, then
// the binary operators on signed ints.
#define KW_CSCRIPT_RUN_OPERATORS(X) \
  X(0)                              \
  X(1) X(2) X(3) X(4) X(9) X(10) X(20) X(21) X(22) X(23) X(24) X(25) X(28) X(31) X(32) X(33) X(34) X(35)
constexpr int kRunOperatorCount = 19;

// The operator's place in that order, or -1.
constexpr int RunOperatorIndex(uint32_t op) {
  int i = 0;
#define KW_INDEX(code)      \
  if (op == code) return i; \
  ++i;
  KW_CSCRIPT_RUN_OPERATORS(KW_INDEX)
#undef KW_INDEX
  return -1;
}
constexpr bool IsRunUnary(uint32_t op) { return op >= 1 && op <= 4; }
constexpr bool IsRunBinary(uint32_t op) { return op >= 9 && RunOperatorIndex(op) >= 0; }

// How a slot runs: decoded on arrival, left to the general path one
// instruction at a time, a decoded run with kRunHandler + (branch kind *
// 3 + pushes) * kRunOperatorCount + its operator's index (branch kinds: 0
// none, 1 conditional, 2 always), or one of the single instructions around
// a native call: the push of the entry above the top to the stack (without
// a conversion), the drop of stack bytes and the native call itself.
constexpr uint8_t kUndecoded = 0;
constexpr uint8_t kGeneral = 1;
constexpr uint8_t kRunHandler = 2;
constexpr uint8_t kStackPushHandler = kRunHandler + 9 * kRunOperatorCount;
constexpr uint8_t kDropHandler = kStackPushHandler + 1;
constexpr uint8_t kNativeHandler = kStackPushHandler + 2;
constexpr int kHandlerCount = kNativeHandler + 1;

// Where a decoded push takes its entry from.
enum class PushSource : uint8_t { Constant, Variable };

// An operand push: the entry it leaves in the calculate buffer.
struct DecodedPush {
  PushSource source = PushSource::Constant;
  uint8_t region = 0;     // a signed int variable's area: 0 the data area, 1 the stack
  uint32_t kindSize = 0;  // the entry's kind and size, as they lie in it
  // The constant's value; a variable's offset, counted down from the frame
  // in the stack and negated in the data area (both as area offset = bias -
  // value).
  uint64_t value = 0;
};

// The branch that ends a run.
enum class RunBranch : uint8_t { None, Always, IfZero, IfNotZero };

struct Decoded {
  uint8_t handler = kUndecoded;
  uint8_t steps = 0;  // instructions the run stands for
  uint8_t pop = 0;    // 1: the run pops after its operator
  RunBranch branch = RunBranch::None;
  bool ifZero = false;      // a conditional branch is taken when the entry above the top is 0, else when it is not
  Decoded* next = nullptr;  // the slot after the run when no branch is taken
  Decoded* jump = nullptr;  // the branch target's slot, or null outside the decoded code
  uint64_t target = 0;      // the branch target; a drop's byte count; a native call's instruction word
  DecodedPush push[2];
};

// The most code words one run covers: two pushes with operands, an
// operator, a pop and a branch with its target word.
constexpr uint32_t kMaxRunWords = 8;

// The most code words that get a decoded form: 4 MB of code.
constexpr uint64_t kMaxDecodedWords = uint64_t(1) << 20;

}  // namespace script::cscript
