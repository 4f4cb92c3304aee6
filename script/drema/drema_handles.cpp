// The handle registry (two ordered maps), the range sets and the native
// blocks.
#include "script/drema/drema_handles.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace script::drema {
namespace {

// Gives native addresses 32-bit values that scripts can hold, and tells which kind of memory an
// address lies in. Registering puts a pair in both maps and both caches; a look-up tries a cache
// and falls back to a map, so whatever removes a pair must also clear the caches. Native blocks
// and range sets are ordered by start address, so the entry just before upper_bound is the one
// that can hold an address. This state is shared by the whole process; a context's ranges stay
// until RangeSetErase.
struct Target {
  uint64_t address;
  uint32_t kind;
};

// Both maps sit behind small direct-mapped caches (drema_handles.h): the
// machine resolves a handle for nearly every memory operand and registers one
// for every pushed address. A release or a replaced handle clears the caches.
struct Registry {
  std::map<uint32_t, Target> forward;
  std::map<uint64_t, uint32_t> reverse;
  uint32_t counter = 2;
  // Zeroed entries read as empty because both cache tests reject handle 0.
  void ClearCaches() {
    std::fill(std::begin(gHandleByHandle), std::end(gHandleByHandle), HandlePair{});
    std::fill(std::begin(gHandleByAddress), std::end(gHandleByAddress), HandlePair{});
  }
  void Remember(uint32_t h, uint64_t a) {
    gHandleByHandle[HandleCacheSlot(h)] = HandlePair{a, h};
    gHandleByAddress[AddressCacheSlot(a)] = HandlePair{a, h};
  }
};

Registry& Handles() {
  static Registry r;
  return r;
}

std::map<uint64_t, uint64_t>& NativeBlocks() {  // start -> size
  static std::map<uint64_t, uint64_t> blocks;
  return blocks;
}

using Ranges = std::map<uint64_t, uint64_t>;  // start -> end, disjoint
std::map<const DremaContext*, Ranges>& RangeSets() {
  static std::map<const DremaContext*, Ranges> sets;
  return sets;
}

}  // namespace

HandlePair gHandleByHandle[kHandleCacheSize];
HandlePair gHandleByAddress[kHandleCacheSize];

void ResetHandles() {
  Handles().forward.clear();
  Handles().reverse.clear();
  Handles().counter = 2;
  Handles().ClearCaches();
}

size_t HandleCount() { return Handles().forward.size(); }

void AddNativeBlock(const void* address, size_t size) {
  if (address && size) NativeBlocks()[reinterpret_cast<uint64_t>(address)] = size;
}
void RemoveNativeBlock(const void* address) { NativeBlocks().erase(reinterpret_cast<uint64_t>(address)); }
void ClearNativeBlocks() { NativeBlocks().clear(); }

// Comparing size with end - address cannot overflow, as address + size could. With a block of
// 0x100 bytes at 0x1000, address 0x10F0 and size 0x10 give 0x1100, while size 0x11 gives 0.
uint64_t NativeBlockEnd(uint64_t address, uint64_t size) {
  auto& blocks = NativeBlocks();
  auto it = blocks.upper_bound(address);
  if (it == blocks.begin()) return 0;
  --it;
  const uint64_t end = it->first + it->second;
  if (address >= end || size > end - address) return 0;
  return end;
}

// Keeps the set disjoint by absorbing each range that overlaps or touches the new one: adding 20
// to 30 to {10-20, 30-40} leaves 10-40. Empty or wrapping input is ignored.
void RangeSetAdd(const DremaContext* context, uint64_t address, uint64_t size) {
  if (!size || address + size < address) return;
  Ranges& set = RangeSets()[context];
  uint64_t start = address, end = address + size;
  auto it = set.upper_bound(start);
  if (it != set.begin() && std::prev(it)->second >= start) --it;
  while (it != set.end() && it->first <= end) {
    start = std::min(start, it->first);
    end = std::max(end, it->second);
    it = set.erase(it);
  }
  set[start] = end;
}

void RangeSetRemove(const DremaContext* context, uint64_t address, uint64_t size) {
  auto found = RangeSets().find(context);
  if (found == RangeSets().end() || !size || address + size < address) return;
  Ranges& set = found->second;
  const uint64_t start = address, end = address + size;
  // Removing 20 to 30 from 10-40 leaves 10-20 and 30-40; the pieces go in after the walk, so the
  // loop never meets them.
  std::vector<std::pair<uint64_t, uint64_t>> keep;
  for (auto it = set.begin(); it != set.end();) {
    if (it->second <= start || it->first >= end) {
      ++it;
      continue;
    }
    if (it->first < start) keep.emplace_back(it->first, start);
    if (it->second > end) keep.emplace_back(end, it->second);
    it = set.erase(it);
  }
  for (auto& k : keep) set[k.first] = k.second;
}

