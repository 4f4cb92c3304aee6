// The straight runner: decodes the code into runs of common instructions
// (pushes of signed ints and constants, the operators on signed ints, pops
// and branches) once per bound image and carries them out with the program
// counter, the calculate buffer's top and the step budget in registers.
//
// A run is taken only when all of it can be carried out as the general path
// would: the budget covers its instructions, the buffer holds its operands
// and room for its pushes, every entry it works on is a signed int and every
// address it loads or stores lies in the data area or the task's stack.
// Otherwise the runner stops in front of the run without touching anything
// and the general path runs its first instruction, error reports included.
#include <bit>
#include <cstring>

#include "base/bytes.h"
#include "script/cscript/cscript_decode.h"
#include "script/cscript/cscript_ops.h"

using namespace script::cscript;

namespace {

inline uint64_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline uint32_t Load32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
static_assert(std::endian::native == std::endian::little, "script memory is little-endian");

// An entry's kind and size as one word.
constexpr uint32_t KindSize(uint16_t kind, uint16_t size) { return kind | (static_cast<uint32_t>(size) << 16); }
constexpr uint32_t kCompareResult = KindSize(0x207, 4);

// What the runner keeps in registers, and the areas it may load and store.
struct Regs {
  ScriptCalcEntry* calc;
  // The data area (0) and the task's stack (1): base, the bias a variable's
  // offset is taken from, and the offsets where a 4-byte word fits.
  uint8_t* base[2];
  uint64_t bias[2];
  uint64_t span[2];
  int n;
  uint64_t left;

