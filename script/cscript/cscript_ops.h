// Typed loads and stores, the operators of the calculate instruction and the
// code fetch, defined inline so that the instruction loop runs them without
// calls. Included by the interpreter's own sources only.
#pragma once
#include <cstring>

#include "base/bytes.h"
#include "script/cscript/cscript.h"

namespace script::cscript {

// A float lives in the low 32 bits of an entry's value. memcpy reinterprets those bits without
// breaking the aliasing rules; Bits is the reverse and leaves the upper half zero.
inline float F(uint64_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
inline uint8_t TypeOf(const ScriptCalcEntry& e) { return static_cast<uint8_t>(e.kind); }
// Only the low byte of kind is the type. The high byte must survive, since a 2 there marks a value
// without a place in memory, which LoadEntry and StoreEntry rely on.
inline void SetType(ScriptCalcEntry& e, uint8_t type) { e.kind = static_cast<uint16_t>((e.kind & 0xFF00) | type); }
constexpr uint64_t kAll = ~0ull;

// Repeats bit 31 through the upper half: 0xFFFFFFFE becomes 0xFFFFFFFFFFFFFFFE, so -2 stays -2 in
// 64-bit arithmetic.
inline uint64_t Sext32(uint32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))); }

// The value a push of constant kind `b` puts on the calculate buffer: an
// address in the data area (bit 7), the operand word or the instruction's
// immediate byte or half-word as its type reads them.
inline uint64_t PushedConstant(uint8_t b, uint32_t operand, uint32_t imm, uint64_t dataBase) {
  // The operand is signed, so an offset can also point below dataBase.
  if (b & 0x80) return dataBase + Sext32(operand);
  switch (b) {
    case 1:
    case 6:
    case 8: return operand;
    case 7: return Sext32(operand);
    case 2: return imm & 0xFF;
    // Codes 2 and 3 use only the low byte of the immediate: 0x12FF gives 255 under code 2 and -1
    // under code 3.
    case 3: return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(imm)));
    case 5: return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(imm)));
    case 9:
    case 10:
    case 11: return 0;
    default: return imm;
  }
}

// A float truncated toward zero into a signed 32-bit integer; NaN and values
// out of range give 0x80000000 as the x86 conversion does.
inline int32_t TruncateToInt(float f) {
  // The cast is undefined outside the int range, hence the test. The lower bound is the next float
  // below -2147483648, which lets that value itself through, and the negated form also catches
  // NaN, for which both comparisons are false.
  if (!(f > -2147483904.0f && f < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// After integer +, - and *: a small signed type whose value left its range
// becomes the next wider one.
inline void Widen(ScriptCalcEntry& e) {
  uint8_t type = TypeOf(e);
  if (IsPointer(type)) return;
  const int64_t v = static_cast<int64_t>(e.value);
  // The two tests run in sequence, so one call can widen twice: type 3 holding 200 becomes 5,
  // while 40000 passes through 5 and ends as 7.
  if ((type & 0x0F) == 3 && (v < -128 || v > 127)) type = static_cast<uint8_t>((type & 0xF0) | 5);
  if ((type & 0x0F) == 5 && (v < -32768 || v > 32767)) type = static_cast<uint8_t>((type & 0xF0) | 7);
  SetType(e, type);
}

// Indexed by operator number minus 1. The null places belong to 5, which accepts floats and skips
// the message, and 6, which CalculateOn turns away.
inline const char* const kNotInteger[] = {
    /* 1 */ "( ++)", "( --)", "(++ )", "(-- )", nullptr, nullptr, "(~)", "(!)",
};

// Takes the target type t, the source type s and the value. Small signed sources are sign-extended
// first, even when the types are equal, so the caller can work on the full 64 bits.
inline uint64_t Convert(uint8_t t, uint8_t s, uint64_t v) {
  if (s == 3 || s == 14)
    v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(v)));
  else if (s == 5)
    v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(v)));
  else if (s == 7)
    v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)));
  if (t == s) return v;
  const bool tf = IsFloating(t), sf = IsFloating(s);
  if (tf == sf) return v;
  if (sf) return static_cast<uint64_t>(static_cast<int64_t>(TruncateToInt(F(v))));
  // A signed source goes through its low 32 bits as an int, so -1 becomes -1.0f; read as an
  // unsigned 64-bit number it would become about 1.8e19.
  const bool sourceSigned = s <= 14 && IsInteger(s) && !IsUnsigned(s);
  if (sourceSigned) return Bits(static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(v))));
  return Bits(static_cast<float>(v));
}

