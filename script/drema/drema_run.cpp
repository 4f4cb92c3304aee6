// The run loop with the decoded form of a bound image's code (see
// drema_decode.h).
//
// A slot carries out its instruction only when it can do all of it as the
// general path would: the stack holds the cells it pops and has room for
// those it pushes, every memory operand lies in the image's own data area
// (no stack range set, no struct mapping), no operand value has the handle
// bit pattern and no division is by zero. Otherwise the loop stops in front
// of the instruction without touching anything and the general path runs
// it, error lines included. Code that shares bytes with the data area or the
// stack memory is never decoded.
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_machine.h"
#include "script/drema/drema_struct.h"

namespace script::drema {
namespace {

uintptr_t U(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The slot handlers, in label order.
enum : uint8_t {
  kUndecoded,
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
  kHandlerCount
};

// One decoded instruction.
struct Slot {
  uint8_t handler;
  uint8_t length;  // bytes the program counter advances
  uint8_t index;   // register or base register; the operation
  uint8_t type1;   // the type of the load or operand 1
  uint8_t type2;
  uint8_t count;   // operands of the operation; 1: a branch on a non-zero cell
  uint64_t value;  // the immediate, offset, displacement or target address
};

// One operation of a block, carried out by the handler it names.
struct Op {
  const void* handler;
  uint64_t value;   // immediate, offset or displacement
  uint32_t offset;  // where its instruction lies in the code
  uint8_t nth;      // instructions of the block before it
  uint8_t index;    // register or base register; a branch: 0 on zero, 1 on non-zero, 2 never
  uint8_t type1, type2;
  uint8_t length;  // a push address and load: the push's length
  uint16_t slot;   // a fixed address: its entry in the registry's address cache
};

// A block: the operations of a straight run of instructions, entered at its
// first one and left by its last (a jump, a branch, a stack adjustment or
// the instruction before one the general path must run).
struct Block {
  const Op* ops;
  uint64_t start;            // the program counter of its first instruction
  uint64_t nextPc, takenPc;  // where it goes on without and with the branch
  // The blocks there (null: not looked up yet; &gGeneralPath: the general path).
  Block* next;
  Block* taken;
  uint8_t count;       // instructions
  uint8_t grow, need;  // cells pushed below and popped above the stack pointer on arrival
};
Block gGeneralPath{};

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
};

struct Tables {
  std::unordered_map<const uint8_t*, std::unique_ptr<Decoded>> byImage;
  uint64_t epoch = 0;                       // raised whenever a table goes
  uintptr_t low = ~uintptr_t(0), high = 0;  // the code of every table lies in [low, high)
  bool on = true;
};
Tables& T() {
  static Tables t;
  return t;
}

constexpr size_t kMostTables = 64;
constexpr uint32_t kMostCode = 1u << 24;

bool Overlap(uintptr_t a, uintptr_t aEnd, uintptr_t b, uintptr_t bEnd) { return a < bEnd && b < aEnd; }

// The table of the context's image, made when there is none or the one there
// was made for other ranges; null when the code is not decoded.
Decoded* TableFor(const DremaContext* c) {
  Tables& t = T();
  auto it = t.byImage.find(c->image);
  if (it != t.byImage.end()) {
    Decoded* d = it->second.get();
    if (d && d->code == c->codeBase && d->codeSize == c->codeSize && d->second == c->secondBase &&
        d->secondSize == c->secondSize && d->dataStart == c->dataStart && d->dataEnd == c->dataEnd &&
        d->dataLimit == c->dataLimit && d->base6 == c->base6 && d->base7 == c->base7)
      return d;
    t.byImage.erase(it);
    ++t.epoch;
  }
  if (t.byImage.size() >= kMostTables) DropAllDecoded();
  std::unique_ptr<Decoded> d;
  const uintptr_t code = U(c->codeBase), codeEnd = code + c->codeSize;
  const bool shared = Overlap(code, codeEnd, U(c->dataStart), U(c->dataLimit));
  if (!shared && c->codeSize != 0 && c->codeSize <= kMostCode && c->dataStart <= c->dataEnd) {
    d = std::make_unique<Decoded>(Decoded{c->codeBase,
                                          c->codeSize,
                                          c->secondBase,
                                          c->secondSize,
                                          c->dataStart,
                                          c->dataEnd,
                                          c->dataLimit,
                                          c->base6,
                                          c->base7,
                                          std::vector<Block*>(c->codeSize),
                                          {},
                                          {}});
    if (code < t.low) t.low = code;
    if (codeEnd > t.high) t.high = codeEnd;
  }
  Decoded* out = d.get();
  t.byImage.emplace(c->image, std::move(d));  // null: not decoded
  return out;
}

int64_t Signed(const uint8_t* p, uint32_t bytes) {
  switch (bytes) {
    case 1: return int8_t(p[0]);
    case 2: return int16_t(base::LoadU16LE(p));
    case 4: return int32_t(base::LoadU32LE(p));
    default: return 0;
  }
}

bool IsCode(const Decoded& d, uint64_t target) {
  return (target >= U(d.code) && target - U(d.code) < d.codeSize) ||
         (target >= U(d.second) && target - U(d.second) < d.secondSize);
}

bool IsIntegerValue(uint32_t t) { return t == 0 || t == 1; }
bool IsIntegerMemory(uint32_t t) {
  return t == 4 || t == 5 || t == 8 || t == 9 || t == 12 || t == 13 || t == 16 || t == 17;
}

// The operations a slot carries out on integer value operands, and those
// that store into an integer memory operand.
bool IsValueOperation(uint32_t p) { return p <= 14 || (p >= 17 && p <= 22); }
bool IsStoreOperation(uint32_t p) {
  return p == 15 || p == 16 || p == 23 || (p >= 25 && p <= 27) || (p >= 30 && p <= 36);
}

// Decodes the instruction at `offset`.
Slot Decode(const Decoded& d, uint32_t offset) {
  Slot s{};
  s.handler = kGeneral;
  const uint8_t* op = d.code + offset;
  const uint32_t length = op[0] >> 4, opcode = op[0] & 15;
  if (length == 0 || length > d.codeSize - offset) return s;
  s.length = uint8_t(length);
  switch (opcode) {
    case 2:
    case 3: {
      const uint64_t next = U(op) + length;
      uint64_t target = next;
      if (length >= 6) {
        target = U(d.code) + uint64_t(int64_t(int32_t(base::LoadU32LE(op + 2))));
        if (!IsCode(d, target)) return s;
      }
      s.handler = opcode == 2 ? kJump : kBranch;
      s.count = op[1] & 1;
      s.value = target;
      // A short branch pops and goes on either way.
      if (opcode == 3 && length < 6) s.count = 2;
      return s;
    }
    case 5:
      if ((op[1] & 31) >= 20) return s;
      s.handler = kLoad;
      s.type1 = op[1] & 31;
      return s;
    case 6:
      s.handler = kPushImm;
      s.value = length == 2   ? uint64_t(Signed(op + 1, 1))
                : length == 3 ? uint64_t(Signed(op + 1, 2))
                : length == 5 ? base::LoadU32LE(op + 1)
                : length == 9 ? base::LoadU64LE(op + 1)
                              : 0;
      return s;
    case 7: {
      const uint32_t index = op[1] & 31;
      if (index > 7) return s;
      s.handler = kPushAddr;
      s.index = uint8_t(index);
      s.value = uint64_t(length == 3   ? Signed(op + 2, 1)
                         : length == 4 ? Signed(op + 2, 2)
                         : length == 6 ? Signed(op + 2, 4)
                                       : 0);
      return s;
    }
    case 8:
    case 9: {
      const uint32_t index = length == 2 ? op[1] : 0;
      if (index > 7) return s;
      s.handler = opcode == 8 ? kPushReg : kPopReg;
      s.index = uint8_t(index);
      return s;
    }
    case 10:
      s.handler = kAdjust;
      s.value = uint64_t(length == 2   ? Signed(op + 1, 1)
                         : length == 3 ? Signed(op + 1, 2)
                         : length == 5 ? Signed(op + 1, 4)
                                       : 0);
      return s;
    case 11: {
      if (length < 4) {  // does nothing
        s.handler = kAdjust;
        return s;
      }
      const uint32_t p = op[1] & 63, t1 = op[2] & 31, t2 = op[3] & 31;
      if (p > 38 || t1 >= 20 || t2 >= 20) return s;
      const uint32_t n = (p >= 12 && p <= 14) ? 1 : 2;
      if (IsValueOperation(p) && IsIntegerValue(t1) && (n == 1 || IsIntegerValue(t2))) {
        s.handler = kArith;
      } else if (IsStoreOperation(p) && IsIntegerMemory(t1) && IsIntegerValue(t2)) {
        s.handler = kArithStore;
      } else {
        return s;
      }
      s.length = 4;
      s.index = uint8_t(p);
      s.type1 = uint8_t(t1);
      s.type2 = uint8_t(t2);
      s.count = uint8_t(n);
      return s;
    }
    case 12:
      if (length < 3) s.handler = kAdjust;
      return s;
    default: return s;
  }
}

constexpr uint32_t kPattern = kHandleBits;
bool Pattern(uint64_t v) { return (uint32_t(v) & kPattern) == kPattern; }

// The registered address of a handle, or 0, through the registry's cache.
[[gnu::always_inline]] inline uint64_t Target(uint32_t v) {
  const HandlePair& p = gHandleByHandle[HandleCacheSlot(v)];
  if (p.handle == v && v != 0 && v != 0xFFFFFFFFu) return p.address;
  return HandleTarget(v);
}

// What a slot may touch: the stack between its limits and the data area.
struct Bounds {
  uintptr_t low;          // a push may lower the stack pointer down to here
  uintptr_t high;         // a pop may raise it up to here
  uintptr_t top, bottom;  // the stack top and top - size
  uintptr_t data, dataEnd, dataLimit;
  bool dataFast;  // loads and stores in the data area are decoded
};

Bounds BoundsOf(const DremaContext* c) {
  Bounds b;
  b.top = U(c->stackTop);
  b.bottom = b.top - c->stackSize;
  const uintptr_t memory = U(c->stackMemory), end = U(c->stackEnd);
  b.low = b.bottom + 1 > memory ? b.bottom + 1 : memory;
  b.high = b.top < end ? b.top : end;
  b.data = U(c->dataStart);
  b.dataEnd = U(c->dataEnd);
  b.dataLimit = U(c->dataLimit);
  b.dataFast = StructMappingCount() == 0 && !Overlap(b.data, b.dataLimit, memory, end) &&
               !Overlap(b.data, b.dataLimit, b.bottom, b.top) && b.data <= b.dataEnd;
  return b;
}

// The window [sp - 8 * pushes, sp + 8 * pops) lies in the stack.
[[gnu::always_inline]] inline bool Fits(const Bounds& b, uintptr_t sp, uint32_t pushes, uint32_t pops) {
  return sp >= b.low + 8 * pushes && sp + 8 * pops <= b.high && sp >= b.low;
}

uint64_t Get(uintptr_t at) {
  uint64_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(at), 8);
  return v;
}
void Set(uintptr_t at, uint64_t v) { std::memcpy(reinterpret_cast<void*>(at), &v, 8); }

[[gnu::always_inline]] inline uint32_t SizeOf(uint32_t t) {
  if ((t & 3) == 3 || t >= 20) return 0;
  const uint32_t storage = t >> 2;
  return storage == 0 ? ((t & 3) == 2 ? 4 : 8) : (1u << (storage - 1));
}

// DremaLoad of a memory type at `address` when it lies in the data area.
// kInside: the decoder found [address, address + size) inside the data area.
template <bool kInside = false>
[[gnu::always_inline]] inline bool LoadAt(const Bounds& b, uint64_t address, uint32_t type, uint64_t* out) {
  const uint32_t size = SizeOf(type);
  if (!b.dataFast) return false;
  if (!kInside && (size == 0 || address < b.data || address >= b.dataEnd || size > b.dataEnd - address)) return false;
  const auto* from = reinterpret_cast<const uint8_t*>(address);
  uint64_t v;
  switch (size) {
    case 1: v = from[0]; break;
    case 2: {
      uint16_t x;
      std::memcpy(&x, from, 2);
      v = __builtin_bswap16(x);
      break;
    }
    case 4: {
      uint32_t x;
      std::memcpy(&x, from, 4);
      if (Pattern(x)) return false;
      v = __builtin_bswap32(x);
      break;
    }
    default: {
      uint64_t x;
      std::memcpy(&x, from, 8);
      if (Pattern(x)) return false;
      v = __builtin_bswap64(x);
      break;
    }
  }
  if ((type & 3) == 2) {
    if (size < 4) {
      v = 0;
    } else if (size == 8) {
      double d;
      std::memcpy(&d, &v, 8);
      const float f = float(d);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      v = u;
    }
  } else if ((type & 3) == 0 && size < 8) {
    const uint32_t shift = 64 - 8 * size;
    v = uint64_t(int64_t(v << shift) >> shift);
  }
  *out = v;
  return true;
}

[[gnu::always_inline]] inline bool LoadData(const Bounds& b, uint64_t cell, uint32_t type, uint64_t* out) {
  if (cell == 0) return false;
  uint64_t at = cell;
  if (Pattern(cell))
    if (const uint64_t t = Target(uint32_t(cell))) at = t;
  return LoadAt(b, at, type, out);
}

// The integer forms of the operations; false for a zero divisor.
[[gnu::always_inline]] inline bool Operate(uint32_t p, uint64_t a, uint64_t b, uint32_t ta, uint32_t tb, uint64_t* r) {
  const bool u = (ta & 3) == 1 || (tb & 3) == 1;
  const int64_t sa = int64_t(a), sb = int64_t(b);
  switch (p) {
    case 0:
    case 15:
    case 25: *r = a + b; return true;
    case 1:
    case 26: *r = a - b; return true;
    case 2:
    case 27: *r = a * b; return true;
    case 3:
      if (b == 0) return false;
      *r = u ? a / b : (sa == INT64_MIN && sb == -1) ? a : uint64_t(sa / sb);
      return true;
    case 4:
      if (b == 0) return false;
      *r = u ? a % b : sb == -1 ? 0 : uint64_t(sa % sb);
      return true;
    case 5:
    case 30: *r = a & b; return true;
    case 6:
    case 31: *r = a | b; return true;
    case 7:
    case 32: *r = a ^ b; return true;
    case 9:
    case 11:
    case 34:
    case 36: *r = a << (b & 63); return true;
    case 10:
    case 35:
      if ((ta & 3) == 0 && sa < 0) {
        *r = (b & 63) == 0 ? a : uint64_t(sa >> (b & 63));
        return true;
      }
      *r = a >> (b & 63);
      return true;
    case 8:
    case 33: *r = a >> (b & 63); return true;
    case 12: *r = uint64_t(0) - a; return true;
    case 13: *r = ~a; return true;
    case 14: *r = a == 0; return true;
    case 17: *r = a == b; return true;
    case 18: *r = a != b; return true;
    case 19: *r = u ? a >= b : sa >= sb; return true;
    case 20: *r = u ? a <= b : sa <= sb; return true;
    case 21: *r = u ? a > b : sa > sb; return true;
    case 22: *r = u ? a < b : sa < sb; return true;
    case 23: *r = b; return true;
    default: return false;
  }
}

// The write-back of an integer store into the data area; false for the
// general path.
[[gnu::always_inline]] inline bool StoreAt(const Bounds& b, uint64_t dest, uint32_t type, uint64_t value) {
  const uint32_t size = SizeOf(type);
  if (!b.dataFast || dest < b.data || dest >= b.dataEnd || size > b.dataEnd - dest) return false;
  auto* to = reinterpret_cast<uint8_t*>(dest);
  switch (size) {
    case 1: to[0] = uint8_t(value); return true;
    case 2: {
      uint16_t high = 0;
      if (4 <= b.dataLimit - dest) std::memcpy(&high, to + 2, 2);
      const uint32_t word = 4 <= b.dataLimit - dest ? uint32_t(uint16_t(value)) | uint32_t(high) << 16 : 0;
      if (Pattern(word)) return false;
      const uint16_t x = __builtin_bswap16(uint16_t(value));
      std::memcpy(to, &x, 2);
      return true;
    }
    case 4: {
      if (Pattern(value)) return false;
      const uint32_t x = __builtin_bswap32(uint32_t(value));
      std::memcpy(to, &x, 4);
      return true;
    }
    default: {
      if (Pattern(value)) return false;
      const uint64_t x = __builtin_bswap64(value);
      std::memcpy(to, &x, 8);
      return true;
    }
  }
}

}  // namespace

