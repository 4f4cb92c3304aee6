/*
 * The waits return true while the script must stay suspended; turning and motion pass on the
 * person id, taken as 0 for a null parameter.
 */
#include "gfx/model/chara_waits.h"

#include "gfx/model/chara_ops.h"

// The parameter is the person id (0: every character).
bool WaitCharaTurning(uint64_t*, uint64_t* param) {
  const int32_t person = param ? int32_t(*param) : 0;
  return IsCharaTurning(nullptr, &person);
}
bool WaitCharaMotion(uint64_t*, uint64_t* param) {
  const int32_t person = param ? int32_t(*param) : 0;
  return IsCharaMotionBusy(nullptr, &person);
}
bool WaitCharaMotionState(uint64_t*, uint64_t*) { return false; }
