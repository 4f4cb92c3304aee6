// The character waits that DREMA scripts suspend on, by person id: turning
// (kind 9), motion playing (kind 15) and a pending motion state (kind 35).
// Turning and motion wait on the character objects of that person (0: any);
// the motion state has no owner yet and ends at once.
#pragma once
#include <cstdint>

bool WaitCharaTurning(uint64_t* kind, uint64_t* param);
bool WaitCharaMotion(uint64_t* kind, uint64_t* param);
bool WaitCharaMotionState(uint64_t* kind, uint64_t* param);
