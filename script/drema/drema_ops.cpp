// Typed loads, the 39 operations of the arithmetic instruction with their
// write-back, and the convert instruction. Memory operands must lie inside
// memory the machine knows (drema_memory.h); anything else is error 17.
#include <cmath>
#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_machine.h"
#include "script/drema/drema_memory.h"
#include "script/drema/drema_struct.h"

namespace script::drema {
namespace {

// Runs the machine's typed loads, arithmetic and conversions on 64-bit stack cells. A type code
// keeps its kind in the low two bits (0 signed, 1 unsigned, 2 float) and its storage width above
// them; a float sits as 32 bits in the low half of a cell. DremaExecute pops the operands, loads
// those that have storage through DremaLoad, computes in Plain or HandleForm, stores through
// WriteBack where the operation asks for it, and pushes the result. A failure is noted in the
// context's error field, often with a substitute value so that the instruction can finish.
uint32_t Kind(uint32_t t) { return t & 3; }
bool IsFloat(uint32_t t) { return Kind(t) == 2; }
bool IsUnsigned(uint32_t t) { return Kind(t) == 1; }
// Bytes of storage behind a type, 0 for a code without a usable width. Storage 0 means the value
// is the cell itself; otherwise the width doubles per step, so type 14 has storage 3 and takes 1
// << 2 = 4 bytes, and type 18 takes 8.
uint32_t SizeOf(uint32_t t) {
  if (Kind(t) == 3 || t >= 20) return 0;
  const uint32_t storage = t >> 2;
  return storage == 0 ? (IsFloat(t) ? 4 : 8) : (1u << (storage - 1));
}

float AsF(uint64_t v) {
  const uint32_t u = uint32_t(v);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
uint64_t FromF(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float F(uint64_t v, uint32_t t) {
  if (IsFloat(t)) return AsF(v);
  return IsUnsigned(t) ? float(v) : float(int64_t(v));
}
// Truncation toward zero; NaN and values out of range give the lowest value,
// as the processor's conversion does.
int64_t S(float f) {
  // The test is written as a negation so that NaN, which fails both comparisons, also lands here;
  // casting such a value to an integer would be undefined.
  if (!(f > -9.2233720e18f && f < 9.2233720e18f)) return INT64_MIN;
  return int64_t(f);
}
int32_t T32(float f) {
  if (!(f > -2147483648.f - 1.f && f < 2147483648.f)) return INT32_MIN;
  return int32_t(f);
}
// Values from 2^63 up do not fit the signed conversion, so 2^63 is taken off first and put back as
// the top bit. Negative values go through S and wrap: -1.0 gives all ones.
uint64_t Uf(float f) {
  constexpr float kTop = 9223372036854775808.f;
  if (f >= kTop) return uint64_t(S(f - kTop)) | (uint64_t(1) << 63);
  return uint64_t(S(f));
}

// Only the low 32 bits are looked up as a handle; when that finds nothing, the whole cell is used
// as it stands, as an address or a number.
uint64_t Resolve(uint64_t v) {
  const uint64_t target = HandleAddress(uint32_t(v));
  return target ? target : v;
}

// DremaIsStackAddress and DremaIsScriptAddress for a live context, with the
// context's own blocks tested inline.
bool OnStack(const DremaContext* c, uint64_t a) {
  const uint64_t top = reinterpret_cast<uint64_t>(c->stackTop);
  return a < top && a >= top - c->stackSize;
}
bool InScript(const DremaContext* c, uint64_t a) {
  // The data area ends at dataEnd here, while the known-memory test reaches to dataLimit. This
  // answer decides the byte order, not whether access is allowed.
  if (a >= reinterpret_cast<uint64_t>(c->dataStart) && a < reinterpret_cast<uint64_t>(c->dataEnd)) return true;
  return DremaIsLoadedImageAddress(a);
}

void Reverse(uint8_t* p, size_t n) {
  for (size_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
}

uint64_t IntDiv(DremaContext* c, uint64_t a, uint64_t b, bool unsignedOp) {
  // The error is recorded and the division goes on by 1, so 7 / 0 yields 7 with error 16 instead
  // of a processor trap.
  if (b == 0) c->error = kDremaErrZeroDivide, b = 1;
  if (unsignedOp) return a / b;
  // The one signed quotient that overflows; returning the dividend gives the wrapped result
  // without performing the undefined division.
  if (int64_t(a) == INT64_MIN && int64_t(b) == -1) return a;
  return uint64_t(int64_t(a) / int64_t(b));
}
uint64_t IntRem(DremaContext* c, uint64_t a, uint64_t b, bool unsignedOp) {
  if (b == 0) c->error = kDremaErrZeroDivide, b = 1;
  if (unsignedOp) return a % b;
  // A remainder by -1 is 0 for every dividend; answering here also keeps INT64_MIN % -1 from being
  // executed.
  if (int64_t(b) == -1) return 0;
  return uint64_t(int64_t(a) % int64_t(b));
}

// The divisor of a float operation: an integer divisor of 0 is error 16 and 1.
float FloatDivisor(DremaContext* c, uint64_t b, uint32_t tb) {
  if (!IsFloat(tb) && b == 0) return c->error = kDremaErrZeroDivide, 1.f;
  return F(b, tb);
}
// A float divisor of an integer that truncates to 0 is error 16 and 1.
float TruncDivisor(DremaContext* c, float d) {
  if (S(d) == 0) return c->error = kDremaErrZeroDivide, 1.f;
  return d;
}

// Remainder by truncated quotient, so the sign follows the dividend: 7.5 and 2 give 3.75, cut to
// 3, and 7.5 - 6 = 1.5.
uint64_t FloatRemainder(DremaContext* c, uint64_t a, uint64_t b, uint32_t tb) {
  const float x = AsF(a), d = FloatDivisor(c, b, tb);
  return FromF(x - float(S(x / d)) * d);
}

uint64_t Shift(uint32_t p, uint64_t a, uint64_t b, uint32_t ta, uint32_t tb) {
  if (IsFloat(ta) || IsFloat(tb)) return 0;
  // The count is taken modulo 64, since a C++ shift by 64 or more is undefined; a count of 65
  // shifts by 1.
  const uint32_t s = uint32_t(b & 63);
  if (p == 9 || p == 11 || p == 34 || p == 36) return a << s;
  // Only 10 and 35 with a signed negative first operand copy the sign bit down, so -8 by 1 gives
  // -4. The remaining right shifts fill with zeros.
  if ((p == 10 || p == 35) && Kind(ta) == 0 && int64_t(a) < 0) return s == 0 ? a : uint64_t(int64_t(a) >> s);
  return a >> s;
}

uint64_t Bitwise(uint32_t p, uint64_t a, uint64_t b) {
  switch (p) {
    case 5:
    case 30: return a & b;
    case 6:
    case 31: return a | b;
    default: return a ^ b;
  }
}

// Float forms of operations 0 to 3, called by Plain only when at least one operand is a float. The
// operation number matters only for 3, which needs a checked divisor.
template <class Op>
uint64_t Arith(DremaContext* c, uint32_t p, uint64_t a, uint64_t b, uint32_t ta, uint32_t tb, Op op) {
  if (IsFloat(ta)) return FromF(op(AsF(a), p == 3 ? FloatDivisor(c, b, tb) : F(b, tb)));
  if (IsFloat(tb)) {
    const float d = p == 3 ? TruncDivisor(c, AsF(b)) : AsF(b);
    const float x = op(F(a, ta), d);
    // With an integer first and a float second operand, the sum is done in float and the first
    // type picks the result: unsigned 7 plus 0.5 is cut to the integer 7, signed 7 plus 0.5 stays
    // the float 7.5.
    return IsUnsigned(ta) ? Uf(x) : FromF(x);
  }
  return 0;
}

uint64_t Compare(uint32_t p, uint64_t a, uint64_t b, uint32_t ta, uint32_t tb) {
  if (IsFloat(ta) || IsFloat(tb)) {
    const float x = F(a, ta), y = F(b, tb);
    switch (p) {
      case 17: return x == y;
      // Ordered comparisons with NaN are false, as is 17; only 18 is true for it.
      case 18: return !(x == y);
      case 19: return x >= y;
      case 20: return x <= y;
      case 21: return x > y;
      default: return x < y;
    }
  }
  if (p == 17) return a == b;
  if (p == 18) return a != b;
  // One unsigned operand makes the whole comparison unsigned, so signed -1 against unsigned 1
  // compares as the largest value and counts as greater.
  const bool u = IsUnsigned(ta) || IsUnsigned(tb);
  const int64_t sa = int64_t(a), sb = int64_t(b);
  switch (p) {
    case 19: return u ? a >= b : sa >= sb;
    case 20: return u ? a <= b : sa <= sb;
    case 21: return u ? a > b : sa > sb;
    default: return u ? a < b : sa < sb;
  }
}

// The integer-first, float-second and plain forms of 15, 16 and 23-27.
uint64_t Assigned(uint32_t p, uint64_t a, uint64_t b, uint32_t ta, uint32_t tb) {
  if (IsFloat(ta)) {
    // For 15 and 16 an integer second operand is read as signed whatever its type says; the other
    // operations follow its type.
    const float x = AsF(a), y = (p == 15 || p == 16) ? (IsFloat(tb) ? AsF(b) : float(int64_t(b))) : F(b, tb);
    switch (p) {
      case 23: return FromF(y);
      case 26: return FromF(x - y);
      case 27: return FromF(x * y);
      default: return FromF(x + y);
    }
  }
  // An integer target truncates a float operand before the operation, not after it: 5 with 2.9
  // added becomes 7. Plain integers pass through and wrap on overflow.
  const uint64_t y = IsFloat(tb) ? (IsUnsigned(ta) ? Uf(AsF(b)) : uint64_t(S(AsF(b)))) : b;
  switch (p) {
    case 23: return y;
    case 26: return a - y;
    case 27: return a * y;
    default: return a + y;
  }
}

// Copies n bytes from b to a after checking both ranges whole, so a refused copy changes nothing.
// A length of 0 succeeds even with unknown addresses. The handles flag, set by HandleForm, adds
// the struct refresh before reading, the write-back after storing and the byte-order change
// between script and other memory.
void Copy(DremaContext* c, uint64_t a, uint64_t b, uint64_t n, bool handles) {
  if (n == 0) return;
  if (!IsKnown(c, a, n) || !IsKnown(c, b, n)) {
    c->error = kDremaErrNull;
    return;
  }
  auto* to = reinterpret_cast<uint8_t*>(a);
  auto* from = reinterpret_cast<const uint8_t*>(b);
  NoteStore(a, n);
  if (!handles) {
    std::memmove(to, from, n);
    return;
  }
  const bool scriptTo = DremaIsScriptAddress(c, a), scriptFrom = DremaIsScriptAddress(c, b);
  if (!DremaIsStackAddress(c, b)) DremaStructRefresh(b, n, scriptFrom);
  if (scriptTo == scriptFrom) {
    std::memmove(to, from, n);
  } else {
    // Crossing between script and other memory reverses each group of four bytes: 01 02 03 04
    // arrives as 04 03 02 01.
    for (uint64_t i = 0; i + 4 <= n; i += 4) {
      uint8_t group[4];
      std::memcpy(group, from + i, 4);
      Reverse(group, 4);
      std::memcpy(to + i, group, 4);
    }
  }
  if (!DremaIsStackAddress(c, a)) DremaStructWriteBack(a, n, scriptTo, c);
}

// Sets n bytes to the low byte of v, so 0x1FF fills with 0xFF. As in Copy, the whole range is
// checked first and a length of 0 does nothing.
void Fill(DremaContext* c, uint64_t a, uint64_t v, uint64_t n, bool handles) {
  if (n == 0) return;
  if (!IsKnown(c, a, n)) {
    c->error = kDremaErrNull;
    return;
  }
  NoteStore(a, n);
  std::memset(reinterpret_cast<void*>(a), int(v & 0xFF), n);
  if (handles) DremaStructWriteBack(a, n, DremaIsScriptAddress(c, a), c);
}

// Orders two zero-terminated texts by unsigned bytes and returns -1, 0 or 1. A null text comes
// before any other, and two nulls are equal.
uint64_t CompareText(DremaContext* c, uint64_t a, uint64_t b) {
  if (a == 0) return b ? uint64_t(-1) : 0;
  if (b == 0) return 1;
  // Each end is looked up once and bounds the whole walk, so a text with no terminator inside its
  // block stops with error 17 instead of reading past it.
  const uint64_t endA = KnownBlockEnd(c, a), endB = KnownBlockEnd(c, b);
  for (uint64_t i = 0;; ++i) {
    if (endA == 0 || endB == 0 || a + i >= endA || b + i >= endB) {
      c->error = kDremaErrNull;
      return 0;
    }
    const uint8_t x = *reinterpret_cast<const uint8_t*>(a + i), y = *reinterpret_cast<const uint8_t*>(b + i);
    if (x != y) return x < y ? uint64_t(-1) : 1;
    if (x == 0) return 0;
  }
}

// Operand count and store kind of each operation.
constexpr uint8_t kCount[39] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2,
                                2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2};
// 0 stores nothing, 1 stores the result, 2 stores the changed first operand while the result stays
// the old value. Only operation 16 uses 2.
constexpr uint8_t kStore[39] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0,
                                0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};

// Computes an operation when no operand is a handle, leaving the answer in the context's result.
// The first operand is held by reference because operation 16 changes it for the later store.
void Plain(DremaContext* c, uint32_t p) {
  DremaOperand& A = c->operand[0];
  const uint64_t a = A.value, b = c->operand[1].value, n = c->operand[2].value;
  const uint32_t ta = A.type, tb = c->operand[1].type;
  const bool fa = IsFloat(ta), fb = IsFloat(tb), u = IsUnsigned(ta) || IsUnsigned(tb);
  uint64_t& r = c->result.value;
  switch (p) {
    case 0: r = (fa || fb) ? Arith(c, p, a, b, ta, tb, [](float x, float y) { return x + y; }) : a + b; break;
    case 1: r = (fa || fb) ? Arith(c, p, a, b, ta, tb, [](float x, float y) { return x - y; }) : a - b; break;
    case 2: r = (fa || fb) ? Arith(c, p, a, b, ta, tb, [](float x, float y) { return x * y; }) : a * b; break;
    case 3:
      r = (fa || fb) ? Arith(c, p, a, b, ta, tb, [](float x, float y) { return x / y; }) : IntDiv(c, a, b, u);
      break;
    case 4:
    case 29:
      if (fa)
        r = FloatRemainder(c, a, b, tb);
      else if (fb) {
        // The float divisor is cut to an integer before the remainder, so 2.9 divides as 2.
        // TruncDivisor has already replaced anything that would become 0.
        const uint64_t d = uint64_t(S(TruncDivisor(c, AsF(b))));
        r = (p == 29 && !IsUnsigned(ta)) ? IntRem(c, a, d, false) : IntRem(c, a, d, true);
      } else {
        r = IntRem(c, a, b, u);
      }
      break;
    case 5:
    case 6:
    case 7:
    case 30:
    case 31:
    case 32:
      // A float first operand takes the float remainder in all six of these cases; otherwise a
      // float second operand is truncated and the bits are combined.
      if (fa)
        r = FloatRemainder(c, a, b, tb);
      else
        r = Bitwise(p, a, fb ? uint64_t(S(AsF(b))) : b);
      break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 33:
    case 34:
    case 35:
    case 36: r = Shift(p, a, b, ta, tb); break;
    // A float is negated by flipping its sign bit, which also works for zero and NaN; the integer
    // form wraps, so INT64_MIN stays itself.
    case 12: r = fa ? (a ^ 0x80000000u) & 0xFFFFFFFFu : uint64_t(0) - a; break;
    case 13: r = fa ? 0 : ~a; break;
    // A float counts as zero when its size is below about 1e-8: 5e-9 scales to 0.5 and truncates
    // to 0.
    case 14: r = fa ? (S(AsF(a) * 100000000.f) == 0) : (a == 0); break;
    case 15:
    case 23:
    case 25:
    case 26:
    case 27: r = Assigned(p, a, b, ta, tb); break;
    case 16:
      // The old value becomes the result and the new one goes into the operand, from which
      // DremaExecute stores it.
      r = a;
      A.value = Assigned(p, a, b, ta, tb);
      break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22: r = Compare(p, a, b, ta, tb); break;
    case 24:
      if (a == 0 || b == 0)
        c->error = kDremaErrNull;
      else
        Copy(c, a, b, n, false);
      break;
    case 28:
      if (fa) {
        r = FromF(AsF(a) / FloatDivisor(c, b, tb));
      } else if (fb) {
        // Divides in float and truncates afterwards, so 7 by 2.5 is 2.8 and yields 2. Operation 3
        // keeps the fraction when the first operand is signed.
        const float x = F(a, ta) / TruncDivisor(c, AsF(b));
        r = IsUnsigned(ta) ? Uf(x) : uint64_t(S(x));
      } else {
        r = IntDiv(c, a, b, u);
      }
      break;
    case 37:
      if (a == 0)
        c->error = kDremaErrNull;
      else
        Fill(c, a, b, n, false);
      break;
    default: r = CompareText(c, a, b); break;
  }
}

// Computes an operation when at least one operand is a handle. Operands are resolved to full
// addresses first, and an address that results is registered again so that it fits a handle.
void HandleForm(DremaContext* c, uint32_t p, bool handleA, bool handleB) {
  DremaOperand& A = c->operand[0];
  const uint64_t a = A.value, b = c->operand[1].value, n = c->operand[2].value;
  const uint64_t x = Resolve(a), y = Resolve(b);
  uint64_t& r = c->result.value;
  switch (p) {
    case 0:
    case 15: r = DremaRegisterPtr(x + y); break;
    // The distance between two handles is a plain number and must not be registered; a handle
    // minus a number is an address again.
    case 1: r = (handleA && handleB) ? x - y : DremaRegisterPtr(x - y); break;
    case 14: r = uint32_t(a) == 0; break;
    case 16:
      r = a;
      A.value = DremaRegisterPtr(x + y);
      break;
    case 17: r = x == y; break;
    case 18: r = x != y; break;
    // Assignment passes the operand on unresolved, so the handle itself is stored.
    case 23: Plain(c, p); break;
    case 24: Copy(c, x, y, n, true); break;
    // The fill value is a number, so b is passed as it was popped and not resolved.
    case 37: Fill(c, x, b, n, true); break;
    case 25:
    case 26:
    case 27:
    case 28: {
      // A float operand is turned into a whole number, since y would be its bit pattern and not
      // its value.
      const uint64_t yy = IsFloat(c->operand[1].type) ? Uf(AsF(b)) : y;
      uint64_t v = p == 25 ? x + yy : p == 26 ? x - yy : p == 27 ? x * yy : IntDiv(c, x, yy, true);
      r = DremaRegisterPtr(v);
      break;
    }
    default:
      DebugPrintf("CRITICAL ERROR : an argument of operation %u is a handle; the operation is missing\n", p);
      break;
  }
}

// Stores a value at the first operand's address in that operand's type. The address must be a
// handle that resolves; unlike DremaLoad, a raw address is refused. An operand that came straight
// from a cell has address 0 and ends in error 17.
void WriteBack(DremaContext* c, uint64_t value) {
  const DremaOperand& A = c->operand[0];
  const uint64_t dest = A.address == 0 ? 0 : HandleAddress(uint32_t(A.address));
  if (dest == 0) {
    c->error = kDremaErrNull;
    return;
  }
  const uint32_t size = SizeOf(A.type);
  if (size == 0 || !IsKnown(c, dest, size)) {
    c->error = kDremaErrNull;
    return;
  }
  // The bytes are put together in a register and stored once.
  NoteStore(dest, size);
  auto* to = reinterpret_cast<uint8_t*>(dest);
  uint64_t out = value;
  // The cell holds a float for both real types: type 14 stores its 32 bits, type 18 widens it to a
  // double first.
  if (A.type == 14) {
    out = uint32_t(value);
    if (std::isnan(AsF(value))) out = __builtin_bswap32(uint32_t(out));
  } else if (A.type == 18) {
    const double d = AsF(value);
    std::memcpy(&out, &d, 8);
  }
  const bool script = InScript(c, dest);
  // Script memory is big-endian except for handles, which stay in native order. The word tested is
  // what the store would leave there: a 2-byte store joins the new half with the two bytes after
  // it, if those are known.
  if (script && size > 1) {
    uint32_t word = uint32_t(value);
    if (size == 2)
      word = IsKnown(c, dest, 4) ? uint32_t(uint16_t(out)) | uint32_t(base::LoadU16LE(to + 2)) << 16 : 0;
    else if (A.type == 18)
      word = 0;
    if (!IsHandle(word)) {
      if (size == 2)
        out = __builtin_bswap16(uint16_t(out));
      else if (size == 4)
        out = __builtin_bswap32(uint32_t(out));
      else
        out = __builtin_bswap64(out);
    }
  }
  switch (size) {
    case 1: to[0] = uint8_t(out); break;
    case 2: {
      const uint16_t x = uint16_t(out);
      std::memcpy(to, &x, 2);
      break;
    }
    case 4: {
      const uint32_t x = uint32_t(out);
      std::memcpy(to, &x, 4);
      break;
    }
    default: std::memcpy(to, &out, 8); break;
  }
  // Runs once the bytes are in place, as in Copy and Fill, so that the struct side is handed the
  // new content.
  DremaStructWriteBack(dest, size, script, c);
}

// Converts a cell between two types. Equal types and codes without a meaning leave it unchanged; a
// width of 0 marks the float side, and the rest is cutting to the integer width or converting to
// float.
uint64_t Convert(uint64_t v, uint32_t from, uint32_t to) {
  auto invalid = [](uint32_t t) { return Kind(t) == 3 || t == 6 || t == 10; };
  if (from == to || invalid(from) || invalid(to)) return v;
  auto width = [](uint32_t t) -> uint32_t {  // integer width; 0 for floats and doubles
    switch (t) {
      case 4:
      case 5: return 8;
      case 8:
      case 9: return 16;
      case 12:
      case 13: return 32;
      case 2:
      case 14:
      case 18: return 0;
      default: return 64;  // the cell integers and 16, 17
    }
  };
  const uint32_t fw = width(from), tw = width(to);
  const bool fromSigned = Kind(from) == 0;
  auto low = [](uint64_t x, uint32_t n) { return n >= 64 ? x : x & ((uint64_t(1) << n) - 1); };
  if (tw != 0) {
    if (fw == 0) {
      const float f = AsF(v);
      if (tw == 64) return Kind(to) == 0 ? uint64_t(S(f)) : Uf(f);
      // The signed narrow targets go through a 32-bit truncation and the unsigned ones through 64
      // bits. Both are then cut to the width without sign extension: 300.0 to type 4 gives 44, and
      // -1.0 gives 255.
      return low((to == 4 || to == 8 || to == 12) ? uint64_t(int64_t(T32(f))) : uint64_t(S(f)), tw);
    }
    // Widening keeps the source's low bits and clears the rest, so a type 4 cell of all ones
    // becomes 255.
    if (tw == 64) return low(v, fw);
    if (fw == tw) return v;
    return low(v, fw < tw ? fw : tw);
  }
  if (fw == 0) return v;  // float, double: the stack holds both as a float
  if (to == 18) return FromF(fromSigned ? float(int64_t(v)) : float(v));
  // From a cell integer to a cell float only the low 32 bits count: 2^32 + 5 becomes 5.0.
  if ((from == 0 || from == 1) && to == 2) return FromF(fromSigned ? float(int32_t(uint32_t(v))) : float(uint32_t(v)));
  uint64_t x = low(v, fw);
  // Shifting up and back copies the sign bit of a narrow source: type 4 with 0xFF moves by 56 bits
  // and returns as -1.
  if (fromSigned && fw < 64) x = uint64_t(int64_t(x << (64 - fw)) >> (64 - fw));
  return FromF(fromSigned ? float(int64_t(x)) : float(x));
}

}  // namespace
}  // namespace script::drema

using namespace script::drema;

// Reads the value an operand stands for. Types without storage are the cell itself; for the others
// the cell is a handle or an address to read from. A refused read sets error 17 and yields 1, so
// the caller still has a value to work with.
uint64_t DremaLoad(DremaContext* c, const uint64_t* cell, uint32_t type) {
  if (!cell) return c->error = kDremaErrNull, 1;
  if ((type >> 2) == 0) return IsFloat(type) ? (*cell & 0xFFFFFFFFu) : *cell;
  const uint32_t size = SizeOf(type);
  if (*cell == 0) return c->error = kDremaErrNull, 1;
  if (size == 0) return 0;
  const uint64_t at = Resolve(*cell);
  if (!IsKnown(c, at, size)) return c->error = kDremaErrNull, 1;
  bool big;
  if (OnStack(c, at)) {
    // Stack bytes are in native order unless the context has marked the range; outside the stack,
    // script memory is big-endian.
    big = DremaInRangeSet(c, at, size);
  } else {
    big = InScript(c, at);
    // Comes before the read, so that a mapped struct is brought up to date first.
    DremaStructRefresh(at, size, big);
  }
  // Types 6 and 10 are float kinds with one or two bytes of storage, which hold no float, and read
  // as 0.
  if (IsFloat(type) && size < 4) return 0;
  // Whole-width loads and byte swaps: no byte buffer read back at another width.
  const auto* from = reinterpret_cast<const uint8_t*>(at);
  uint64_t v;
  switch (size) {
    case 1: v = from[0]; break;
    case 2: {
      uint16_t x;
      std::memcpy(&x, from, 2);
      v = x;
      break;
    }
    case 4: {
      uint32_t x;
      std::memcpy(&x, from, 4);
      v = x;
      break;
    }
    default: std::memcpy(&v, from, 8); break;
  }
  // A handle lies in native order even in big-endian memory, so swapping it would destroy it.
  // Widths below four bytes cannot hold one and are tested as 0.
  if (big && !IsHandle(size >= 4 ? uint32_t(v) : 0)) {
    if (size == 2)
      v = __builtin_bswap16(uint16_t(v));
    else if (size == 4)
      v = __builtin_bswap32(uint32_t(v));
    else if (size == 8)
      v = __builtin_bswap64(v);
  }
  if (IsFloat(type)) {
    if (size == 4) return v & 0xFFFFFFFFu;
    double d;
    // A stored double is narrowed here because a cell carries real numbers as floats.
    std::memcpy(&d, &v, 8);
    return FromF(float(d));
  }
  if (Kind(type) == 0 && size < 8) {
    // Sign extension from the stored width: one byte 0xFE moves up by 56 bits and comes back as
    // -2.
    const uint32_t shift = 64 - 8 * size;
    v = uint64_t(int64_t(v << shift) >> shift);
  }
  return v;
}

// Runs one arithmetic instruction of four bytes: the opcode, the operation and two operand types.
// A bad operation or type returns before anything is popped. Later errors do not cut it short: the
// result is still pushed and the program counter moves on.
void DremaExecute(DremaContext* c) {
  const uint8_t* op = c->pc;
  const uint32_t p = op[1] & 63, t1 = op[2] & 31, t2 = op[3] & 31;
  // The masks let through operations up to 63 and types up to 31, so this check also guards the
  // indexing of the two tables.
  if (p > 38 || t1 >= 20 || t2 >= 20) {
    c->error = kDremaErrGeneral;
    return;
  }
  const uint32_t n = kCount[p];
  c->operand[0].type = t1;
  c->operand[1].type = t2;
  // The third operand is a length, taken straight from its cell.
  c->operand[2].type = 0;
  // The last operand was pushed last and lies on top, so the operands are popped in reverse.
  for (int i = int(n) - 1; i >= 0; --i) {
    DremaOperand& s = c->operand[i];
    const uint64_t cell = Pop(c);
    if (s.type >> 2) {
      // The address is kept because WriteBack needs to know where the first operand came from.
      s.address = cell;
      s.value = DremaLoad(c, &cell, s.type);
    } else {
      s.address = 0;
      s.value = cell;
    }
  }
  bool handleA = false, handleB = false;
  // Floats are left out, as the bits of an ordinary number could look like a handle.
  if (!IsFloat(c->operand[0].type)) handleA = IsHandle(uint32_t(c->operand[0].value));
  if (n >= 2 && !IsFloat(c->operand[1].type)) handleB = IsHandle(uint32_t(c->operand[1].value));
  const bool handleC = n == 3 && IsHandle(uint32_t(c->operand[2].value));
  if (handleA || handleB || handleC)
    HandleForm(c, p, handleA, handleB);
  else
    Plain(c, p);
  if (kStore[p] == 1)
    WriteBack(c, c->result.value);
  else if (kStore[p] == 2)
    WriteBack(c, c->operand[0].value);
  Push(c, c->result.value);
  c->pc += 4;
}

// Converts the top cell in place, so the stack pointer does not move. The instruction is three
// bytes long: the opcode, the source type and the target type.
void DremaConvert(DremaContext* c) {
  const uint32_t from = c->pc[1] & 31, to = c->pc[2] & 31;
  if (from >= 20 || to >= 20) {
    c->error = kDremaErrGeneral;
    return;
  }
  // The cell is accessed directly and not through Pop, so the eight bytes at the stack pointer
  // must be checked against the stack memory here.
  if (reinterpret_cast<uintptr_t>(c->sp) < reinterpret_cast<uintptr_t>(c->stackMemory) ||
      reinterpret_cast<uintptr_t>(c->sp) + 8 > reinterpret_cast<uintptr_t>(c->stackEnd)) {
    c->error = kDremaErrStackUnderflow;
    return;
  }
  uint64_t top;
  std::memcpy(&top, c->sp, 8);
  top = Convert(top, from, to);
  std::memcpy(c->sp, &top, 8);
  c->pc += 3;
}
