// Known-memory queries of the machine.
#include "script/drema/drema_memory.h"

#include "script/drema/drema_handles.h"

namespace script::drema {

// Finds the known block that holds an address and returns that block's end. The context's own
// stack and data area are tried first, then loaded data, struct blocks and native blocks; a null
// context skips the first two.
uint64_t KnownBlockEnd(const DremaContext* c, uint64_t a) {
  if (c) {
    const uint64_t stack = reinterpret_cast<uint64_t>(c->stackMemory),
                   stackEnd = reinterpret_cast<uint64_t>(c->stackEnd);
    if (a >= stack && a < stackEnd) return stackEnd;
    const uint64_t data = reinterpret_cast<uint64_t>(c->dataStart), limit = reinterpret_cast<uint64_t>(c->dataLimit);
    if (a >= data && a < limit) return limit;
  }
  if (uint64_t end = LoadedDataEnd(a)) return end;
  if (uint64_t end = StructBlockEnd(a)) return end;
  return NativeBlockEnd(a, 1);
}

}  // namespace script::drema