// Picks the bits in which equality is tested. The tests run from wide to narrow, so the wider
// operand decides: types 3 and 5 compare 16 bits. With 7 against 6, a sign-extended
// 0xFFFFFFFFFFFFFFFF equals 0x00000000FFFFFFFF, because only the low word counts.
inline uint64_t CompareMask(uint8_t a, uint8_t b) {
  const int ba = a & 0x0F, bb = b & 0x0F;
  if (ba == 9 || ba == 10 || bb == 9 || bb == 10 || (a & 0xE0) || (b & 0xE0)) return kAll;
  auto word = [](int base) { return base == 6 || base == 7 || base == 14; };
  if (word(ba) || word(bb)) return 0xFFFFFFFF;
  if (ba == 4 || ba == 5 || bb == 4 || bb == 5) return 0xFFFF;
  if (ba == 2 || ba == 3 || bb == 2 || bb == 3) return 0xFF;
  return kAll;
}

// Bytes and signedness of a load or store by type code; 0 bytes: the
// entry's own value (load) or nothing (store).
struct Width {
  uint8_t bytes;
  bool sign;
};
inline Width WidthOf(uint8_t type) {
  // By base code: 2/3 bytes, 4/5 halves, 6/7/8/14 words, 9/10/11 doublewords.
  static constexpr Width kByBase[16] = {{0, false}, {0, false}, {1, false}, {1, true},  {2, false}, {2, true},
                                        {4, false}, {4, true},  {4, false}, {8, false}, {8, false}, {8, false},
                                        {0, false}, {0, false}, {4, true},  {0, false}};
  // The pointer test comes first, since the base code of a pointer describes what it points to and
  // not its own 8 bytes.
  return IsPointer(type) ? Width{8, false} : kByBase[type & 0x0F];
}

// The step of ++, --, + and -: a 0x80 pointer moves by its entry's size, so one with size 12
// advances 12 bytes, and a plain value moves by 1.
inline uint16_t ElementSizeOf(const ScriptCalcEntry& e) {
  if (e.kind & 0x80) return e.size;
  if (e.kind & 0x40) return 4;
  return 1;
}

}  // namespace script::cscript

// Internal header: the member definitions below use the helpers unqualified.
using namespace script::cscript;

inline bool CScript::Fetch(ScriptTask& t, uint32_t* word) {
  // The first test keeps codeSize_ - 4 from wrapping. On failure pc stays where it is and the word
  // reads as 0; pcFault_ holds back repeats of the message.
  if (codeSize_ < 4 || t.pc > codeSize_ - 4) {
    if (!pcFault_)
      Report("(CScript)Error : Program counter outside the code area (%llu).", static_cast<unsigned long long>(t.pc));
    pcFault_ = true;
    *word = 0;
    return false;
  }
  *word = base::LoadU32LE(code_ + t.pc);
  // Advancing here makes operand words work: a second Fetch in the same instruction reads the word
  // that follows it.
  t.pc += 4;
  return true;
}

inline uint64_t CScript::Relocate(uint64_t v) const {
  // A nonzero value below dataSize_ is an offset into the data area; others are taken as real
  // addresses. With dataSize_ 0x100, 0x40 becomes data_ + 0x40 and 0x100 stays. Zero stays zero,
  // so a null pointer remains null.
  return (v != 0 && v < dataSize_) ? reinterpret_cast<uintptr_t>(data_) + v : v;
}

inline uint64_t CScript::LoadEntry(const ScriptCalcEntry& e) {
  // The entry holds a computed value or constant and has no place in memory, so its value is the
  // answer.
  if ((e.kind >> 8) == 2) return e.value;
  const Width w = WidthOf(TypeOf(e));
  if (w.bytes == 0) return e.value;
  const uint8_t* p = Access(e.address, w.bytes);
  if (p == nullptr) {
    Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(e.address));
    return 0;
  }
  switch (w.bytes) {
    case 1: return w.sign ? static_cast<uint64_t>(static_cast<int8_t>(*p)) : *p;
    case 2: {
      uint16_t v;
      // Script addresses need not be aligned, so wider loads go through memcpy.
      std::memcpy(&v, p, 2);
      return w.sign ? static_cast<uint64_t>(static_cast<int16_t>(v)) : v;
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return w.sign ? static_cast<uint64_t>(static_cast<int32_t>(v)) : v;
    }
    default: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
  }
}

