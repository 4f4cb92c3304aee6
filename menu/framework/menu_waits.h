// The menu framework's wait that DREMA scripts suspend on (kind 26): true
// while system flag 3 is set.
#pragma once
#include <cstdint>

bool WaitSystemFlag3(uint64_t* kind, uint64_t* param);
