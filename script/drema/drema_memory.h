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
// [address, address + size) lies inside one known block.
bool IsKnown(const DremaContext* context, uint64_t address, uint64_t size);
// Provided by the runtime and the struct maps.
uint64_t LoadedDataEnd(uint64_t address);
uint64_t StructBlockEnd(uint64_t address);
}  // namespace script::drema