inline void CScript::StoreEntry(const ScriptCalcEntry& e) {
  // Lets operators store unconditionally: ++ on a computed value changes only the buffer.
  if ((e.kind >> 8) == 2) return;
  const uint8_t type = TypeOf(e);
  if (!IsPointer(type) && (type & 0x0F) == 1) {
    Report("(CScript)Error : SetAccVar() VOID");
    return;
  }
  const Width w = WidthOf(type);
  if (w.bytes == 0) return;
  // Writable and not Access, so that read-only blocks are refused. The cases below then keep just
  // the low bytes of the value that the type has room for.
  uint8_t* p = Writable(e.address, w.bytes);
  if (p == nullptr) {
    Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(e.address));
    return;
  }
  switch (w.bytes) {
    case 1: *p = static_cast<uint8_t>(e.value); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(e.value);
      std::memcpy(p, &v, 2);
      break;
    }
    case 4: {
      const uint32_t v = static_cast<uint32_t>(e.value);
      std::memcpy(p, &v, 4);
      break;
    }
    default: std::memcpy(p, &e.value, 8); break;
  }
}

inline void CScript::StoreTop(ScriptTask& t) {
  if (t.calcCount < 1) {
    script::cscript::Report("(CScript)Error : Calculate Pointer(%llu)", static_cast<unsigned long long>(t.pc));
    return;
  }
  StoreEntry(t.calc[t.calcCount - 1]);
}

// ---- operators --------------------------------------------------------------

inline void CScript::CalculateOn(ScriptTask& t, uint32_t instruction) {
  const int op = static_cast<int>((instruction >> 16) & 0xFF);
  const int n = t.calcCount;
  // Operator 0 drops the top entry. On an empty buffer it reports and the count stays 0, never
  // negative.
  if (op == 0) {
    if (n - 1 < 0) {
      Report("(CScript)Error : Calculate Pointer(%llu)", static_cast<unsigned long long>(t.pc));
      t.calcCount = 0;
    } else {
      t.calcCount = n - 1;
    }
    return;
  }
  if (op == 6 || op > 44) return;
  // Member access reads its word whether or not the buffer holds an operand.
  uint32_t member = 0;
  // Were the word left unread after a failed operand check, the next fetch would take it for an
  // instruction.
  if ((op == 42 || op == 43) && !Fetch(t, &member)) return;
  const bool unary = op <= 8 || (op >= 39 && op <= 43);
  const int need = unary ? 1 : (op == 44 ? 3 : 2);
  // Checked once for all operators: the methods called below index the buffer without testing its
  // height, and on failure the entries stay as they were.
  if (n < need) {
    Report("(CScript)Error : Calculate Pointer(%llu)", static_cast<unsigned long long>(t.pc));
    return;
  }
  if (unary) {
    Unary(t, op, instruction, member);
  } else if (op == 44) {
    t.calcCount = n - 2;
    // Three entries become one: a nonzero condition picks the middle entry, zero the top one, so
    // 0, 5, 9 leaves 9. The dropped entries can still be read, since lowering the count does not
    // clear them.
    ScriptCalcEntry& c = t.calc[n - 3];
    const ScriptCalcEntry& pick = c.value != 0 ? t.calc[n - 2] : t.calc[n - 1];
    c.value = pick.value;
    c.kind = pick.kind;
  } else if (op >= 20 && op <= 25) {
    Compare(t, op);
  } else if (op == 28 || op == 29 || op == 31 || op == 32) {
    Arithmetic(t, op);
  } else {
    Binary(t, op);
  }
}

