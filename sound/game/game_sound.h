// Game sound as the engine core uses it: start-up of the sound library from
// "snd/CONFIG.BIN" and the window, its update from the sound task, shutdown,
// the reset of the game sound state, and handing the window to the library's
// output; start-up also loads "snd/CONFIG_3D.BIN" into the 3D system (the
// listener stays at the origin, facing +z, up +y). With KW_SOUND_CHECK=NAME
// set, start-up plays "snd/NAME": a WAV file or an "IS14" KRSF image on a
// mixer channel, or a bank image whose sound 1 plays in 3D, moving from the
// listener's left to its right over two seconds. Streams, ".SE3" banks and
// music come later.
#pragma once
#include <cstdint>

#include "platform/window/window.h"

// Hands the game window to the sound library's output again.
void SoundStartOutput(HWND window);
void SoundResumeOutput();
// Master volume back to 100.
void ResetGameSound();
// Registers the sound system task (queue 1, priority 1), sets the library up
// (a missing or refused set-up leaves it off and the game running) and
// registers a return-to-title listener; the output follows the given window.
void InitGameSound(HWND window);
void TermGameSound();

int32_t GetMasterVolume();
// Times the output was handed a window, and the last window (for tests).
int GetSoundOutputAttachCount();
HWND GetSoundOutputWindow();

// Places the 3D sound listener at the camera (the character update calls it
// every frame). 3D sound comes with the game-sound issue: nothing to place.
void UpdateSoundListener();