  // A 4-byte word at address in the data area or the stack, as Access finds
  // it; null for anything the general path must look at.
  [[gnu::always_inline]] uint8_t* Word(uint64_t address) const {
    const uint64_t pos = address - Addr(base[0]);
    if (pos < span[0]) return base[0] + pos;
    const uint64_t at = address - Addr(base[1]);
    if (at < span[1]) return base[1] + at;
    return nullptr;
  }
};

// The entry a push leaves (its value and address) and where a variable lies;
// false when a local lies outside the stack.
[[gnu::always_inline]] inline bool Take(const DecodedPush& p, const Regs& r, uint64_t* value, uint64_t* address,
                                        uint8_t** at) {
  if (p.source == PushSource::Constant) {
    *value = p.value;
    *address = 0;
    *at = nullptr;
    return true;
  }
  const uint64_t offset = r.bias[p.region] - p.value;
  if (offset >= r.span[p.region]) return false;
  uint8_t* q = r.base[p.region] + offset;
  *at = q;
  *address = Addr(q);
  const uint32_t word = Load32(q);
  *value = Sext32(word);
  return true;
}

[[gnu::always_inline]] inline void Put(ScriptCalcEntry& e, uint64_t value, uint64_t address, uint32_t kindSize) {
  e.value = value;
  e.address = address;
  std::memcpy(&e.kind, &kindSize, 4);
}

// The binary operators on two signed ints: left value, right entry's value.
template <uint32_t kOp>
[[gnu::always_inline]] inline uint64_t Binary(uint64_t lv, uint64_t rv) {
  const uint64_t rs = Sext32(static_cast<uint32_t>(rv));
  const int64_t a = static_cast<int64_t>(lv), b = static_cast<int64_t>(rs);
  if constexpr (kOp == 9) return rs;
  if constexpr (kOp == 10 || kOp == 31) return lv + rs;
  if constexpr (kOp == 20) return static_cast<uint32_t>(lv) == static_cast<uint32_t>(rv);
  if constexpr (kOp == 21) return static_cast<uint32_t>(lv) != static_cast<uint32_t>(rv);
  if constexpr (kOp == 22) return a <= b;
  if constexpr (kOp == 23) return a >= b;
  if constexpr (kOp == 24) return a > b;
  if constexpr (kOp == 25) return a < b;
  if constexpr (kOp == 28) return lv * static_cast<uint32_t>(rv);
  if constexpr (kOp == 32) return lv - rs;
  if constexpr (kOp == 33) return lv & rv;
  if constexpr (kOp == 34) return lv | rv;
  if constexpr (kOp == 35) return lv ^ rv;
  return 0;
}

// The runner's code inlines every shape of run into one function. Under the
// sanitizers each shape is a call of its own instead: inlined with their
// checks, the 171 shapes make a function whose branch-probability and
// block-frequency analyses take the compiler minutes (ten times what the
// out-of-line form takes); every check is made all the same.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KW_RUN_SHAPE_OUT_OF_LINE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KW_RUN_SHAPE_OUT_OF_LINE 1
#endif
#ifdef KW_RUN_SHAPE_OUT_OF_LINE
#define KW_RUN_SHAPE_INLINE [[gnu::noinline]]
#else
#define KW_RUN_SHAPE_INLINE [[gnu::always_inline]] inline
#endif

// One run of the given pushes, operator and branch kind (0 none, 1 on the
// entry above the buffer's top, 2 always); false: nothing done. take: the
// run ends with a branch taken.
template <int kBranch, int kPushes, uint32_t kOp>
KW_RUN_SHAPE_INLINE bool RunShape(const Decoded& d, Regs& r, bool* take) {
  constexpr bool kBinary = IsRunBinary(kOp), kUnary = IsRunUnary(kOp);
  constexpr bool kStores = kOp == 9 || kOp == 10 || kUnary;
  constexpr bool kCompare = kOp >= 20 && kOp <= 25;
  // Entries on arrival the operator needs, and those a pop after it needs.
  constexpr int kHeight = kPushes - (kBinary ? 1 : 0);
  constexpr int kNeed = kBinary ? (kPushes >= 2 ? 0 : 2 - kPushes) : (kUnary && kPushes == 0) ? 1 : 0;
  int need = kNeed;
  if constexpr (1 - kHeight > kNeed) need = d.pop ? 1 - kHeight : kNeed;
  constexpr int kMost = kCalcEntries - kPushes;  // room for the pushes
  int n = r.n;
  if (static_cast<unsigned>(n - need) > static_cast<unsigned>(kMost - need)) return false;
  ScriptCalcEntry* const calc = r.calc;
  uint64_t v0 = 0, a0 = 0, v1 = 0, a1 = 0;
  uint8_t *p0 = nullptr, *p1 = nullptr;
  if constexpr (kPushes >= 1)
    if (!Take(d.push[0], r, &v0, &a0, &p0)) return false;
  if constexpr (kPushes >= 2)
    if (!Take(d.push[1], r, &v1, &a1, &p1)) return false;

  // The operator's operands, pushed here or already in the buffer (whose
  // entries must be signed ints), and where an assignment or a step stores.
  uint64_t lv = 0, rv = 0;
  uint8_t* target = nullptr;
  if constexpr (kBinary) {
    if constexpr (kPushes == 2) {
      lv = v0, rv = v1, target = p0;
    } else {
      const ScriptCalcEntry& l = calc[n + kPushes - 2];
      if ((l.kind & 0xFF) != 7) return false;
      lv = l.value;
      if constexpr (kPushes == 1) {
        rv = v0;
      } else {
        const ScriptCalcEntry& e = calc[n - 1];
        if ((e.kind & 0xFF) != 7) return false;
        rv = e.value;
      }
      if constexpr (kStores)
        if ((l.kind >> 8) != 2 && (target = r.Word(l.address)) == nullptr) return false;
    }
  } else if constexpr (kUnary) {
    if constexpr (kPushes == 2) {
      lv = v1, target = p1;
    } else if constexpr (kPushes == 1) {
      lv = v0, target = p0;
    } else {
      const ScriptCalcEntry& e = calc[n - 1];
      if ((e.kind & 0xFF) != 7) return false;
      lv = e.value;
      if ((e.kind >> 8) != 2 && (target = r.Word(e.address)) == nullptr) return false;
    }
  }

  // Everything checked: carry the run out.
  if constexpr (kPushes >= 1) Put(calc[n], v0, a0, d.push[0].kindSize);
  if constexpr (kPushes >= 2) Put(calc[n + 1], v1, a1, d.push[1].kindSize);
  n += kPushes;
  if constexpr (kBinary) {
    ScriptCalcEntry& l = calc[n - 2];
    const uint64_t result = Binary<kOp>(lv, rv);
    l.value = result;
    if constexpr (kCompare) std::memcpy(&l.kind, &kCompareResult, 4);
    if constexpr (kStores)
      if (target != nullptr) Store32(target, static_cast<uint32_t>(result));
    n -= 1;
  } else if constexpr (kUnary) {
    const uint64_t stepped = (kOp == 1 || kOp == 3) ? lv + 1 : lv - 1;
    if (target != nullptr) Store32(target, static_cast<uint32_t>(stepped));
    if constexpr (kOp >= 3) calc[n - 1].value = stepped;
  }
  n -= d.pop;
  r.n = n;
  r.left -= d.steps;
  if constexpr (kBranch == 1) *take = (calc[n].value == 0) == d.ifZero;
  return true;
}
#undef KW_RUN_SHAPE_INLINE
#undef KW_RUN_SHAPE_OUT_OF_LINE

}  // namespace

