// The field objects' waits that DREMA scripts suspend on, and the count of
// live effect objects that the struct maps ask at release.
#pragma once
#include <cstdint>

bool WaitSceneObjectLive(uint64_t* kind, uint64_t* param);      // kind 2
bool WaitObjectScriptRunning(uint64_t* kind, uint64_t* param);  // kind 3
bool WaitEffectGroupLive(uint64_t* kind, uint64_t* param);      // kind 10
// While a treasure box is opened or a search point searched.
bool WaitEncounterFlow(uint64_t* kind, uint64_t* param);  // kind 33
int LiveEffectObjectCount();
