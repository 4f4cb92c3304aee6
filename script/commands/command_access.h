// How the general commands read their arguments and reach script memory.
//
// Arguments are the call's 8-byte slots (a missing one reads 0). Pointers
// from a DREMA caller may be script handles; the commands that accept them
// resolve them here. Script memory is what the calling interpreter knows:
// for a CScript its data area, the running task's stack and the blocks
// registered with it; for a DREMA instance its stack, its image data, the
// data of every loaded program, the struct maps and the native blocks owners
// opened. Everything else is refused: reads give nothing, stores write
// nothing. A call with neither interpreter comes from native code and is
// trusted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "base/bytes.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema_runtime.h"
#include "script/script_call.h"

namespace script::commands {

inline uint64_t Arg(const ScriptCall* c, int k) { return (k < c->argc && c->args != nullptr) ? c->args[k] : 0; }
inline int32_t IntArg(const ScriptCall* c, int k) { return int32_t(uint32_t(Arg(c, k))); }
inline float FloatArg(const ScriptCall* c, int k) {
  const uint32_t bits = uint32_t(Arg(c, k));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline uint64_t FloatResult(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}
inline uint64_t IntResult(int32_t v) { return uint64_t(int64_t(v)); }
// A truth value as 1 or 0, an unsigned value zero-extended, a native
// address unchanged.
inline uint64_t BoolResult(bool v) { return v ? 1 : 0; }
inline uint64_t UIntResult(uint32_t v) { return v; }
inline uint64_t AddressResult(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// A copy of `text` (cut at 255 bytes) in memory the caller may read: the
// pointer for a CScript or native caller, a script handle for a DREMA one.
// The copy stays valid for the next 15 text results.
uint64_t TextResult(ScriptCall* c, std::string_view text);
// The same copy's native address, for the commands whose pointer result the
// DREMA host itself turns into a handle.
uint64_t TextCopy(ScriptCall* c, std::string_view text);

// The calling instance's machine context, or null for other callers.
const DremaContext* CallContext(const ScriptCall* c);

// Pointer argument k: the whole slot; from a DREMA caller, when `handles` is
// set and its low 32 bits are a registered script handle, the handle's
// address.
uint64_t ResolveHandle(uint64_t slot);
inline uint64_t PointerArg(const ScriptCall* c, int k, bool handles = true) {
  const uint64_t slot = Arg(c, k);
  return (handles && c->drema != nullptr) ? ResolveHandle(slot) : slot;
}

// Pointer arguments 0 to n - 1, each as PointerArg reads it: a CScript or
// native caller's straight from its slots, the rest through ReadPointerArgs.
void ReadPointerArgs(const ScriptCall* c, uint64_t* out, int n);
template <int n>
inline void PointerArgs(const ScriptCall* c, uint64_t (&out)[n]) {
  if (c->drema == nullptr && c->argc >= n && c->args != nullptr) {
    for (int k = 0; k < n; ++k) out[k] = c->args[k];
    return;
  }
  uint64_t read[n];  // out itself stays out of memory the call may reach
  ReadPointerArgs(c, read, n);
  for (int k = 0; k < n; ++k) out[k] = read[k];
}

// The bytes from `address` to the end of the known memory holding it (0 when
// none; unbounded for a native caller).
uint64_t Room(const ScriptCall* c, uint64_t address);
// [address, address + len) for reading or for a store, or null when it leaves
// known memory (a CScript caller also gets its "Bad address" line).
const uint8_t* ReadableElsewhere(const ScriptCall* c, uint64_t address, uint64_t len);
inline const uint8_t* Readable(const ScriptCall* c, uint64_t address, uint64_t len) {
  // A CScript's own memory first, inline: most operands lie there.
  if (c->script != nullptr && address != 0)
    if (const uint8_t* p = c->script->Access(address, len)) return p;
  return ReadableElsewhere(c, address, len);
}
uint8_t* WritableElsewhere(const ScriptCall* c, uint64_t address, uint64_t len);
inline uint8_t* Writable(const ScriptCall* c, uint64_t address, uint64_t len) {
  if (c->script != nullptr && address != 0)
    if (uint8_t* p = c->script->Writable(address, len)) return p;
  return WritableElsewhere(c, address, len);
}
// The zero-terminated text at `address` with its length, or null when the
// address is null or no terminator lies in known memory. With `limit`, a text
// readable for `limit` bytes also counts (what an n-bounded function reads);
// *len is then at most `limit`.
const char* Text(const ScriptCall* c, uint64_t address, size_t* len, uint64_t limit = UINT64_MAX);

// Whether an address lies in a DREMA program image's data (big-endian), in
// the calling instance's stack, or in its big-endian range set.
bool InDremaImage(const ScriptCall* c, uint64_t address);
inline bool InImage(const ScriptCall* c, uint64_t address) { return c->drema != nullptr && InDremaImage(c, address); }
bool InInstanceStack(const ScriptCall* c, uint64_t address);
bool InRangeSet(const ScriptCall* c, uint64_t address, uint64_t len);

// A zero-terminated text argument (see Text), or null.
inline const char* TextArg(const ScriptCall* c, int k) {
  size_t len = 0;
  return Text(c, PointerArg(c, k), &len);
}

// Vectors and matrices: kWords 32-bit words at `address`. Data inside a DREMA
// program image is big-endian: with `swapInImage` a source lying in an image
// is read word-swapped; a destination lying in an image is stored
// big-endian. False (nothing read or written) outside known memory.
// The words at `p`, already found readable at `address`.
template <int kWords>
inline void CopyWords(const ScriptCall* c, uint64_t address, const uint8_t* p, float* out, bool swapInImage = true) {
  std::memcpy(out, p, kWords * 4);
  if (swapInImage && InImage(c, address)) {
    for (int i = 0; i < kWords; ++i) {
      const uint32_t w = base::LoadU32BE(p + i * 4);
      std::memcpy(out + i, &w, 4);
    }
  }
}
template <int kWords>
inline bool LoadWords(const ScriptCall* c, uint64_t address, float* out, bool swapInImage = true) {
  const uint8_t* p = Readable(c, address, kWords * 4);
  if (p == nullptr) return false;
  CopyWords<kWords>(c, address, p, out, swapInImage);
  return true;
}
template <int kWords>
inline bool StoreWords(const ScriptCall* c, uint64_t address, const float* in) {
  uint8_t* p = Writable(c, address, kWords * 4);
  if (p == nullptr) return false;
  std::memcpy(p, in, kWords * 4);
  if (InImage(c, address)) {
    for (int i = 0; i < kWords; ++i) {
      uint32_t w;
      std::memcpy(&w, in + i, 4);
      base::StoreU32BE(p + i * 4, w);
    }
  }
  return true;
}
// Operands that all lie in the caller's own data: a CScript's data area
// (stored as they are) or the calling DREMA instance's image data
// (big-endian, away from its stack). For a CScript each operand is tested as
// Access tests it; for a DREMA instance one range test from the lowest
// operand to the end of the highest stands for a test per operand.
// kElsewhere sends the command to the per-operand tests, which give the same
// answer for such operands.
enum class OwnData { kElsewhere, kScript, kImage };
struct Operand {
  uint64_t address;
  uint64_t len;
};
inline OwnData FindOwnData(const ScriptCall* c, std::initializer_list<Operand> operands) {
  if (c->script != nullptr && c->drema == nullptr) {
    const uint64_t start = reinterpret_cast<uintptr_t>(c->script->data()), size = c->script->dataAreaSize();
    for (const Operand& o : operands)
      if (o.len > size || o.address - start > size - o.len) return OwnData::kElsewhere;
    return OwnData::kScript;
  }
  if (c->drema == nullptr || c->script != nullptr) return OwnData::kElsewhere;
  uint64_t lowest = UINT64_MAX, highest = 0, end = 0;
  for (const Operand& o : operands) {
    if (o.address > UINT64_MAX - o.len) return OwnData::kElsewhere;
    lowest = o.address < lowest ? o.address : lowest;
    highest = o.address > highest ? o.address : highest;
    end = o.address + o.len > end ? o.address + o.len : end;
  }
  // As IsKnown finds the data area (up to its limit) and InImage the image
  // data (up to its end).
  const DremaContext& x = c->drema->context;
  const uint64_t start = reinterpret_cast<uintptr_t>(x.dataStart), dataEnd = reinterpret_cast<uintptr_t>(x.dataEnd),
                 limit = reinterpret_cast<uintptr_t>(x.dataLimit);
  const uint64_t stack = reinterpret_cast<uintptr_t>(x.stackMemory), stackEnd = reinterpret_cast<uintptr_t>(x.stackEnd);
  const bool apart = end <= stack || lowest >= stackEnd;
  return lowest != 0 && lowest >= start && highest < dataEnd && end <= limit && apart ? OwnData::kImage
                                                                                      : OwnData::kElsewhere;
}
// The words at `address` of own data, as CopyWords reads them.
template <int kWords>
inline void ReadOwnWords(OwnData where, uint64_t address, float* out) {
  const auto* p = reinterpret_cast<const uint8_t*>(address);
  if (where == OwnData::kScript) {
    std::memcpy(out, p, kWords * 4);
    return;
  }
  for (int i = 0; i < kWords; ++i) {
    const uint32_t w = base::LoadU32BE(p + i * 4);
    std::memcpy(out + i, &w, 4);
  }
}
// The words stored at `address` of own data, as StoreWords stores them.
template <int kWords>
inline void StoreOwnWords(const ScriptCall* c, OwnData where, uint64_t address, const float* in) {
  auto* p = reinterpret_cast<uint8_t*>(address);
  if (where == OwnData::kScript) {
    c->script->NoteStore(p, kWords * 4);
    std::memcpy(p, in, kWords * 4);
    return;
  }
  for (int i = 0; i < kWords; ++i) {
    uint32_t w;
    std::memcpy(&w, in + i, 4);
    base::StoreU32BE(p + i * 4, w);
  }
}
// `len` bytes stored as given; false when refused.
inline bool StoreBytes(const ScriptCall* c, uint64_t address, const void* in, size_t len) {
  uint8_t* p = Writable(c, address, len);
  if (p == nullptr) return false;
  std::memcpy(p, in, len);
  return true;
}

}  // namespace script::commands
