// The field events' waits that DREMA scripts suspend on (the skit player
// answers kind 17 itself). Fades, the event task and the party model build
// come with the event issues; until then only a movie (system flag 4) holds a
// wait.
#pragma once
#include <cstdint>

bool WaitFade(uint64_t* kind, uint64_t* param);          // kind 11
bool WaitMovie(uint64_t* kind, uint64_t* param);         // kind 20
bool IsSetModelPCIdle(uint64_t* kind, uint64_t* param);  // kind 30 (poll only)
bool WaitEventTask(uint64_t* kind, uint64_t* param);     // kind 34
