// The sound library's output as the engine core uses it. The mixer and its
// audio output come with the sound-library issue; until then the library
// only keeps its set-up and suspension state.
#pragma once
#include <cstdint>

constexpr uint32_t kWoSoundNotSetUp = 0x80000029u;

// Sets the library up / tears it down.
void woSoundInit();
void woSoundTerm();
// Suspends audio output: kWoSoundNotSetUp before woSoundInit, else 0.
uint32_t woSoundSuspendOutput();
uint32_t woSoundResumeOutput();
bool woSoundIsOutputSuspended();