void SetDecodedRuns(bool on) { T().on = on; }

void DropDecoded(const uint8_t* image) {
  Tables& t = T();
  if (t.byImage.erase(image) != 0) ++t.epoch;
}

void DropAllDecoded() {
  Tables& t = T();
  t.byImage.clear();
  t.low = ~uintptr_t(0);
  t.high = 0;
  ++t.epoch;
}

void NoteStore(uint64_t address, uint64_t size) {
  Tables& t = T();
  if (size == 0 || !Overlap(uintptr_t(address), uintptr_t(address + size), t.low, t.high)) return;
  for (auto it = t.byImage.begin(); it != t.byImage.end();) {
    const Decoded* d = it->second.get();
    if (d && Overlap(uintptr_t(address), uintptr_t(address + size), U(d->code), U(d->code) + d->codeSize)) {
      it = t.byImage.erase(it);
      ++t.epoch;
    } else {
      ++it;
    }
  }
}

namespace {

// The base register `index` with the stack pointer `sp`.
[[gnu::always_inline]] inline uint64_t BaseOf(const DremaContext* c, uint32_t index, uintptr_t sp) {
  switch (index) {
    case 0: return U(c->codeBase);
    case 1: return U(c->dataStart);
    case 2: return U(c->dataEnd);
    case 3: return sp;
    case 4: return U(c->fp);
    case 5: return U(c->secondBase);
    case 6: return U(c->base6);
    default: return U(c->base7);
  }
}

// DremaRegisterPtr through the registry's cache.
[[gnu::always_inline]] inline uint64_t Register(uint64_t address) {
  const HandlePair& p = gHandleByAddress[AddressCacheSlot(address)];
  return (p.address == address && p.handle != 0) ? p.handle : DremaRegisterPtr(address);
}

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
  kOpEnd,
  kOpBranch,
  kOpCount
};

