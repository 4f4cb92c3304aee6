// The decoder of the machine's decoded form (drema_blocks.h): the tables
// of decoded code by image, dropped when an image is bound again or
// released or when the general path stores into code, and the decoding of
// instructions into blocks of operations.
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "script/drema/drema_blocks.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"

namespace script::drema::decoded {

Block gGeneralPath{};
// Freeing a table frees its blocks, so whoever keeps a Block or Decoded pointer must compare this
// count before using it again.
uint64_t gDecodedEpoch = 0;

namespace {

// Owns the tables by image address. low and high only widen as tables are added and are reset when
// all go, so after a single drop the range may be too wide, which costs NoteStore a walk but
// misses no code.
struct Tables {
  std::unordered_map<const uint8_t*, std::unique_ptr<Decoded>> byImage;
  uintptr_t low = ~uintptr_t(0), high = 0;  // the code of every table lies in [low, high)
  bool on = true;
};
Tables& T() {
  static Tables t;
  return t;
}

constexpr size_t kMostTables = 64;
constexpr uint32_t kMostCode = 1u << 24;
constexpr size_t kMostOperations = size_t(1) << 20;

}  // namespace

Decoded* TableFor(const DremaContext* c) {
  Tables& t = T();
  auto it = t.byImage.find(c->image);
  if (it != t.byImage.end()) {
    Decoded* d = it->second.get();
    // Blocks hold absolute addresses worked out from these ranges, so a table made for any other
    // value of them would jump or load at stale places.
    if (d && d->code == c->codeBase && d->codeSize == c->codeSize && d->second == c->secondBase &&
        d->secondSize == c->secondSize && d->dataStart == c->dataStart && d->dataEnd == c->dataEnd &&
        d->dataLimit == c->dataLimit && d->base6 == c->base6 && d->base7 == c->base7)
      return d;
    t.byImage.erase(it);
    ++gDecodedEpoch;
  }
  if (t.byImage.size() >= kMostTables) DropAllDecoded();
  std::unique_ptr<Decoded> d;
  const uintptr_t code = U(c->codeBase), codeEnd = code + c->codeSize;
  // Code that overlaps the data area could be changed by ordinary data stores, so it is not
  // decoded.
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

bool DecodedRunsOn() { return T().on; }

namespace {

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
// The low two bits 0 or 1 mark an integer and the rest the storage: for type 12, 12 >> 2 = 3,
// which SizeOf turns into 1 << 2 = 4 bytes.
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
  // The first byte holds the length in its high half and the opcode in its low half: 0x96 is nine
  // bytes with opcode 6, a push of an 8-byte immediate. Whatever is not recognised stays kGeneral,
  // which ends the block before it.
  Slot s{};
  s.handler = kGeneral;
  const uint8_t* op = d.code + offset;
  const uint32_t length = op[0] >> 4, opcode = op[0] & 15;
  if (length == 0 || length > d.codeSize - offset) return s;
  s.length = uint8_t(length);
  switch (opcode) {
    case 0:
      // A native call of up to 15 cells without an order cell (whose count
      // is then its cell count).
      if (length == 2 && op[1] < 16) {
        s.handler = kNative;
        s.count = op[1];
      }
      return s;
    case 2:
    case 3: {
      const uint64_t next = U(op) + length;
      uint64_t target = next;
      if (length >= 6) {
        // The displacement is signed and counts from the start of the code, not from this
        // instruction. A target outside both code ranges is left to the general path.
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
      // One- and two-byte immediates are sign-extended but four-byte ones are not: 0x26 0xFF
      // pushes 64 one bits, 0x56 with four 0xFF bytes pushes 0xFFFFFFFF.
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
        // With value 0 this becomes a whole-cell adjustment by nothing in BuildBlock, so the block
        // can go on past it.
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

// A base register other than the stack and frame pointers.
const uint8_t* FixedBase(const Decoded& d, uint32_t index) {
  // Registers 3 and 4 must not come here, since they would fall to the default and yield base7;
  // BuildBlock filters them out first.
  switch (index) {
    case 0: return d.code;
    case 1: return d.dataStart;
    case 2: return d.dataEnd;
    case 5: return d.second;
    case 6: return d.base6;
    default: return d.base7;
  }
}

}  // namespace

// Walks the code from `offset`, merging common sequences into single operations and following
// jumps, and tracks the stack depth as it goes. On false neither `d` nor `*out` has been changed.
bool BuildBlock(Decoded& d, uint32_t offset, const Handlers& h, Block* out) {
  // Past this many operations (blocks that jumps into every byte of the code
  // could make) the rest of the code is left to the general path.
  if (d.opCount >= kMostOperations) return false;
  Block k{};
  k.start = U(d.code) + offset;
  std::vector<Op> ops;
  uint32_t pos = offset;
  // depth is in cells relative to arrival, low and high its extremes; they become need and grow,
  // so one check on arrival can cover the block. Two pushes, a two-operand operation and a pop
  // reach 1, 2, 1, 0: grow 2, need 0.
  int depth = 0, low = 0, high = 0, count = 0;
  // Records pos and count as they stand, so call it before advancing either. The reference dies
  // with the next add, which may move the vector's contents.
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
    // Also what ends a loop of jumps: a jump to itself adds no operation but counts each time
    // round. One pass adds at most 3, so count stays at 202 or less and fits its byte.
    if (count >= 200) {
      end(U(d.code) + pos);
      break;
    }
    const Slot s = pos < d.codeSize ? Decode(d, pos) : Slot{kGeneral, 0, 0, 0, 0, 0, 0};
    // The longest merge is tried first; otherwise the register push would be taken alone. A jump
    // to the immediate still works, as a block starting there is decoded on its own.
    if (s.handler == kPushReg && pos + s.length < d.codeSize) {
      // A register and an immediate pushed for the operation that follows.
      const Slot i = Decode(d, pos + s.length);
      const Slot a = i.handler == kPushImm && pos + s.length + i.length < d.codeSize
                         ? Decode(d, pos + s.length + i.length)
                         : Slot{};
      if (a.handler == kArith && a.count == 2 && h.registerImmediate[a.index] != nullptr) {
        Op& op = add(h.registerImmediate[a.index], s);
        op.value = i.value;
        op.type1 = a.type1;
        op.type2 = a.type2;
        op.length = uint8_t(s.length + i.length);
        // Two cells pushed, two popped and one pushed.
        if (depth + 2 > high) high = depth + 2;
        ++depth;
        pos += s.length + i.length + a.length;
        count += 3;
        continue;
      }
    }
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
        // The other operand comes from beneath: at the start of a block this gives grow 1 and need
        // 1.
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
        // Comparing the size with the bytes left cannot wrap, and refuses a 4-byte load 2 bytes
        // before dataEnd. A load that fails the test keeps its base register and displacement for
        // kOpPushAddrLoad.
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
      // low is taken between the pops and the pushes: a load at depth 0 leaves depth 0 but needs 1
      // cell. high needs no update, as no operation here pushes more than it pops.
      if ((depth -= pops) < low) low = depth;
      depth += pushes;
      pos += s.length;
      ++count;
      continue;
    }
    const int64_t shift = int64_t(s.value);
    if (s.handler == kAdjust && shift % 8 == 0 && shift >= -128 && shift <= 128) {
      // Whole cells within the block's stack window: no check needed.
      add(h.op[kOpAdjustCells], s);
      // A positive shift pops: 24 bytes lower the depth by 3, -16 raise it by 2.
      depth -= int(shift / 8);
      if (depth < low) low = depth;
      if (depth > high) high = depth;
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
      // The subtraction is unsigned, so a target below the code wraps to a huge value and fails
      // too; a target in the second range ends the block.
      if (s.value - U(d.code) < d.codeSize) {  // the block goes on at the target
        pos = uint32_t(s.value - U(d.code));
        continue;
      }
      end(s.value);
    } else if (s.handler == kNative) {
      // The cells and the command id above them lie in the block's window.
      Op& op = add(h.op[kOpNative], s);
      op.index = s.count;
      // Two argument cells and the id take 3, so at depth 1 low becomes -2. depth itself is left
      // alone since the block ends.
      if (depth - (s.count + 1) < low) low = depth - (s.count + 1);
      ++count;
      k.nextPc = U(d.code) + pos + s.length;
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
  d.opCount += ops.size();
  d.ops.push_back(std::move(ops));
  // Taken only now that the vector has its final place; the deque never moves it and nothing is
  // added to it again.
  k.ops = d.ops.back().data();
  k.count = uint8_t(count);
  k.grow = uint32_t(high);
  k.need = uint32_t(-low);
  *out = k;
  return true;
}

}  // namespace script::drema::decoded

namespace script::drema {

using namespace decoded;

void SetDecodedRuns(bool on) { T().on = on; }

void DropDecoded(const uint8_t* image) {
  Tables& t = T();
  if (t.byImage.erase(image) != 0) ++gDecodedEpoch;
}

void DropAllDecoded() {
  Tables& t = T();
  t.byImage.clear();
  t.low = ~uintptr_t(0);
  t.high = 0;
  ++gDecodedEpoch;
}

void NoteStore(uint64_t address, uint64_t size) {
  Tables& t = T();
  // A zero-size store inside the range would still pass Overlap, hence the separate test. The
  // range spans gaps between images, so each table is then checked by itself.
  if (size == 0 || !Overlap(uintptr_t(address), uintptr_t(address + size), t.low, t.high)) return;
  for (auto it = t.byImage.begin(); it != t.byImage.end();) {
    const Decoded* d = it->second.get();
    // One touched byte drops the whole table, since blocks link to each other and may have
    // followed jumps through the changed code. Only the first code range counts, as no block is
    // decoded from the second.
    if (d && Overlap(uintptr_t(address), uintptr_t(address + size), U(d->code), U(d->code) + d->codeSize)) {
      it = t.byImage.erase(it);
      ++gDecodedEpoch;
    } else {
      ++it;
    }
  }
}

}  // namespace script::drema
