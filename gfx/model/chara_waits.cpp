#include "gfx/model/chara_waits.h"

bool WaitCharaTurning(uint64_t*, uint64_t*) { return false; }
bool WaitCharaMotion(uint64_t*, uint64_t*) { return false; }
bool WaitCharaMotionState(uint64_t*, uint64_t*) { return false; }