struct Handlers {
  const void* op[kOpCount];
  const void* value[39];  // by operation; null: not decoded
  const void* store[39];
  const void* immediate[39];  // an immediate pushed for a two-operand value operation
};

// A base register other than the stack and frame pointers.
const uint8_t* FixedBase(const Decoded& d, uint32_t index) {
  switch (index) {
    case 0: return d.code;
    case 1: return d.dataStart;
    case 2: return d.dataEnd;
    case 5: return d.second;
    case 6: return d.base6;
    default: return d.base7;
  }
}

// Decodes the block that starts at `offset`; false when its first
// instruction is left to the general path.
bool BuildBlock(Decoded& d, uint32_t offset, const Handlers& h, Block* out) {
  Block k{};
  k.start = U(d.code) + offset;
  std::vector<Op> ops;
  uint32_t pos = offset;
  int depth = 0, low = 0, high = 0, count = 0;
  auto add = [&](const void* handler, const Slot& s) -> Op& {
    Op op{};
    op.handler = handler;
    op.value = s.value;
    op.offset = pos;
    op.nth = uint8_t(count);
    op.index = s.index;
    op.type1 = s.type1;
    op.type2 = s.type2;
    ops.push_back(op);
    return ops.back();
  };
  auto end = [&](uint64_t nextPc) {
    Slot none{};
    add(h.op[kOpEnd], none);
    k.nextPc = nextPc;
  };
  for (;;) {
    if (count >= 200) {
      end(U(d.code) + pos);
      break;
    }
    const Slot s = pos < d.codeSize ? Decode(d, pos) : Slot{kGeneral, 0, 0, 0, 0, 0, 0};
    if (s.handler == kPushImm && pos + s.length < d.codeSize) {
      // An immediate pushed for the operation that follows it.
      const Slot a = Decode(d, pos + s.length);
      if (a.handler == kArith && a.count == 2 && h.immediate[a.index] != nullptr) {
        Op& op = add(h.immediate[a.index], s);
        op.type1 = a.type1;
        op.type2 = a.type2;
        op.length = s.length;
        // One cell pushed, two popped and one pushed: the depth stays.
        if (depth + 1 > high) high = depth + 1;
        if (depth - 1 < low) low = depth - 1;
        pos += s.length + a.length;
        count += 2;
        continue;
      }
    }
    if (s.handler == kPushImm || s.handler == kPushReg || s.handler == kPushAddr) {
      const uint32_t after = pos + s.length;
      const Slot l = s.handler == kPushAddr && after < d.codeSize ? Decode(d, after) : Slot{};
      // Every base register but the stack and frame pointers is the same
      // for every context the table serves.
      const bool fixed = s.handler == kPushAddr && s.index != 3 && s.index != 4;
      const uint64_t address = fixed ? U(FixedBase(d, s.index)) + s.value : 0;
      if (l.handler == kLoad && (l.type1 >> 2) != 0) {
        const uint32_t size = SizeOf(l.type1);
        const bool inside =
            fixed && size != 0 && address >= U(d.dataStart) && address < U(d.dataEnd) && size <= U(d.dataEnd) - address;
        Op& op = add(h.op[inside ? kOpPushFixedLoad : kOpPushAddrLoad], s);
        op.type1 = l.type1;
        op.length = s.length;
        if (inside) op.value = address, op.slot = uint16_t(AddressCacheSlot(address));
        pos = after + l.length;
        count += 2;
      } else {
        Op& op = add(h.op[s.handler == kPushImm   ? kOpPushImm
                          : s.handler == kPushReg ? kOpPushReg
                          : fixed                 ? kOpPushFixed
                                                  : kOpPushAddr],
                     s);
        if (fixed) op.value = address, op.slot = uint16_t(AddressCacheSlot(address));
        pos = after;
        ++count;
      }
      high = ++depth > high ? depth : high;
      continue;
    }
    int pops = 0, pushes = 0;
    const void* handler = nullptr;
    if (s.handler == kLoad) {
      handler = h.op[kOpLoad], pops = 1, pushes = 1;
    } else if (s.handler == kPopReg) {
      handler = h.op[kOpPopReg], pops = 1;
    } else if (s.handler == kArith) {
      handler = h.value[s.index], pops = s.count, pushes = 1;
    } else if (s.handler == kArithStore) {
      handler = h.store[s.index], pops = 2, pushes = 1;
    }
    if (handler != nullptr) {
      add(handler, s);
      if ((depth -= pops) < low) low = depth;
      depth += pushes;
      pos += s.length;
      ++count;
      continue;
    }
    if (s.handler == kAdjust) {
      add(h.op[kOpAdjust], s);
      pos += s.length;
      ++count;
      end(U(d.code) + pos);
    } else if (s.handler == kJump) {
      ++count;
      if (s.value - U(d.code) < d.codeSize) {  // the block goes on at the target
        pos = uint32_t(s.value - U(d.code));
        continue;
      }
      end(s.value);
    } else if (s.handler == kBranch) {
      Op& op = add(h.op[kOpBranch], s);
      op.index = s.count;
      if (--depth < low) low = depth;
      ++count;
      k.nextPc = U(d.code) + pos + s.length;
      k.takenPc = s.value;
    } else {
      if (count == 0) return false;
      end(U(d.code) + pos);
    }
    break;
  }
  d.ops.push_back(std::move(ops));
  k.ops = d.ops.back().data();
  k.count = uint8_t(count);
  k.grow = uint8_t(high);
  k.need = uint8_t(-low);
  *out = k;
  return true;
}

}  // namespace

