#include "field/map/field_waits.h"

#include "engine/sysflag.h"

// The count is a signed 64-bit value: zero or less ends the wait.
bool ScenarioWaitFrames(uint64_t*, uint64_t* param) {
  int64_t count = int64_t(*param);
  if (GetSystemFlag(30) && count > 1) count = 1;
  if (count <= 0) {
    *param = uint64_t(count);
    return false;
  }
  *param = uint64_t(count - 1);
  return true;
}

bool WaitScenarioCounter(uint64_t* kind, uint64_t* param) {
  if (*kind < 22 || *kind > 25) return false;
  return int64_t(ScenarioCounters[*kind - 22]) < int64_t(*param);
}

bool WaitPersonMoving(uint64_t*, uint64_t*) { return false; }
bool WaitPartyPacksLoading(uint64_t*, uint64_t*) { return false; }
bool WaitCameraMove(uint64_t*, uint64_t*) { return false; }
bool WaitMapChange(uint64_t*, uint64_t*) { return false; }
bool WaitMapPartByName(uint64_t*, uint64_t*) { return false; }
bool WaitFieldTimerFrame(uint64_t*, uint64_t*) { return false; }
bool WaitFieldTimer(uint64_t*, uint64_t*) { return false; }
bool WaitFieldDataLoading(uint64_t*, uint64_t*) { return false; }
bool WaitEncounterFlow(uint64_t*, uint64_t*) { return false; }
