// The sound check (KW_SOUND_CHECK=NAME): plays a file, a bank's 3D sound,
// the demo stream pack or, with "SE:LABEL", a sound-effect label through
// the main SE pool, or runs a CScript image ("NAME.so") whose sound
// commands go through the command table, so the game's sound can be tried
// by hand and in the end-to-end runs.
#pragma once
#include <cstdint>
#include <vector>

namespace sound::game {

// The runner of a script check, installed at start-up by the program (the
// script engines sit above game sound); without it a script check is
// refused.
struct SoundCheckScriptHooks {
  bool (*start)(std::vector<uint8_t> image) = nullptr;
  bool (*step)() = nullptr;  // one tick; false once the script has ended
  void (*stop)() = nullptr;
};
void SetSoundCheckScriptHooks(const SoundCheckScriptHooks& hooks);

}  // namespace sound::game

// Once per frame from the sound task with the real milliseconds since the
// last one: starts the check asked for once the library runs, then moves it.
void StepSoundCheck(uint32_t ms);
void StopSoundCheck();
