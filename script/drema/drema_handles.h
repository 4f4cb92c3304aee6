// Script handles: 32-bit values with the bits 0x80808081 set that stand for
// native addresses in DREMA script memory; address classes; the per-instance
// range sets of big-endian blocks in a stack; and the native blocks that
// owners open to scripts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/drema/drema_context.h"

namespace script::drema {
constexpr uint32_t kHandleBits = 0x80808081u;
// What an unregistered value with the handle pattern resolves to.
constexpr uint64_t kHandleNotFound = 0xD0D0D0DDEADBEEFull;

// Forgets every handle and restarts the counter at 2.
void ResetHandles();
size_t HandleCount();

// Memory that owners open to scripts besides images, stacks and struct
// mappings: scripts may load and store only inside a known block.
void AddNativeBlock(const void* address, size_t size);
void RemoveNativeBlock(const void* address);
void ClearNativeBlocks();
// The end of the native block that holds [address, address + size), or 0.
uint64_t NativeBlockEnd(uint64_t address, uint64_t size);

// Range-set operations (no caller in the game uses add, remove or transfer).
void RangeSetAdd(const DremaContext* context, uint64_t address, uint64_t size);
void RangeSetRemove(const DremaContext* context, uint64_t address, uint64_t size);
void RangeSetTransfer(const DremaContext* context, uint64_t from, uint64_t to, uint64_t size);
void RangeSetErase(const DremaContext* context);
}  // namespace script::drema

bool DremaIsHandle(uint32_t value);
namespace script::drema {
// DremaIsHandle with the pattern test first, inline: most values are not.
inline bool IsHandle(uint32_t value) { return (value & kHandleBits) == kHandleBits && DremaIsHandle(value); }
// The registered address of a handle, or 0 when `value` is not one: one
// look-up where DremaIsHandle and DremaGetHandlePtr would take two.
uint64_t HandleTarget(uint32_t value);
inline uint64_t HandleAddress(uint32_t value) { return (value & kHandleBits) == kHandleBits ? HandleTarget(value) : 0; }
// A handle field of a script record. Handles sit in script memory in native
// order (a relocated pointer slot, a handle the machine stored); a record of
// big-endian data may also hold one reversed, which is no handle as read.
inline uint32_t LoadScriptHandle(const uint8_t* field, bool bigEndian) {
  const uint32_t h = uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
  return bigEndian && h != 0 && !IsHandle(h) ? __builtin_bswap32(h) : h;
}

// The registry's direct-mapped caches of (address, handle) pairs, by handle
// and by address; an entry holds a registered pair or zeros.
struct HandlePair {
  uint64_t address;
  uint32_t handle;
};
constexpr size_t kHandleCacheSize = 1024;
extern HandlePair gHandleByHandle[kHandleCacheSize];
extern HandlePair gHandleByAddress[kHandleCacheSize];
[[gnu::always_inline]] inline size_t HandleCacheSlot(uint32_t h) {
  return (h ^ (h >> 10) ^ (h >> 20)) & (kHandleCacheSize - 1);
}
[[gnu::always_inline]] inline size_t AddressCacheSlot(uint64_t a) {
  return (a ^ (a >> 10) ^ (a >> 20)) & (kHandleCacheSize - 1);
}
}  // namespace script::drema
uint64_t DremaGetHandlePtr(uint32_t value);
uint32_t DremaRegisterHandle(uint64_t address, uint32_t kind);
uint32_t DremaRegisterPtr(uint64_t address);
void DremaReleaseHandles(uint64_t start, uint64_t end);

bool DremaIsLoadedImageAddress(uint64_t address);
bool DremaIsScriptAddress(const DremaContext* context, uint64_t address);
bool DremaIsStackAddress(const DremaContext* context, uint64_t address);
bool DremaInRangeSet(const DremaContext* context, uint64_t address, uint64_t size);
