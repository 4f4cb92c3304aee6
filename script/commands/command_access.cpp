// Arguments, handles and script memory of the general commands.
#include "script/commands/command_access.h"

#include "script/cscript/cscript.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_memory.h"
#include "script/drema/drema_runtime.h"

namespace script::commands {
namespace {

void ReportBad(const ScriptCall* c, uint64_t address) {
  if (c->script != nullptr)
    script::cscript::Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(address));
}

}  // namespace

// All callers share the 16 slots, so the 17th copy overwrites the first. The whole ring is
// registered with the calling interpreter, because its later reads of the text are refused outside
// known memory.
uint64_t TextCopy(ScriptCall* c, std::string_view text) {
  static char ring[16][256];
  static int next = 0;
  char* slot = ring[next];
  next = (next + 1) % 16;
  const size_t n = text.size() < 255 ? text.size() : 255;
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
  if (c->script != nullptr) c->script->RegisterBlock(ring, sizeof ring);
  if (c->drema != nullptr) script::drema::AddNativeBlock(ring, sizeof ring);
  return reinterpret_cast<uint64_t>(slot);
}

uint64_t TextResult(ScriptCall* c, std::string_view text) {
  const uint64_t address = TextCopy(c, text);
  return c->drema != nullptr ? DremaRegisterHandle(address, 0) : address;
}

const DremaContext* CallContext(const ScriptCall* c) { return c->drema != nullptr ? &c->drema->context : nullptr; }

// A lookup result of 0 means the low 32 bits are no registered handle, and the slot is then taken
// as a plain address.
uint64_t ResolveHandle(uint64_t slot) {
  const uint64_t target = script::drema::HandleAddress(uint32_t(slot));
  return target != 0 ? target : slot;
}

void ReadPointerArgs(const ScriptCall* c, uint64_t* out, int n) {
  for (int k = 0; k < n; ++k) out[k] = PointerArg(c, k);
}

uint64_t Room(const ScriptCall* c, uint64_t address) {
  if (address == 0) return 0;
  if (c->script != nullptr) {
    uint64_t room = 0;
    return c->script->Room(address, &room) != nullptr ? room : 0;
  }
  if (c->drema != nullptr) {
    const uint64_t end = script::drema::KnownBlockEnd(CallContext(c), address);
    // An end at or below the address means no known block holds it, and the test also keeps the
    // subtraction from wrapping.
    return end > address ? end - address : 0;
  }
  return UINT64_MAX - address;
}

// For a CScript this repeats the test that the inline Readable has just failed, and this second
// miss is what reports the address. A null address returns null without a report.
const uint8_t* ReadableElsewhere(const ScriptCall* c, uint64_t address, uint64_t len) {
  if (address == 0) return nullptr;
  const uint8_t* p = nullptr;
  if (c->script != nullptr)
    p = c->script->Access(address, len);
  else if (c->drema != nullptr)
    p = script::drema::IsKnown(CallContext(c), address, len) ? reinterpret_cast<const uint8_t*>(address) : nullptr;
  else
    p = reinterpret_cast<const uint8_t*>(address);
  if (p == nullptr) ReportBad(c, address);
  return p;
}

// Follows the same order as ReadableElsewhere, but a CScript is asked through Writable, so its own
// rules for stores apply.
uint8_t* WritableElsewhere(const ScriptCall* c, uint64_t address, uint64_t len) {
  if (address == 0) return nullptr;
  uint8_t* p = nullptr;
  if (c->script != nullptr)
    p = c->script->Writable(address, len);
  else if (c->drema != nullptr)
    p = script::drema::IsKnown(CallContext(c), address, len) ? reinterpret_cast<uint8_t*>(address) : nullptr;
  else
    p = reinterpret_cast<uint8_t*>(address);
  if (p == nullptr) ReportBad(c, address);
  return p;
}

const char* Text(const ScriptCall* c, uint64_t address, size_t* len, uint64_t limit) {
  *len = 0;
  if (address == 0) return nullptr;
  const char* p = reinterpret_cast<const char*>(address);
  // A native caller has no known blocks to bound the scan, so the text must end in a zero or be
  // readable up to the limit.
  if (c->script == nullptr && c->drema == nullptr) {
    *len = limit == UINT64_MAX ? std::strlen(p) : strnlen(p, size_t(limit));
    return p;
  }
  const uint64_t room = Room(c, address);
  // The scan stops at the end of known memory or at the limit, whichever comes first, so it never
  // reads beyond the block.
  const uint64_t scan = room < limit ? room : limit;
  const void* end = std::memchr(p, 0, size_t(scan));
  if (end != nullptr) {
    *len = size_t(static_cast<const char*>(end) - p);
    return p;
  }
  // With limit 4, room 10 and no zero in the first 4 bytes, the text counts with length 4 and is
  // not terminated there; callers must use *len. With room 3 it is refused.
  if (limit != UINT64_MAX && room >= limit) {
    *len = size_t(limit);
    return p;
  }
  ReportBad(c, address);
  return nullptr;
}

bool InDremaImage(const ScriptCall* c, uint64_t address) { return DremaIsScriptAddress(CallContext(c), address); }

bool InInstanceStack(const ScriptCall* c, uint64_t address) { return DremaIsStackAddress(CallContext(c), address); }

bool InRangeSet(const ScriptCall* c, uint64_t address, uint64_t len) {
  // The caller test comes first because CallContext gives null for a caller that is not a DREMA
  // instance.
  return c->drema != nullptr && DremaInRangeSet(CallContext(c), address, len);
}

}  // namespace script::commands
