// The handle of an NPC of the pool: slot in bits 0-15, serial in bits 16-47,
// list number above; 0 is none.
#pragma once
#include <cstdint>

using NpcHandle = uint64_t;
