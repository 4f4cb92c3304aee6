#include "sound/game/game_sound.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/sound_library.h"

namespace {
int32_t gMasterVolume = 100;
std::atomic<int> gAttachCount{0};
std::atomic<HWND> gOutputWindow{nullptr};
TaskHandle gSoundTask = 0;
double gPendingMs = 0;
// The set-up block and the sound-check sample stay alive while the library
// runs.
std::vector<uint8_t> gSetup;
std::vector<uint8_t> gCheckSound;
int32_t gCheckChannel = -1;

std::vector<uint8_t> ReadGameFile(const char* name) {
  uint32_t size = 0;
  void* data = LoadFile(name, &size, false, false);
  if (data == nullptr) return {};
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  MemFree(data);
  return bytes;
}

// The step's milliseconds, whole ones, with the rest carried to the next.
void SoundSystemTask(TaskHandle handle) {
  gPendingMs += double(TaskGetDeltaTime(&handle)) * 1000.0;
  if (gPendingMs < 1.0) return;
  uint32_t ms = static_cast<uint32_t>(gPendingMs);
  gPendingMs -= ms;
  woSoundUpdate(ms);
}

void OnReturnToTitle() { gMasterVolume = 100; }

// The sound check ("KW_SOUND_CHECK=NAME"): plays snd/NAME on a mixer
// channel, looping when the file loops: a "KRSF" image through the "IS14"
// decoder, anything else as a WAV file.
void StartSoundCheck() {
  const char* name = std::getenv("KW_SOUND_CHECK");
  if (name == nullptr || *name == '\0' || std::strchr(name, '/') || std::strchr(name, '\\')) return;
  gCheckSound = ReadGameFile(("snd/" + std::string(name)).c_str());
  if (gCheckSound.empty()) {
    std::fprintf(stderr, "sound: sound check: snd/%s not found\n", name);
    return;
  }
  gCheckChannel = woMixAllocChannel();
  if (gCheckChannel < 0) return;
  const bool krsf = gCheckSound.size() >= 4 && std::memcmp(gCheckSound.data(), "KRSF", 4) == 0;
  int32_t r = woMixSetSample(gCheckChannel, krsf ? ChunkId("IS14") : ChunkId("WAV "), gCheckSound.data(),
                             uint32_t(gCheckSound.size()), nullptr, 0);
  if (r != 0) {
    std::fprintf(stderr, "sound: sound check: snd/%s refused (0x%08x)\n", name, unsigned(r));
    woMixFreeChannel(gCheckChannel);
    gCheckChannel = -1;
    return;
  }
  woMixPlay(gCheckChannel);
}

}  // namespace

void SoundStartOutput(HWND window) {
  gOutputWindow.store(window);
  gAttachCount.fetch_add(1);
  void* handle = window;
  woSoundStartOutput(&handle);
  if (gCheckChannel < 0 && woSoundIsInitialised()) StartSoundCheck();
}

void SoundResumeOutput() { woSoundResumeOutput(); }

void ResetGameSound() { gMasterVolume = 100; }

void InitGameSound(HWND window) {
  TaskCreate(&gSoundTask, 1, SoundSystemTask, 1, nullptr, "TaskSoundSystem");
  gMasterVolume = 100;
  AddSystemFlagListener(OnReturnToTitle);
  // Without a usable set-up the game runs without sound.
  gSetup = ReadGameFile("snd/CONFIG.BIN");
  if (gSetup.empty()) {
    std::fprintf(stderr, "sound: snd/CONFIG.BIN missing; sound is off\n");
    return;
  }
  void* output = window;
  uint32_t r = woSoundInit(gSetup.data(), gSetup.size(), &output);
  if (r != 0) {
    std::fprintf(stderr, "sound: snd/CONFIG.BIN refused (0x%08x); sound is off\n", unsigned(r));
    woSoundTerm();
    return;
  }
  std::fprintf(stderr, "sound: library started\n");
  StartSoundCheck();
}

void TermGameSound() {
  TaskKill(&gSoundTask);
  if (woSoundTerm() == 0) std::fprintf(stderr, "sound: library stopped\n");
  gCheckChannel = -1;
  gCheckSound.clear();
  gSetup.clear();
}

int32_t GetMasterVolume() { return gMasterVolume; }
int GetSoundOutputAttachCount() { return gAttachCount.load(); }
HWND GetSoundOutputWindow() { return gOutputWindow.load(); }

void UpdateSoundListener() {}
