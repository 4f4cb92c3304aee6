// The sound check (KW_SOUND_CHECK=NAME): plays a file, a bank's 3D sound,
// the demo stream pack or, with "SE:LABEL", a sound-effect label through
// the main SE pool, so the game's sound can be tried by hand and in the
// end-to-end runs.
#pragma once
#include <cstdint>

// Once per frame from the sound task with the real milliseconds since the
// last one: starts the check asked for once the library runs, then moves it.
void StepSoundCheck(uint32_t ms);
void StopSoundCheck();
