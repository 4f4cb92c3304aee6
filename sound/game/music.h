// The music player: two sound slots that cross-fade, and two music indices
// (0 the field, 1 a music that temporarily replaces it, such as battle
// music), each pointing at the slot it plays or at none. A new piece stops
// the old one with a fade and takes the free slot, so the two overlap while
// the old one dies away.
//
// Certain special pieces never overlap each other nor the movies that share
// their gate: a special piece waits for the gate before it starts, and
// stopping one starts "RecordingUnlockerThread", which opens the gate once
// the fade-out is over. The gate and the list of special pieces belong to
// the game state; its hooks are installed at start-up, and without them no
// piece is special.
//
// Volumes in percent, fades in milliseconds. Work thread only (the unlocker
// thread touches nothing but the gate).
#pragma once
#include <cstddef>
#include <cstdint>

namespace KW {
class CStreamEx;
}

namespace sound::game {

struct MusicGateHooks {
  bool (*isSpecialMusic)(const char* label) = nullptr;
  // Blocks while the gate is closed, then closes it.
  void (*wait)() = nullptr;
  // Opens the gate and wakes one waiter.
  void (*open)() = nullptr;
};
void SetMusicGateHooks(const MusicGateHooks& hooks);

}  // namespace sound::game

void MusicInit();
// Stops both slots at once and waits for the unlocker thread (shutdown).
void MusicTerm();
// The old piece stops with fade 100 (0 during an event skip); the new one
// fades in over fadeIn. True when it started.
bool PlayMusic(const char* label, int32_t fadeIn, float volume);
// As PlayMusic, but the old piece stops with this fade and the new one fades
// in over it.
bool PlayMusicFade(const char* label, int32_t fade, float volume);
void StopMusic(int32_t fade);
void StopAllMusic(int32_t fade);
void PauseMusic();
void ResumeMusic();
bool SetMusicVolume(float volume, int32_t fade);
float GetMusicVolume();
bool IsMusicPlaying();
bool IsMusicPaused();
// Exact comparison (case counts).
bool IsMusicLabel(const char* label);
// Copies the current music's label ("" without music).
void GetMusicLabel(char* out, size_t capacity);
// Hands over between the field index (0) and the battle index (1). With
// carry the playing music moves to the new index; without it, leaving index
// 1 stops its music and resumes a paused field music, and leaving index 0
// pauses the field music.
void SelectMusicSlot(int32_t index, bool carry);
KW::CStreamEx* FindFreeMusicObject();
// Once per frame: a music index whose slot has gone idle points at none,
// then both slots are updated.
void UpdateMusic();
int32_t GetMusicIndex();

namespace sound::game {
// The unlocker thread's record: its name and stack size, and whether one
// has been started and not yet waited for (tests).
const char* MusicUnlockerName();
uint32_t MusicUnlockerStackSize();
// Waits for the unlocker thread, if one runs.
void WaitMusicUnlocker();
}  // namespace sound::game
