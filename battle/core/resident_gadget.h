// Gadgets of the resident battle data: the packed effect data that the
// battle's effect pack holds under a name, and packed effect data expanded
// into a block of the battle's effect heap.
#pragma once
#include <cstddef>

#include "base/bytes.h"

namespace BTL {

inline constexpr const char* kBtlEffectHeapTag = "BTL_EFFECT";

// The packed data of the member `name` of the registered character packs;
// empty when no pack has it.
base::ByteView GetResidentGadget(const char* name);

// Packed effect data expanded into a new block of the effect heap, which the
// caller gives back with BtlHeapFree; null (size untouched) when the data
// does not expand to 1 byte .. 4 GB - 1 or the heap has no room.
void* ExpandEffectData(base::ByteView packed, const char* label, size_t* size);

}  // namespace BTL