void CScript::ResetDecoded() {
  // Code words hold a slot each, plus one past the end that is always left to
  // the general path.
  const uint64_t words = codeSize_ >= 4 ? (codeSize_ - 4) / 4 + 1 : 0;
  ++bindings_;
  decodedWords_ = 0;
  decoded_.reset();
  // Code and data sharing bytes: stores may change code at any time, so every
  // instruction takes the general path.
  const uint64_t code = Addr(code_), data = Addr(data_);
  const bool shared = code < data + dataAreaSize_ && data < code + codeSize_;
  // The decoded form takes about twenty times the code's bytes, so a code
  // area past kMaxDecodedWords (a program far larger than any real one, but
  // one a packed file may claim) runs on the general path only.
  if (shared || words == 0 || words > kMaxDecodedWords) return;
  decodedWords_ = static_cast<uint32_t>(words);
  decoded_ = std::make_unique<Decoded[]>(words + 1);
  decoded_[words].handler = kGeneral;
}

void CScript::ForgetCode(const uint8_t* p, size_t len) {
  if (decodedWords_ == 0 || len == 0) return;
  const uint64_t begin = Addr(p), end = begin + len;
  const uint64_t code = Addr(code_), codeEnd = code + codeSize_;
  if (end <= code || begin >= codeEnd) return;
  // The changed bytes' offsets in the code area, and the slots whose runs
  // (at most kMaxRunWords words) reach any of them.
  const uint64_t from = begin > code ? begin - code : 0;
  const uint64_t to = (end < codeEnd ? end : codeEnd) - code;
  constexpr uint64_t kReach = (kMaxRunWords - 1) * 4;
  const uint64_t first = from >= kReach ? (from - kReach) / 4 : 0;
  uint64_t last = (to - 1) / 4;
  if (last >= decodedWords_) last = decodedWords_ - 1;
  for (uint64_t k = first; k <= last; ++k) decoded_[k].handler = kUndecoded;
}