void RunLoop(DremaContext* c, uint64_t* budget) {
  Tables& t = T();
  if (!t.on || c->error != 0) return RunLoopGeneral(c, budget);
  static Handlers handlers = [] { return Handlers{}; }();
  if (handlers.op[0] == nullptr) {
    const void* const ops[kOpCount] = {&&pushImm, &&pushReg, &&pushAddr, &&pushAddrLoad, &&pushFixed, &&pushFixedLoad,
                                       &&load,    &&popReg,  &&adjust,   &&end,          &&branch};
    for (int i = 0; i < kOpCount; ++i) handlers.op[i] = ops[i];
#define KW_SET_VALUE(P) handlers.value[P] = &&value_##P;
#define KW_SET_STORE(P) handlers.store[P] = &&store_##P;
#define KW_SET_IMMEDIATE(P) handlers.immediate[P] = &&immediate_##P;
    KW_VALUE_OPERATIONS(KW_SET_VALUE)
    KW_STORE_OPERATIONS(KW_SET_STORE)
    KW_BINARY_OPERATIONS(KW_SET_IMMEDIATE)
#undef KW_SET_IMMEDIATE
#undef KW_SET_VALUE
#undef KW_SET_STORE
  }

  uint64_t left = *budget;
  uintptr_t pc = U(c->pc), sp = U(c->sp);
  Decoded* d = nullptr;
  uint64_t epoch = 0;
  Bounds b = BoundsOf(c);
  uintptr_t code = 0;
  uint32_t codeSize = 0;
  Block* blk = nullptr;
  Block* link = nullptr;
  const Op* op = nullptr;
  // The operand area as the last arithmetic instructions left it, kept here
  // until the general path or the caller may look at it.
  bool binary = false;
  const Op* last = nullptr;  // the last arithmetic operation
  uint64_t x0 = 0, x0Address = 0, y0 = 0, result = 0;

  auto reload = [&] {
    d = TableFor(c);
    epoch = t.epoch;
    code = U(c->codeBase);
    codeSize = d ? d->codeSize : 0;
    if (d && Overlap(code, code + codeSize, U(c->stackMemory), U(c->stackEnd))) codeSize = 0;
  };
  // The block that starts at `at`, decoded on arrival.
  auto find = [&](uintptr_t at) -> Block* {
    if (at - code >= codeSize) return &gGeneralPath;
    Block*& i = d->index[at - code];
    if (i == nullptr) {
      Block k;
      i = &gGeneralPath;
      if (BuildBlock(*d, uint32_t(at - code), handlers, &k)) {
        d->blocks.push_back(k);
        i = &d->blocks.back();
      }
    }
    return i;
  };
  reload();
  blk = find(pc);
  if (blk != &gGeneralPath) goto enter;
  goto leave;

enter:
  if (left < blk->count || !Fits(b, sp, blk->grow, blk->need)) {
    pc = blk->start;
    goto leave;
  }
  op = blk->ops;
  goto * op->handler;

#define KW_NEXT()       \
  do {                  \
    ++op;               \
    goto * op->handler; \
  } while (0)
#define KW_BAIL()           \
  do {                      \
    pc = code + op->offset; \
    left -= op->nth;        \
    goto leave;             \
  } while (0)

pushImm:
  sp -= 8;
  Set(sp, op->value);
  KW_NEXT();

pushReg:
  sp -= 8;
  Set(sp, c->r[op->index]);
  KW_NEXT();

pushAddr : {
  const uint64_t h = Register(BaseOf(c, op->index, sp) + op->value);
  sp -= 8;
  Set(sp, h);
  KW_NEXT();
}

pushAddrLoad : {
  // The handle of a registered address leads back to it (but 0xFFFFFFFF
  // leads nowhere).
  const uint64_t address = BaseOf(c, op->index, sp) + op->value;
  const uint64_t h = Register(address);
  uint64_t v;
  sp -= 8;
  if (h == 0 || h == 0xFFFFFFFFu || !LoadAt(b, address, op->type1, &v)) {
    Set(sp, h);
    pc = code + op->offset + op->length;
    left -= op->nth + 1u;
    goto leave;
  }
  Set(sp, v);
  KW_NEXT();
}

pushFixed : {
  const HandlePair& p = gHandleByAddress[op->slot];
  const uint64_t h = (p.address == op->value && p.handle != 0) ? p.handle : DremaRegisterPtr(op->value);
  sp -= 8;
  Set(sp, h);
  KW_NEXT();
}

pushFixedLoad : {
  const HandlePair& p = gHandleByAddress[op->slot];
  const uint64_t h = (p.address == op->value && p.handle != 0) ? p.handle : DremaRegisterPtr(op->value);
  uint64_t v;
  sp -= 8;
  if (h == 0 || h == 0xFFFFFFFFu || !LoadAt<true>(b, op->value, op->type1, &v)) {
    Set(sp, h);
    pc = code + op->offset + op->length;
    left -= op->nth + 1u;
    goto leave;
  }
  Set(sp, v);
  KW_NEXT();
}

load : {
  const uint64_t cell = Get(sp);
  const uint32_t type = op->type1;
  uint64_t v;
  if ((type >> 2) == 0)
    v = (type & 3) == 2 ? (cell & 0xFFFFFFFFu) : cell;
  else if (!LoadData(b, cell, type, &v))
    KW_BAIL();
  Set(sp, v);
  KW_NEXT();
}

popReg:
  c->r[op->index] = Get(sp);
  sp += 8;
  KW_NEXT();

adjust : {
  const uintptr_t to = sp + uintptr_t(op->value);
  if (to > b.top || to <= b.bottom) KW_BAIL();
  sp = to;
  KW_NEXT();
}

#define KW_VALUE(P)                                                     \
  value_##P : {                                                         \
    constexpr uint32_t n = (P >= 12 && P <= 14) ? 1 : 2;                \
    const uint64_t x = Get(sp + 8 * (n - 1)), y = n == 2 ? Get(sp) : 0; \
    uint64_t v;                                                         \
    if (Pattern(x) || (n == 2 && Pattern(y))) KW_BAIL();                \
    if (!Operate(P, x, y, op->type1, op->type2, &v)) KW_BAIL();         \
                                                                        \
    last = op;                                                          \
    x0 = x;                                                             \
    x0Address = 0;                                                      \
    if (n == 2) binary = true, y0 = y;                                  \
    result = v;                                                         \
    sp += 8 * (n - 1);                                                  \
    Set(sp, v);                                                         \
    KW_NEXT();                                                          \
  }
  KW_VALUE_OPERATIONS(KW_VALUE)