inline void CScript::Unary(ScriptTask& t, int op, uint32_t instruction, uint32_t member) {
  const int top = t.calcCount - 1;
  ScriptCalcEntry& e = t.calc[top];
  const uint8_t type = TypeOf(e);
  const uint8_t base = type & 0x0F;
  // Operator 5 is exempt because it also negates floats.
  if (op <= 8 && op != 5 && !IsInteger(type)) {
    Report("(CScript)Error : %sNot interger.", kNotInteger[op - 1]);
    return;
  }
  switch (op) {
    case 1:
    case 2:
    case 3:
    case 4: {
      const uint64_t step = ElementSizeOf(t.calc[top]);
      const bool up = op == 1 || op == 3;
      e.value = up ? e.value + step : e.value - step;
      StoreTop(t);
      // Operators 1 and 2 store the stepped value but leave the old one in the buffer: from 5,
      // operator 1 writes 6 to memory and yields 5. Operators 3 and 4 yield the 6.
      if (op <= 2) e.value = up ? e.value - step : e.value + step;
      break;
    }
    case 5:
      if (IsInteger(type))
        e.value = static_cast<uint32_t>(0u - static_cast<uint32_t>(e.value));
      else
        e.value = static_cast<uint32_t>(e.value) ^ 0x80000000u;
      break;
    case 7: e.value = ~e.value; break;
    case 8: e.value = e.value == 0 ? 1 : 0; break;
    case 39:
      if (type & 0x80) {
        // The kind is rewritten before the load: LoadEntry takes its width from it, and the
        // cleared high byte sends it to memory instead of returning the old value. The new address
        // lets a later assignment store through the pointer.
        e.kind = base;
        e.address = e.value;
        e.value = LoadEntry(e);
      } else if (type & 0x40) {
        // One level of indirection is removed: the entry becomes a 0x80 pointer whose value is
        // read from memory and may still be a data offset, hence Relocate.
        e.kind = static_cast<uint16_t>(base | 0x80);
        e.address = e.value;
        e.value = Relocate(LoadEntry(e));
      } else {
        Report("(CScript)Error : * [%04x]", e.kind);
      }
      break;
    case 40:
      // The address becomes the value, and the result has no place of its own, so the kind gets 2
      // in its high byte. Type 0x07 becomes 0x287 and 0x87 becomes 0x247.
      e.value = e.address;
      e.address = 0;
      if (type & 0x40)
        Report("(CScript)Error : Not supported.(Pointer x Pointer x Pointer)");
      else if (type & 0x80)
        e.kind = static_cast<uint16_t>(0x240 + base);
      else
        e.kind = static_cast<uint16_t>(0x280 + type);
      break;
    case 41: {
      const uint8_t target = static_cast<uint8_t>(instruction);
      e.value = Convert(target, type, e.value);
      SetType(e, target);
      break;
    }
    case 43:
      if ((type & 0x80) == 0) {
        Report("(CScript)Error : -> [%04x]", e.kind);
        break;
      }
      // Follows the pointer stored at the entry's address, then goes on as plain member access.
      // When the read fails, Read leaves 0 as the address.
      Read(e.address, &e.address, 8);
      [[fallthrough]];
    case 42: {
      const uint8_t mtype = static_cast<uint8_t>(instruction);
      // The member word packs the offset in its low half and the size in its high half: 0x00040008
      // is a member at offset 8 with size 4.
      e.address += member & 0xFFFF;
      e.size = static_cast<uint16_t>(member >> 16);
      SetType(e, mtype);
      if (mtype & 0x20) {
        // An array member stands for its address.
        e.kind = static_cast<uint16_t>(((mtype & 0x80) ? 0x240 : 0x280) + (mtype & 0x0F));
        e.value = e.address;
        e.address = 0;
      } else {
        e.value = LoadEntry(e);
        if (mtype & 0x80) e.value = Relocate(e.value);
      }
      break;
    }
    default: break;
  }
}

