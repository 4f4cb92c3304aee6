// The field events' waits that DREMA scripts suspend on (the skit player
// answers kind 17 itself): kind 11 holds while the screen fade is in
// motion, kind 20 while a movie plays, kind 30 while party-model work is
// pending. The event task comes with its issue; until then it holds nothing.
#pragma once
#include <cstdint>

bool WaitFade(uint64_t* kind, uint64_t* param);        // kind 11
bool WaitMovie(uint64_t* kind, uint64_t* param);       // kind 20
bool WaitSetModelPC(uint64_t* kind, uint64_t* param);  // kind 30 (poll only)
bool WaitEventTask(uint64_t* kind, uint64_t* param);   // kind 34