#undef KW_VALUE

#define KW_STORE(P)                                                                      \
  store_##P : {                                                                          \
    const uint64_t cell = Get(sp + 8), y = Get(sp);                                      \
    /* The load and the store both go where the handle in the cell leads. */             \
    const uint64_t at = Pattern(cell) ? Target(uint32_t(cell)) : 0;                      \
    uint64_t x, v;                                                                       \
    if (at == 0 || !LoadAt(b, at, op->type1, &x) || Pattern(x) || Pattern(y)) KW_BAIL(); \
    if (!Operate(P == 16 ? 0 : P, x, y, op->type1, op->type2, &v)) KW_BAIL();            \
    const uint64_t stored = v;                                                           \
    if (P == 16) v = x;                                                                  \
    if (!StoreAt(b, at, op->type1, stored)) KW_BAIL();                                   \
    binary = true;                                                                       \
    last = op;                                                                           \
    x0 = P == 16 ? stored : x;                                                           \
    x0Address = cell;                                                                    \
    y0 = y;                                                                              \
    result = v;                                                                          \
    sp += 8;                                                                             \
    Set(sp, v);                                                                          \
    KW_NEXT();                                                                           \
  }
  KW_STORE_OPERATIONS(KW_STORE)
#undef KW_STORE

  // A push of an immediate and the operation on it: when the operation
  // cannot be done here the push is, and the general path goes on at the
  // operation.