void CScript::Decode(uint32_t slot) {
  Decoded& d = decoded_[slot];
  d = Decoded{};
  d.handler = kGeneral;
  const uint64_t limit = codeSize_ - 4;
  uint64_t pc = static_cast<uint64_t>(slot) * 4;
  auto word = [&](uint64_t at, uint32_t* w) {
    if (at > limit) return false;
    *w = base::LoadU32LE(code_ + at);
    return true;
  };
  uint32_t w = 0, operand = 0;
  int steps = 0, pushes = 0;
  bool pushedInts[2] = {false, false};

  // Up to two pushes of constants or 4-byte plain variables.
  while (pushes < 2 && word(pc, &w)) {
    const uint32_t op = w >> 24, b = (w >> 16) & 0xFF, imm = w & 0xFFFF;
    DecodedPush p;
    uint64_t length = 4;
    if (op == 2) {
      const bool hasOperand = (b & 0x80) || b == 1 || b == 6 || b == 7 || b == 8;
      if (hasOperand) {
        if (!word(pc + 4, &operand)) break;
        length = 8;
      }
      const uint64_t value = PushedConstant(b, operand, imm, Addr(data_));
      p.source = PushSource::Constant;
      p.value = value;
      p.kindSize = KindSize(static_cast<uint16_t>(0x200 | b), 0);
    } else if (op == 3 || op == 4) {
      // Plain 4-byte signed ints.
      if (b != 7 && b != 14) break;
      if (!word(pc + 4, &operand)) break;
      length = 8;
      p.source = PushSource::Variable;
      p.kindSize = KindSize(static_cast<uint16_t>(b), static_cast<uint16_t>(imm));
      if (op == 3) {
        p.region = 1;
        p.value = Sext32(operand);
      } else {
        // A global outside the data area is left to the general path.
        const uint64_t pos = Sext32(operand);
        if (dataAreaSize_ < 4 || pos > dataAreaSize_ - 4) break;
        p.region = 0;
        p.value = 0 - pos;
      }
    } else {
      break;
    }
    pushedInts[pushes] = (p.kindSize & 0xFF) == 7;
    d.push[pushes++] = p;
    pc += length;
    ++steps;
  }

  // An operator on signed ints; pushed operands must be signed ints (those
  // in the buffer are checked as the run starts).
  uint32_t runOp = 0;
  if (word(pc, &w) && (w >> 24) == 1) {
    const uint32_t op = (w >> 16) & 0xFF;
    const bool binary = IsRunBinary(op), unary = IsRunUnary(op);
    const bool ints = binary ? (pushes < 2 || pushedInts[0]) && (pushes < 1 || pushedInts[pushes - 1])
                             : (pushes < 1 || pushedInts[pushes - 1]);
    if ((binary || unary) && ints) {
      runOp = op;
      pc += 4;
      ++steps;
    }
  }
  // A pop.
  if (word(pc, &w) && (w >> 24) == 1 && ((w >> 16) & 0xFF) == 0) {
    d.pop = 1;
    pc += 4;
    ++steps;
  }
  // A branch.
  if (word(pc, &w)) {
    const uint32_t op = w >> 24;
    if (op >= 11 && op <= 13) {
      pc += 4;
      d.target = pc + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(w & 0xFFFF)));
      d.branch = op == 11 ? RunBranch::Always : op == 12 ? RunBranch::IfZero : RunBranch::IfNotZero;
    } else if (op >= 8 && op <= 10 && word(pc + 4, &operand)) {
      pc += 8;
      d.target = operand;
      d.branch = op == 8 ? RunBranch::Always : op == 9 ? RunBranch::IfZero : RunBranch::IfNotZero;
    }
    if (d.branch != RunBranch::None) {
      ++steps;
      d.ifZero = d.branch == RunBranch::IfZero;
      d.jump = (d.target & 3) == 0 && d.target / 4 < decodedWords_ ? &decoded_[d.target / 4] : nullptr;
    }
  }
  if (steps == 0) {
    // The instructions around a native call, one to a slot: a push of the
    // entry above the top without a conversion, a drop, a native call.
    pc = static_cast<uint64_t>(slot) * 4;
    if (!word(pc, &w)) return;
    const uint32_t op = w >> 24;
    if (op == 14 && (w & 0xFFFF) == 0) {
      d.handler = kStackPushHandler;
      pc += 4;
    } else if (op == 16 && word(pc + 4, &operand)) {
      d.handler = kDropHandler;
      d.target = operand;
      pc += 8;
    } else if (op == 5 && word(pc + 4, &operand) && operand == 0xFFFFFFFF) {
      d.handler = kNativeHandler;
      d.target = w;
      pc += 8;
    } else {
      return;
    }
    d.steps = 1;
    d.next = &decoded_[pc / 4];
    return;
  }
  const int branchKind = d.branch == RunBranch::None ? 0 : d.branch == RunBranch::Always ? 2 : 1;
  d.handler =
      static_cast<uint8_t>(kRunHandler + (branchKind * 3 + pushes) * kRunOperatorCount + RunOperatorIndex(runOp));
  d.steps = static_cast<uint8_t>(steps);
  d.next = &decoded_[pc / 4];
}

