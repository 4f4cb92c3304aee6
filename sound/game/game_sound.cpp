#include "sound/game/game_sound.h"

#include <atomic>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "sound/library/sound_library.h"

namespace {
int32_t gMasterVolume = 100;
std::atomic<int> gAttachCount{0};
std::atomic<plat::HWND> gOutputWindow{nullptr};
TaskHandle gSoundTask = 0;

void SoundSystemTask(TaskHandle) {}
void OnReturnToTitle() { gMasterVolume = 100; }
}  // namespace

void SoundStartOutput(plat::HWND window) {
  gOutputWindow.store(window);
  gAttachCount.fetch_add(1);
}

void SoundResumeOutput() { woSoundResumeOutput(); }

void ResetGameSound() { gMasterVolume = 100; }

void InitGameSound() {
  TaskCreate(&gSoundTask, 1, SoundSystemTask, 1, nullptr, "TaskSoundSystem");
  woSoundInit();
  gMasterVolume = 100;
  AddSystemFlagListener(OnReturnToTitle);
}

void TermGameSound() {
  TaskKill(&gSoundTask);
  woSoundTerm();
}

int32_t GetMasterVolume() { return gMasterVolume; }
int GetSoundOutputAttachCount() { return gAttachCount.load(); }
plat::HWND GetSoundOutputWindow() { return gOutputWindow.load(); }
