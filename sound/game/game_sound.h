// Game sound as a whole: start-up of the sound library from "snd/CONFIG.BIN",
// "snd/CONFIG_3D.BIN" and "snd/STRCONFIG.STP", the per-frame
// "SoundSystemWorkTask" (queue 1, priority 1) with its 16/17/17 ms frame
// step, the global pause, the event-skip fade of the master volume, the bus
// volumes that follow the player's sound settings, the speaker output mode,
// the return to the title and shutdown.
//
// With KW_SOUND_CHECK=NAME set, start-up also runs a sound check (see
// sound_check.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/window/window.h"

struct WoSoundMixerSetup;

// ---- library lifetime ----
// Starts the library from the set-up block and the 3D block (either may be
// null) at the frame rate: silent (master volume 0) until the sound task
// raises it.
void SoundInit(const void* setup, size_t setupSize, const void* config3d, size_t config3dSize, int32_t frameRate);
uint32_t SoundTerm();
// Hands the game window to the library's output (after the first window
// message and after an audio device change).
void SoundStartOutput(HWND window);
void SoundResumeOutput();
void SoundSuspendOutput();
void LoadSoundConfig(const void* setup, size_t setupSize, const void* config3d, size_t config3dSize);
int32_t GetSoundFrameRate();
// Forward to the library's allocation callbacks (the game keeps the
// library's own).
void SetSoundAllocFunc(void* (*alloc)(size_t bytes));
void SetSoundFreeFunc(void (*free)(void* block));

// ---- global states ----
void SetSoundMasterVolume(float percent);
// 0 -> library mode 0, 1 -> 1, anything else -> 4; the library is called
// only when its mode changes.
void SetSoundOutputMode(int32_t setting);
bool SetSoundPaused(bool paused);
bool IsSoundPaused();
void SoundFrameUpdate();
// Milliseconds of the current frame (0 before the first update).
int32_t GetSoundFrameStep();
bool IsSoundGroupValid(int32_t group);
float GetSoundGroupVolume(int32_t group);
void SetSoundGroupVolume(int32_t group, float percent);
int32_t GetSoundOutputMode();

// ---- game sound lifetime ----
void InitGameSound(HWND window);
// Loads the four fixed SE banks and sets the master volume to 100.
void ResetGameSound();
void TermGameSound();
bool IsJapaneseVoice();
// Copies the label (callers' buffers hold at least 64 characters; the
// copy is cut to capacity - 1).
void CopySoundLabel(char* out, size_t capacity, const char* label);

// ---- the sound task's steps ----
void SoundSystemWorkTask(uint64_t self);
void UpdateSoundPause();
void ApplySoundSettings();
void SoundOnReturnToTitle();

// ---- queries for tests ----
// Times the output was handed a window, and the last window.
int GetSoundOutputAttachCount();
HWND GetSoundOutputWindow();
// The master volume last set, in percent.
float GetSoundMasterVolumePercent();
uint64_t GetSoundTask();

namespace sound::game {
// The task's steps in order, each named; tests check the order.
struct SoundTaskStep {
  const char* name;
  void (*run)();
};
const SoundTaskStep* SoundTaskSteps(size_t* count);
// Return-to-title steps in order.
const SoundTaskStep* ReturnToTitleSteps(size_t* count);
// Restores the settings and skip-fade state of a fresh start (tests).
void ResetSoundStateForTest();
}  // namespace sound::game