#define KW_IMMEDIATE(P)                                                            \
  immediate_##P : {                                                                \
    const uint64_t x = Get(sp), y = op->value;                                     \
    uint64_t v;                                                                    \
    if (Pattern(x) || Pattern(y) || !Operate(P, x, y, op->type1, op->type2, &v)) { \
      sp -= 8;                                                                     \
      Set(sp, y);                                                                  \
      pc = code + op->offset + op->length;                                         \
      left -= op->nth + 1u;                                                        \
      goto leave;                                                                  \
    }                                                                              \
    Set(sp - 8, y);                                                                \
    binary = true;                                                                 \
    last = op;                                                                     \
    x0 = x;                                                                        \
    x0Address = 0;                                                                 \
    y0 = y;                                                                        \
    result = v;                                                                    \
    Set(sp, v);                                                                    \
    KW_NEXT();                                                                     \
  }
  KW_BINARY_OPERATIONS(KW_IMMEDIATE)
#undef KW_IMMEDIATE

end:
  left -= blk->count;
  pc = blk->nextPc;
  link = blk->next;
  if (link == nullptr) link = blk->next = find(pc);
  if (link == &gGeneralPath) goto leave;
  blk = link;
  goto enter;

branch : {
  const uint64_t top = Get(sp);
  sp += 8;
  left -= blk->count;
  const bool take = op->index == 2 ? false : (op->index & 1) ? top != 0 : top == 0;
  if (take) {
    pc = blk->takenPc;
    link = blk->taken;
    if (link == nullptr) link = blk->taken = find(pc);
  } else {
    pc = blk->nextPc;
    link = blk->next;
    if (link == nullptr) link = blk->next = find(pc);
  }
  if (link == &gGeneralPath) goto leave;
  blk = link;
  goto enter;
}

leave:
  // Everything up to pc is done: the general path runs the next instruction.
  if (last != nullptr) {
    c->operand[0].type = last->type1;
    c->operand[1].type = last->type2;
    c->operand[2].type = 0;
    c->operand[0].value = x0;
    c->operand[0].address = x0Address;
    if (binary) {
      c->operand[1].value = y0;
      c->operand[1].address = 0;
    }
    c->result.value = result;
    last = nullptr;
    binary = false;
  }
  c->pc = reinterpret_cast<uint8_t*>(pc);
  c->sp = reinterpret_cast<uint8_t*>(sp);
  if (left == 0) {
    *budget = 0;
    return;
  }
  StepGeneral(c);
  --left;
  if (c->error) PrintError(c->error);
  if (c->error || c->depth == 0) {
    *budget = left;
    return;
  }
  if (t.epoch != epoch) reload();
  b = BoundsOf(c);
  pc = U(c->pc);
  sp = U(c->sp);
  blk = find(pc);
  if (blk != &gGeneralPath) goto enter;
  goto leave;
#undef KW_NEXT
#undef KW_BAIL
}

}  // namespace script::drema
