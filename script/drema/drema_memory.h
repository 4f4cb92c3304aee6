// The memory a DREMA script may touch: its own stack memory, the data area
// of its image or of any loaded program (with the extra bytes that belong to
// it), either side of a struct mapping and the native blocks owners opened.
// Everything else is refused by the machine with error 17.
#pragma once
#include <cstdint>

#include "script/drema/drema_context.h"

namespace script::drema {
// The end of the known block that holds `address`, or 0.
uint64_t KnownBlockEnd(const DremaContext* context, uint64_t address);
// [address, address + size) lies inside one known block; the context's own
// stack and data area are tested here, inline, before the other blocks.
inline bool IsKnown(const DremaContext* c, uint64_t a, uint64_t size) {
  if (a == 0) return false;
  uint64_t end = 0;
  if (c) {
    const uint64_t stack = reinterpret_cast<uint64_t>(c->stackMemory),
                   stackEnd = reinterpret_cast<uint64_t>(c->stackEnd);
    const uint64_t data = reinterpret_cast<uint64_t>(c->dataStart), limit = reinterpret_cast<uint64_t>(c->dataLimit);
    if (a >= stack && a < stackEnd)
      end = stackEnd;
    else if (a >= data && a < limit)
      end = limit;
  }
  if (end == 0) end = KnownBlockEnd(c, a);
  return end != 0 && size <= end - a;
}
// Provided by the runtime and the struct maps.
uint64_t LoadedDataEnd(uint64_t address);
uint64_t StructBlockEnd(uint64_t address);
}  // namespace script::drema