// The right entry is popped first and the result replaces the left one. The right slot stays
// readable above the new top because nothing is pushed meanwhile.
inline void CScript::Binary(ScriptTask& t, int op) {
  t.calcCount -= 1;
  ScriptCalcEntry& l = t.calc[t.calcCount - 1];
  const ScriptCalcEntry& rEntry = t.calc[t.calcCount];
  const uint8_t lt = TypeOf(l), rt = TypeOf(rEntry);
  const uint64_t r = Convert(lt, rt, rEntry.value);
  // The unconverted right value, used by the bit operators, remainder, shifts, logical operators
  // and subscripts; the others take r, converted to the left type.
  const uint64_t raw = rEntry.value;
  const bool integer = IsInteger(lt);
  const int top = t.calcCount - 1;
  switch (op) {
    case 9:
      l.value = r;
      StoreTop(t);
      return;
    case 10:
    case 11: {
      if (integer) {
        const uint32_t delta = static_cast<uint32_t>(ElementSizeOf(t.calc[top])) * static_cast<uint32_t>(r);
        // The scaled step is computed in 32 bits and then sign-extended, so negative steps work:
        // size 4 times -1 is 0xFFFFFFFC, which moves a pointer back by 4.
        const uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(delta)));
        l.value = op == 10 ? l.value + d : l.value - d;
      } else {
        l.value = Bits(op == 10 ? F(l.value) + F(r) : F(l.value) - F(r));
      }
      StoreTop(t);
      return;
    }
    case 12:
      l.value = integer ? l.value * static_cast<uint32_t>(r) : Bits(F(l.value) * F(r));
      StoreTop(t);
      return;
    case 13:
      if (integer) {
        uint32_t d = static_cast<uint32_t>(r);
        if (d == 0) {
          Report("(CScript)Error : Zero divide.");
          // After the report the division goes on with 1, so the left value is kept and the script
          // continues.
          d = 1;
        }
        l.value /= d;
      } else {
        float d = F(r);
        if (d == 0.0f) {
          Report("(CScript)Error : Zero divide.");
          d = 1.0f;
        }
        l.value = Bits(F(l.value) / d);
      }
      StoreTop(t);
      return;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 30:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37: {
      if (!integer) {
        static const char* const kMessages[] = {"(%)", "(&)", "(|)", "(^)", "(<<)", "(>>)"};
        // Operator 30 uses message 0, and 33 to 37 map to 1 to 5 through op - 32. The assignment
        // forms 14 to 19 share one message.
        const char* which = op <= 19 ? "(!)" : kMessages[op == 30 ? 0 : op - 32];
        Report("(CScript)Error : %sNot interger.", which);
        if (op <= 19) StoreTop(t);
        return;
      }
      switch (op) {
        case 14:
        case 30: {
          uint64_t d = raw;
          if (d == 0) {
            Report("(CScript)Error : Zero divide.");
            // A remainder by zero is taken by 1 instead, so the result is 0.
            d = 1;
          }
          l.value %= d;
          break;
        }
        case 15:
        case 33: l.value &= raw; break;
        case 16:
        case 34: l.value |= raw; break;
        case 17:
        case 35: l.value ^= raw; break;
        // A shift by 64 or more is undefined in C++, so the count is cut to 0 to 63; 68 shifts by
        // 4.
        case 18:
        case 36: l.value <<= (raw & 63); break;
        default: l.value >>= (raw & 63); break;
      }
      // Operators 14 to 19 are the assignment forms of 30 and 33 to 37 and write back; the plain
      // forms leave the result in the buffer only.
      if (op <= 19) StoreTop(t);
      return;
    }
    case 26:
    case 27:
      if (!integer) {
        Report("(CScript)Error : (&)Not interger.");
        return;
      }
      // Both operands were computed before this instruction, so neither side is skipped here,
      // whatever the other's value.
      l.value = op == 26 ? (l.value != 0 && raw != 0) : (l.value != 0 || raw != 0);
      l.size = 4;
      return;
    case 38: {
      if (lt & 0x80) {
        l.kind = lt & 0x0F;
        // With value 0x1000, index 3 and size 4 the element lies at 0x100C. The entry keeps that
        // address and a kind without the 2, so the element can be assigned to.
        l.address = l.value + raw * l.size;
        l.value = LoadEntry(l);
      } else if (lt & 0x40) {
        l.kind = static_cast<uint16_t>((lt & 0x0F) | 0x80);
        // The elements are themselves pointers, so the index is scaled by 8 and not by the entry's
        // size.
        l.address = l.value + raw * 8;
        l.value = Relocate(LoadEntry(l));
      } else {
        Report("(CScript)Error : [%04x]", l.kind);
        return;
      }
      if (l.size == 0) Report("(CScript)Error : [] Size = 0");
      return;
    }
    default: return;
  }
}