void RangeSetTransfer(const DremaContext* context, uint64_t from, uint64_t to, uint64_t size) {
  auto found = RangeSets().find(context);
  if (found == RangeSets().end() || !size) return;
  // Marks are kept as offsets and gathered before the destination is cleared, so overlapping areas
  // still copy correctly. From 100 to 200 with size 50, a range 90-120 becomes 200-220.
  std::vector<std::pair<uint64_t, uint64_t>> marks;
  for (auto& r : found->second) {
    const uint64_t s = std::max(r.first, from), e = std::min(r.second, from + size);
    if (s < e) marks.emplace_back(s - from, e - s);
  }
  RangeSetRemove(context, to, size);
  for (auto& m : marks) RangeSetAdd(context, to + m.first, m.second);
}

// Sets are keyed by the context's address, so without this a new context at the same address would
// inherit the old ranges.
void RangeSetErase(const DremaContext* context) { RangeSets().erase(context); }

}  // namespace script::drema

using namespace script::drema;

namespace {
// The registered address of a handle, or 0.
uint64_t Lookup(uint32_t value) {
  Registry& r = Handles();
  const HandlePair& cached = gHandleByHandle[HandleCacheSlot(value)];
  if (cached.handle == value && value != 0) return cached.address;
  auto it = r.forward.find(value);
  if (it == r.forward.end()) return 0;
  r.Remember(value, it->second.address);
  return it->second.address;
}
}  // namespace

namespace script::drema {
// 0xFFFFFFFF carries all the handle bits but is refused here, as in DremaIsHandle.
uint64_t HandleTarget(uint32_t value) { return value == 0xFFFFFFFFu ? 0 : Lookup(value); }
}  // namespace script::drema

bool DremaIsHandle(uint32_t value) {
  if ((value & kHandleBits) != kHandleBits || value == 0xFFFFFFFFu) return false;
  return Lookup(value) != 0;
}

// Null stays null; any other value without a registered address gives kHandleNotFound, not 0, so
// callers must test for that too.
uint64_t DremaGetHandlePtr(uint32_t value) {
  if (value == 0) return 0;
  const uint64_t address = (value & kHandleBits) == kHandleBits ? Lookup(value) : 0;
  return address ? address : kHandleNotFound;
}

// An address already registered keeps its first handle and kind; the new kind is ignored.
uint32_t DremaRegisterHandle(uint64_t address, uint32_t kind) {
  if (address == 0) return 0;
  Registry& r = Handles();
  const HandlePair& cached = gHandleByAddress[AddressCacheSlot(address)];
  if (cached.address == address && cached.handle != 0) return cached.handle;
  auto known = r.reverse.find(address);
  if (known != r.reverse.end()) {
    r.Remember(known->second, address);
    return known->second;
  }
  while (r.counter & kHandleBits) ++r.counter;
  // The counter skips values that overlap the handle bits, so the OR loses nothing: 2 gives
  // 0x80808083, 3 is skipped, 4 gives 0x80808085.
  const uint32_t handle = r.counter | kHandleBits;
  auto old = r.forward.find(handle);
  // A handle comes round again only after the counter wraps; its old address must then lose its
  // reverse entry and cached pair, or it would still yield a handle that now means another
  // address.
  if (old != r.forward.end()) {
    r.reverse.erase(old->second.address);
    r.ClearCaches();
  }
  r.forward[handle] = Target{address, kind};
  r.reverse[address] = handle;
  r.Remember(handle, address);
  ++r.counter;
  return handle;
}

uint32_t DremaRegisterPtr(uint64_t address) { return DremaRegisterHandle(address, 0); }

// Covers start up to but not including end. The counter is not wound back, so a stale handle does
// not at once name something new.
void DremaReleaseHandles(uint64_t start, uint64_t end) {
  Registry& r = Handles();
  auto it = r.reverse.lower_bound(start);
  if (it != r.reverse.end() && it->first < end) r.ClearCaches();
  while (it != r.reverse.end() && it->first < end) {
    r.forward.erase(it->second);
    it = r.reverse.erase(it);
  }
}

bool DremaIsScriptAddress(const DremaContext* context, uint64_t address) {
  if (!context || reinterpret_cast<uintptr_t>(context) == ~uintptr_t(0)) return false;
  if (address >= reinterpret_cast<uint64_t>(context->dataStart) &&
      address < reinterpret_cast<uint64_t>(context->dataEnd))
    return true;
  return DremaIsLoadedImageAddress(address);
}

bool DremaIsStackAddress(const DremaContext* context, uint64_t address) {
  if (!context || reinterpret_cast<uintptr_t>(context) == ~uintptr_t(0)) return false;
  const uint64_t top = reinterpret_cast<uint64_t>(context->stackTop);
  return address < top && address >= top - context->stackSize;
}

// The whole span must lie in one range, which suffices because RangeSetAdd joins touching ranges.
bool DremaInRangeSet(const DremaContext* context, uint64_t address, uint64_t size) {
  auto found = RangeSets().find(context);
  if (found == RangeSets().end() || address + size < address) return false;
  auto it = found->second.upper_bound(address);
  if (it == found->second.begin()) return false;
  --it;
  return address >= it->first && address + size <= it->second;
}