bool CScript::RunDecoded(ScriptTask& t, uint64_t& budget) {
  if ((t.pc & 3) != 0 || t.pc / 4 >= decodedWords_) return false;
  Decoded* const slots = decoded_.get();
  Decoded* d = slots + t.pc / 4;
  const bool limited = stepLimit_ != 0;
  Regs r;
  r.calc = t.calc;
  r.base[0] = data_;
  r.bias[0] = 0;
  r.span[0] = dataAreaSize_ >= 4 ? dataAreaSize_ - 3 : 0;
  r.base[1] = t.stack.get();
  r.bias[1] = Addr(t.frameBase) - Addr(t.stack.get()) + t.fp;
  r.span[1] = t.stackSize >= 4 ? t.stackSize - 3 : 0;
  r.n = t.calcCount;
  r.left = limited ? budget : ~0ull;
  uint64_t pc;
  // Threaded dispatch: every run jumps straight to the next one's code.
#define KW_L(B, P, code) &&run_##B##_##P##_##code,
#define KW_L00(code) KW_L(0, 0, code)
#define KW_L01(code) KW_L(0, 1, code)
#define KW_L02(code) KW_L(0, 2, code)
#define KW_L10(code) KW_L(1, 0, code)
#define KW_L11(code) KW_L(1, 1, code)
#define KW_L12(code) KW_L(1, 2, code)
#define KW_L20(code) KW_L(2, 0, code)
#define KW_L21(code) KW_L(2, 1, code)
#define KW_L22(code) KW_L(2, 2, code)
// clang-format off
#define KW_ALL(X)                                                                                  \
  KW_CSCRIPT_RUN_OPERATORS(X##00) KW_CSCRIPT_RUN_OPERATORS(X##01) KW_CSCRIPT_RUN_OPERATORS(X##02) \
  KW_CSCRIPT_RUN_OPERATORS(X##10) KW_CSCRIPT_RUN_OPERATORS(X##11) KW_CSCRIPT_RUN_OPERATORS(X##12) \
  KW_CSCRIPT_RUN_OPERATORS(X##20) KW_CSCRIPT_RUN_OPERATORS(X##21) KW_CSCRIPT_RUN_OPERATORS(X##22)
  // clang-format on
  static const void* const kHandlers[kHandlerCount] = {&&undecoded, &&general, KW_ALL(KW_L) && stackPush, &&drop,
                                                       &&native};
  // With the budget short of what the runs up to the next taken branch may
  // use, each run first checks that the budget covers it.
#define KW_C00(code) &&checked,
#define KW_C01(code) &&checked,
#define KW_C02(code) &&checked,
#define KW_C10(code) &&checked,
#define KW_C11(code) &&checked,
#define KW_C12(code) &&checked,
#define KW_C20(code) &&checked,
#define KW_C21(code) &&checked,
#define KW_C22(code) &&checked,
  static const void* const kChecked[kHandlerCount] = {&&undecoded, &&general, KW_ALL(KW_C) && checked, &&checked,
                                                      &&checked};
  // Without a taken branch the runs go forward, at most one per code word.
  const uint64_t reserve = static_cast<uint64_t>(decodedWords_ + 1) * kMaxRunWords;
  const void* const* table = r.left >= reserve ? kHandlers : kChecked;
  // A run without a branch goes on to the next slot; a taken branch goes to
  // its target's slot (leaving when that lies outside the decoded code), and
  // checks the budget against the reserve again.
#define KW_RUN(B, P, code)                              \
  run_##B##_##P##_##code : {                            \
    bool take = B == 2;                                 \
    if (!RunShape<B, P, code>(*d, r, &take)) goto stop; \
    if (B != 0 && take) {                               \
      if (d->jump == nullptr) goto leave;               \
      d = d->jump;                                      \
      table = r.left >= reserve ? kHandlers : kChecked; \
    } else {                                            \
      d = d->next;                                      \
    }                                                   \
    goto* table[d->handler];                            \
  }
#define KW_R00(code) KW_RUN(0, 0, code)
#define KW_R01(code) KW_RUN(0, 1, code)
#define KW_R02(code) KW_RUN(0, 2, code)
#define KW_R10(code) KW_RUN(1, 0, code)
#define KW_R11(code) KW_RUN(1, 1, code)
#define KW_R12(code) KW_RUN(1, 2, code)
#define KW_R20(code) KW_RUN(2, 0, code)
#define KW_R21(code) KW_RUN(2, 1, code)
#define KW_R22(code) KW_RUN(2, 2, code)
  goto* table[d->handler];
  KW_ALL(KW_R)
#undef KW_ALL
#undef KW_C00
#undef KW_C01
#undef KW_C02
#undef KW_C10
#undef KW_C11
#undef KW_C12
#undef KW_C20
#undef KW_C21
#undef KW_C22
#undef KW_L
#undef KW_L00
#undef KW_L01
#undef KW_L02
#undef KW_L10
#undef KW_L11
#undef KW_L12
#undef KW_L20
#undef KW_L21
#undef KW_L22
#undef KW_R00
#undef KW_R01
#undef KW_R02
#undef KW_R10
#undef KW_R11
#undef KW_R12
#undef KW_R20
#undef KW_R21
#undef KW_R22
#undef KW_RUN
undecoded:
  Decode(static_cast<uint32_t>(d - slots));
  goto* table[d->handler];
stackPush:
  // As PushOn: a stack pointer out of range is left to the general path.
  if (t.sp < 8 || t.sp > kStackTop) goto stop;
  t.sp -= 8;
  base::StoreU64LE(t.stack.get() + t.sp, r.calc[r.n].value);
  r.left -= 1;
  d = d->next;
  goto* table[d->handler];
drop:
  if (t.sp > kStackTop || d->target > kStackTop - t.sp) goto stop;
  t.sp += d->target;
  r.left -= 1;
  d = d->next;
  goto* table[d->handler];
native : {
  // The task as the general path leaves it in front of the call's step.
  const uint32_t word = static_cast<uint32_t>(d->target);
  const uint32_t bindings = bindings_;
  d = d->next;
  t.pc = static_cast<uint64_t>(d - slots) * 4;
  t.calcCount = r.n;
  r.left -= 1;
  if (limited) budget = r.left;
  NativeCall(t, static_cast<int>((word >> 16) & 0xFF), word & 0xFFFF);
  // The command may have stopped the script, made the task wait or bound
  // the object again: Execute looks at those before anything runs on.
  if (stop_ || bindings != bindings_ || (t.flags & (kTaskWaitTicks | kTaskWaitObject)) != 0 ||
      t.pc != static_cast<uint64_t>(d - slots) * 4)
    return true;
  r.n = t.calcCount;
  r.bias[1] = Addr(t.frameBase) - Addr(t.stack.get()) + t.fp;
  goto* table[d->handler];
}
checked:
  if (r.left < d->steps) goto stop;
  goto* kHandlers[d->handler];
general:
stop:
  pc = static_cast<uint64_t>(d - slots) * 4;
  goto done;
leave:
  pc = d->target;
done:
  t.pc = pc;
  t.calcCount = r.n;
  if (limited) budget = r.left;
  return false;
}