inline void CScript::Compare(ScriptTask& t, int op) {
  t.calcCount -= 1;
  ScriptCalcEntry& l = t.calc[t.calcCount - 1];
  const ScriptCalcEntry& rEntry = t.calc[t.calcCount];
  const uint8_t lt = TypeOf(l), rt = TypeOf(rEntry);
  uint64_t r = Convert(lt, rt, rEntry.value);
  bool result = false;
  const bool allOnes = l.value == kAll;
  if (!IsInteger(lt)) {
    const float a = F(l.value), b = F(r);
    switch (op) {
      case 20: result = a == b; break;
      // Written as a negated equality, so a NaN operand counts as unequal.
      case 21: result = !(a == b); break;
      case 22: result = a <= b; break;
      case 23: result = a >= b; break;
      case 24: result = a > b; break;
      default: result = a < b; break;
    }
  } else if (op == 20 || op == 21) {
    // A -1 may arrive as 0xFFFFFFFF with an empty upper half. Against an all-ones left value it is
    // widened, so the two match even under the full 64-bit mask.
    if (r == 0xFFFFFFFF && allOnes) r = kAll;
    const uint64_t m = CompareMask(lt, rt);
    // One line for both operators: 20 wants the masked values equal, 21 wants them different.
    result = ((l.value & m) == (r & m)) == (op == 20);
  } else if (IsUnsigned(lt)) {
    if (op != 24 && r == 0xFFFFFFFF && allOnes) r = kAll;
    switch (op) {
      case 22: result = l.value <= r; break;
      case 23: result = l.value >= r; break;
      case 24: result = l.value > (r & 0xFFFFFFFF); break;
      default: result = l.value < r; break;
    }
  } else {
    if ((op == 24 && r == 0xFFFFFFFF && allOnes) || (op == 22 && r == 0xFFFFFFFF)) r = kAll;
    const int64_t a = static_cast<int64_t>(l.value), b = static_cast<int64_t>(r);
    switch (op) {
      case 22: result = a <= b; break;
      case 23: result = a >= b; break;
      case 24: result = a > b; break;
      default: result = a < b; break;
    }
  }
  l.value = result ? 1 : 0;
  // The result is a signed int without a place in memory, the same kind and size that the decoded
  // runs write as kCompareResult.
  l.kind = 0x207;
  l.size = 4;
}

inline void CScript::Arithmetic(ScriptTask& t, int op) {
  t.calcCount -= 1;
  ScriptCalcEntry& l = t.calc[t.calcCount - 1];
  const ScriptCalcEntry& rEntry = t.calc[t.calcCount];
  const uint8_t lt = TypeOf(l), rt = TypeOf(rEntry);
  auto floatOp = [op](float a, float b) {
    switch (op) {
      case 28: return a * b;
      case 29:
        if (b == 0.0f) {
          Report("(CScript)Error : Zero divide.");
          b = 1.0f;
        }
        return a / b;
      case 31: return a + b;
      default: return a - b;
    }
  };
  // The left type decides first: a float on the left converts the right operand to float, and the
  // entry keeps its kind.
  if (!IsInteger(lt)) {
    l.value = Bits(floatOp(F(l.value), F(Convert(lt, rt, rEntry.value))));
    return;
  }
  if (!IsInteger(rt)) {
    // An integer on the left with a float on the right is converted instead, and the result turns
    // into a float: 2 + 0.5f leaves 2.5 with kind 0x208.
    const uint64_t lv = Convert(rt, lt, l.value);
    l.value = Bits(floatOp(F(lv), F(rEntry.value)));
    l.kind = 0x208;
    return;
  }
  const uint64_t r = Convert(lt, rt, rEntry.value);
  switch (op) {
    case 28: l.value *= static_cast<uint32_t>(r); break;
    case 29: {
      uint32_t d = static_cast<uint32_t>(r);
      if (d == 0) {
        Report("(CScript)Error : Zero divide.");
        d = 1;
      }
      l.value /= d;
      // Leaves before Widen, since dividing by at least 1 never makes the value larger.
      return;
    }
    default: {
      const uint32_t delta = static_cast<uint32_t>(ElementSizeOf(t.calc[t.calcCount - 1])) * static_cast<uint32_t>(r);
      const uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(delta)));
      l.value = op == 31 ? l.value + d : l.value - d;
      break;
    }
  }
  // Needed after the result is in place: 100 + 100 in type 3 gives 200, which must become type 5
  // or a later Convert would sign-extend its low byte to -56.
  Widen(l);
}
