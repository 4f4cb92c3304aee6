#include "field/map/field_waits.h"

#include "engine/sysflag.h"

int32_t ScenarioCounters[4] = {};

bool ScenarioWaitFrames(uint64_t*, uint64_t* param) {
  if (GetSystemFlag(30) && *param > 1) *param = 1;
  if (*param == 0) return false;
  --*param;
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
