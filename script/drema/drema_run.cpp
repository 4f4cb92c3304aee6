// The run loop with the decoded form of a bound image's code (see
// drema_decode.h and drema_blocks.h).
//
// A block is entered only when the step budget covers all its instructions
// and the stack holds the cells it pops and has room for those it pushes.
// Each operation then carries out its instruction (or fused instructions)
// only when it can do all of it as the general path would: every memory
// operand lies in the image's own data area (no stack range set, no struct
// mapping), no operand or loaded value has the handle bit pattern and no
// division is by zero. Otherwise the loop stops in front of the instruction,
// with everything before it done, and the general path runs it, error lines
// included. The operand area of the last arithmetic instruction is written
// to the context when the loop leaves the decoded path. Code that shares
// bytes with the data area or the stack memory is never decoded.
#include <cstring>

#include "script/drema/drema_blocks.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_machine.h"
#include "script/drema/drema_struct.h"

namespace script::drema {

using namespace decoded;

namespace {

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

}  // namespace

void RunLoop(DremaContext* c, uint64_t* budget) {
  if (!DecodedRunsOn() || c->error != 0) return RunLoopGeneral(c, budget);
  static Handlers handlers = [] { return Handlers{}; }();
  if (handlers.op[0] == nullptr) {
    const void* const ops[kOpCount] = {&&pushImm,       &&pushReg, &&pushAddr, &&pushAddrLoad, &&pushFixed,
                                       &&pushFixedLoad, &&load,    &&popReg,   &&adjust,       &&adjustCells,
                                       &&end,           &&branch,  &&native};
    for (int i = 0; i < kOpCount; ++i) handlers.op[i] = ops[i];
#define KW_SET_VALUE(P) handlers.value[P] = &&value_##P;
#define KW_SET_STORE(P) handlers.store[P] = &&store_##P;
#define KW_SET_IMMEDIATE(P)                \
  handlers.immediate[P] = &&immediate_##P; \
  handlers.registerImmediate[P] = &&registerImmediate_##P;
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

  // Writes the operand area to the context.
  auto flush = [&] {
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
  };
  auto reload = [&] {
    d = TableFor(c);
    epoch = DecodedEpoch();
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

adjustCells:
  sp += uintptr_t(op->value);
  KW_NEXT();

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

  // A push of a register and of an immediate and the operation on them.
#define KW_REGISTER_IMMEDIATE(P)                                                   \
  registerImmediate_##P : {                                                        \
    const uint64_t x = c->r[op->index], y = op->value;                             \
    uint64_t v;                                                                    \
    if (Pattern(x) || Pattern(y) || !Operate(P, x, y, op->type1, op->type2, &v)) { \
      Set(sp - 8, x);                                                              \
      sp -= 16;                                                                    \
      Set(sp, y);                                                                  \
      pc = code + op->offset + op->length;                                         \
      left -= op->nth + 2u;                                                        \
      goto leave;                                                                  \
    }                                                                              \
    Set(sp - 16, y);                                                               \
    sp -= 8;                                                                       \
    Set(sp, v);                                                                    \
    binary = true;                                                                 \
    last = op;                                                                     \
    x0 = x;                                                                        \
    x0Address = 0;                                                                 \
    y0 = y;                                                                        \
    result = v;                                                                    \
    KW_NEXT();                                                                     \
  }
  KW_BINARY_OPERATIONS(KW_REGISTER_IMMEDIATE)
#undef KW_REGISTER_IMMEDIATE

end:
  left -= blk->count;
next:  // the block is done and counted: on to the one after it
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

native : {
  // The call as the general path makes it, the last instruction of its
  // block: its cells put in argument order in place, the context as the
  // general path leaves it in front of the call, then the host.
  const uint32_t n = op->index;
  for (uint32_t i = 0; i + 1 < n - i; ++i) {
    const uint64_t low = Get(sp + 8 * i);
    Set(sp + 8 * i, Get(sp + 8 * (n - 1 - i)));
    Set(sp + 8 * (n - 1 - i), low);
  }
  const uint32_t id = uint32_t(Get(sp + 8 * n)) & 0xFFFFFF;
  if (last != nullptr) flush();
  uint8_t* const at = reinterpret_cast<uint8_t*>(code + op->offset);
  const uint32_t depth = c->depth;
  c->pc = at;
  c->sp = reinterpret_cast<uint8_t*>(sp);
  left -= blk->count;
  int32_t status = 0;
  c->r[0] = c->host ? c->host(id, int32_t(n), reinterpret_cast<uint64_t*>(sp), &status, c) : 0;
  // A call that stopped the run, made it wait, released or bound an image,
  // or moved the machine is finished by the general checks.
  if (status != 0 || c->error != 0 || c->pc != at || U(c->sp) != sp || c->depth != depth || DecodedEpoch() != epoch) {
    FinishNativeCall(c, status, n);
    goto stepped;
  }
  // The command may have mapped a struct: the bounds are taken again.
  b = BoundsOf(c);
  goto next;
}

leave:
  // Everything up to pc is done: the general path runs the next instruction.
  if (last != nullptr) flush();
  c->pc = reinterpret_cast<uint8_t*>(pc);
  c->sp = reinterpret_cast<uint8_t*>(sp);
  if (left == 0) {
    *budget = 0;
    return;
  }
  StepGeneral(c);
  --left;
stepped:
  if (c->error) PrintError(c->error);
  if (c->error || c->depth == 0) {
    *budget = left;
    return;
  }
  if (DecodedEpoch() != epoch) reload();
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
