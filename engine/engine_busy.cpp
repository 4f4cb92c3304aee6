// The engine-wide busy flag and the script wait on it.
#include "engine/engine_busy.h"

uint8_t gEngineBusy = 0;
bool WaitEngineBusy(uint64_t*, uint64_t*) { return gEngineBusy != 0; }
