// The field's wait conditions that scripts suspend on (the scenario contexts'
// requests and DREMA's waits read the same table). Each takes the wait kind
// and a pointer to its value and answers true while the wait goes on. The
// frame count-down, the field pack and map cache loads, the camera blends,
// the event's end and the event counters are real; characters and timers of
// the field come with their issues and end at once.
#pragma once
#include <cstdint>

// The four event counters the scenario task keeps (see the scenario layer).
extern int32_t ScenarioCounters[4];

bool ScenarioWaitFrames(uint64_t* kind, uint64_t* param);     // kind 1
bool WaitPartyPacksLoading(uint64_t* kind, uint64_t* param);  // kind 7
bool WaitCameraMove(uint64_t* kind, uint64_t* param);         // kind 8
bool WaitMapChange(uint64_t* kind, uint64_t* param);          // kind 12
bool WaitMapPartByName(uint64_t* kind, uint64_t* param);      // kind 14
bool WaitFieldTimerFrame(uint64_t* kind, uint64_t* param);    // kind 18
bool WaitFieldTimer(uint64_t* kind, uint64_t* param);         // kind 19
bool WaitScenarioCounter(uint64_t* kind, uint64_t* param);    // kinds 22-25
bool WaitFieldDataLoading(uint64_t* kind, uint64_t* param);   // kind 29
