// The character waits that DREMA scripts suspend on, by person id: turning
// (kind 9), motion playing (kind 15) and a pending motion state (kind 35).
// Character objects come with the character issue; until then no character
// of any person exists and the waits end at once.
#pragma once
#include <cstdint>

bool WaitCharaTurning(uint64_t* kind, uint64_t* param);
bool WaitCharaMotion(uint64_t* kind, uint64_t* param);
bool WaitCharaMotionState(uint64_t* kind, uint64_t* param);
