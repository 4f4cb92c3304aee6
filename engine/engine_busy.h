// The engine-wide busy flag, and the script wait on it.
#pragma once
#include <cstdint>

// The engine-wide busy flag, and DREMA wait kind 21 on it (true while set).
extern uint8_t gEngineBusy;
bool WaitEngineBusy(uint64_t* kind, uint64_t* param);
