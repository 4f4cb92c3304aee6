#include "field/object/object_waits.h"

bool WaitSceneObjectLive(uint64_t*, uint64_t*) { return false; }
bool WaitObjectScriptRunning(uint64_t*, uint64_t*) { return false; }
bool WaitEffectGroupLive(uint64_t*, uint64_t*) { return false; }
int LiveEffectObjectCount() { return 0; }
