/*
 * Carries the game's sound from start-up to shutdown on top of the sound library. InitGameSound
 * reads the data files, starts the library when all three are there, creates the sound task and
 * prepares the music, voice and effect parts. The task then runs a fixed table of steps each
 * frame, from the pause rules to the player's settings. Small state structs remember what was last
 * sent, so that pause, output mode and bus volumes reach the library only on a change. Settings,
 * language and movie volume come through optional service callbacks, which are tested for null
 * before use. Shutdown kills the task first and ends the library last.
 */
#include "sound/game/game_sound.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "sound/game/footsteps.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/music.h"
#include "sound/game/music_selection.h"
#include "sound/game/se_bank.h"
#include "sound/game/se_bank_holder.h"
#include "sound/game/se_heap.h"
#include "sound/game/sound_check.h"
#include "sound/game/sound_listener.h"
#include "sound/game/script_se.h"
#include "sound/game/sound_services.h"
#include "sound/game/stream_channel.h"
#include "sound/game/voice_channel.h"
#include "sound/game/voice_pack.h"
#include "sound/library/buses.h"
#include "sound/library/sound_3d.h"
#include "sound/library/sound_library.h"

namespace {

constexpr int kSettings = 6;
// Bus of each volume setting, in the order the services give them.
constexpr int32_t kSettingBus[kSettings] = {1, 2, 3, 4, 6, 5};

// The game's copy of what the library was told. outputMode holds the library's mode (0, 1 or 4),
// not the setting passed to SetSoundOutputMode.
struct SoundState {
  uint32_t frameCounter = 0;
  bool paused = false;
  int32_t outputMode = 4;
  int32_t frameRate = 60;
  int32_t frameStep = 0;
} gState;

// The settings as last seen, not the bus volumes made from them. They start at 100, so a player
// setting of 100 causes no library call until it changes.
struct SettingsState {
  float volumes[kSettings] = {100, 100, 100, 100, 100, 100};
  float movie = 100.0f;
} gSettings;

// Frames left of the event-skip fade, from 20 down to 0; gSkipFlag is the flag's value in the last
// frame, used to notice a change.
int32_t gSkipCounter = 0;
bool gSkipFlag = false;
float gMasterPercent = 0.0f;
TaskHandle gTask = 0;
HWND gWindow = nullptr;
std::atomic<int> gAttachCount{0};
std::atomic<HWND> gOutputWindow{nullptr};

// The three sound data files, kept for the whole run.
struct DataFile {
  const char* name;
  void* data = nullptr;
  uint32_t size = 0;
};
DataFile gSetupFile{"snd/CONFIG.BIN"};
DataFile g3DFile{"snd/CONFIG_3D.BIN"};
DataFile gStreamFile{"snd/STRCONFIG.STP"};

// A file already in memory is not read again, so a second start-up reuses the block. After a
// failure data stays null and the next call tries again.
bool Load(DataFile* f) {
  if (f->data) return true;
  base::Result<void*> r = LoadFileWithReason(f->name, &f->size, false, false);
  if (r.ok()) {
    f->data = *r;
    return true;
  }
  if (r.error().what == kLoadFileMissing)
    std::fprintf(stderr, "sound: %s missing; sound is off\n", f->name);
  else
    std::fprintf(stderr, "sound: %s; sound is off\n", r.error().ToString().c_str());
  return false;
}

// Each file is read only if the one before it loaded, and without all three the library is not
// started. The rest of the start-up goes on regardless.
void InitSoundData() {
  const bool setup = Load(&gSetupFile);
  const bool config3d = setup && Load(&g3DFile);
  const bool streams = config3d && Load(&gStreamFile);
  if (streams) {
    SoundInit(gSetupFile.data, gSetupFile.size, g3DFile.data, g3DFile.size, 60);
    // SoundInit returns nothing, so the library itself is asked whether it accepted the set-up
    // before streams are built on it.
    if (woSoundIsInitialised()) {
      InitStreamSystem(60);
      LoadStreamPackTable(gStreamFile.data, gStreamFile.size);
      SetStreamRoot("sim:/stream/");
    }
  }
  gSkipCounter = 0;
  gSkipFlag = false;
}

// The sound check is stepped here and not in the step table, so a direct call of
// SoundSystemWorkTask leaves it alone. The delta is rounded to whole milliseconds: 0.0167 gives
// 16.7 + 0.5, cut to 17.
void RunSoundTask(TaskHandle self) {
  SoundSystemWorkTask(self);
  StepSoundCheck(uint32_t(TaskGetDeltaTime(&self) * 1000.0f + 0.5f));
}

void UpdateEventAndVoices() {
  UpdateEventSe();
  UpdateVoiceChannels();
}

// The order matters: pause, master volume and listener are set before SoundFrameUpdate advances
// the library, so they count in the same frame. Settings come last and are heard from the next
// update on.
const sound::game::SoundTaskStep kTaskSteps[] = {
    {"UpdateSoundPause", UpdateSoundPause},
    {"UpdateSoundListener", UpdateSoundListener},
    {"SoundFrameUpdate", SoundFrameUpdate},
    {"ReapStreamChannels", ReapStreamChannels},
    {"UpdateMusic", UpdateMusic},
    {"UpdateEventSe, UpdateVoiceChannels", UpdateEventAndVoices},
    {"UpdateSeBankLoading", UpdateSeBankLoading},
    {"UpdateScriptSe", UpdateScriptSe},
    {"ApplySoundSettings", ApplySoundSettings},
};

// Lambdas without captures wrap the calls that need arguments, since a step is a plain function
// pointer. The three bank holders let go before UnloadAllSeBanks runs.
const sound::game::SoundTaskStep kTitleSteps[] = {
    {"StopAllMusic", [] { StopAllMusic(100); }},
    {"ResetMusicSelection", ResetMusicSelection},
    {"SeBankHolderUnload",
     [] {
       for (int32_t h = 0; h < 3; ++h) SeBankHolderUnload(h);
     }},
    {"UnloadAllSeBanks", UnloadAllSeBanks},
    {"StopAllVoices", StopAllVoices},
    {"StopAllSe", [] { StopAllSe(150); }},
    {"ClearAllReverbs", ClearAllReverbs},
};

}  // namespace

// ---- library lifetime ----

void SoundInit(const void* setup, size_t setupSize, const void* config3d, size_t config3dSize, int32_t frameRate) {
  // With a null set-up block the library is not started again; the call then just applies the
  // frame rate, output mode, listener and reverbs anew.
  if (setup) {
    void* window = gWindow;
    const uint32_t r = woSoundInit(setup, setupSize, &window);
    if (r == 0) {
      std::fprintf(stderr, "sound: library started\n");
    } else {
      std::fprintf(stderr, "sound: snd/CONFIG.BIN refused (0x%08x); sound is off\n", unsigned(r));
      // A refused start is cleaned up, except when the library was already set up: ending it then
      // would stop the instance that is running.
      if (r != kWoSoundAlreadySetUp) woSoundTerm();
    }
    woSoundSetMasterVolume(0.0f);
    gMasterPercent = 0.0f;
  }
  if (config3d) {
    const uint32_t r = woSound3DInit(config3d, config3dSize);
    if (r == 0)
      std::fprintf(stderr, "sound: 3D configuration loaded\n");
    else
      std::fprintf(stderr, "sound: snd/CONFIG_3D.BIN refused (0x%08x); 3D defaults\n", unsigned(r));
  }
  gState.frameRate = frameRate;
  // Sent directly, because SetSoundOutputMode would see its remembered mode unchanged and skip the
  // call.
  woSoundSetOutputMode(gState.outputMode);
  GetSeLabelDictionary();
  GetVoiceLabelDictionary();
  const float zero[3] = {}, front[3] = {0.0f, 0.0f, 1.0f}, top[3] = {0.0f, 1.0f, 0.0f};
  SetListenerResetMic(zero, zero, front, top);
  InitReverbs();
  gState.frameCounter = 0;
}

uint32_t SoundTerm() {
  woSound3DTerm();
  const uint32_t r = woSoundTerm();
  if (r == 0) std::fprintf(stderr, "sound: library stopped\n");
  return r;
}

void SoundStartOutput(HWND window) {
  // The window is stored before the count goes up, so a reader that sees the new count also finds
  // this window or a later one.
  gOutputWindow.store(window);
  gAttachCount.fetch_add(1);
  void* handle = window;
  woSoundStartOutput(&handle);
}

void SoundResumeOutput() { woSoundResumeOutput(); }
void SoundSuspendOutput() { woSoundSuspendOutput(); }

void LoadSoundConfig(const void* setup, size_t setupSize, const void* config3d, size_t config3dSize) {
  if (setup) woSoundLoadMixerSetup(setup, setupSize);
  if (config3d) woSound3DLoadConfig(config3d, config3dSize);
}

int32_t GetSoundFrameRate() { return 60; }
void SetSoundAllocFunc(void* (*alloc)(size_t bytes)) { woSoundSetAllocator(alloc); }
void SetSoundFreeFunc(void (*free)(void* block)) { woSoundSetFree(free); }

// ---- global states ----

void SetSoundMasterVolume(float percent) {
  gMasterPercent = percent;
  woSoundSetMasterVolume(percent / 100.0f);
}

void SetSoundOutputMode(int32_t setting) {
  const int32_t mode = setting == 0 ? 0 : setting == 1 ? 1 : 4;
  if (mode == gState.outputMode) return;
  gState.outputMode = mode;
  woSoundSetOutputMode(mode);
}

int32_t GetSoundOutputMode() { return gState.outputMode; }

// Acts only on a change, so the sound task may call it every frame. Returns the state now in
// force.
bool SetSoundPaused(bool paused) {
  if (paused == gState.paused) return gState.paused;
  if (paused)
    woSoundPauseAll();
  else
    woSoundResumeAll();
  gState.paused = paused;
  return paused;
}

bool IsSoundPaused() { return gState.paused; }

// At 60 frames a second the steps run 16, 17, 17 milliseconds, 50 for three frames, which keeps
// whole numbers in time with 16.67. The counter goes 0 or 3 to 1 (step 16), then to 2 and 3 (step
// 17 each). At 50 the step is 20; at other rates the last step stays.
void SoundFrameUpdate() {
  if (gState.frameRate == 60) {
    const uint32_t c = gState.frameCounter;
    gState.frameCounter = c + 1;
    if (c % 3 == 0) {
      gState.frameCounter = 1;
      gState.frameStep = 16;
    } else {
      gState.frameStep = 17;
    }
  } else if (gState.frameRate == 50) {
    gState.frameStep = 20;
  }
  woSoundUpdate(uint32_t(gState.frameStep));
}

int32_t GetSoundFrameStep() { return gState.frameStep; }

bool IsSoundGroupValid(int32_t group) { return group >= 1 && group <= 10; }

float GetSoundGroupVolume(int32_t group) {
  if (!IsSoundGroupValid(group)) return 0.0f;
  return woSoundDecibelToLinear(woSoundGetBusVolume(uint32_t(group))) * 100.0f;
}

// Percent becomes a linear factor and then decibels, which is what the buses take. Groups outside
// 1..10 are ignored.
void SetSoundGroupVolume(int32_t group, float percent) {
  if (!IsSoundGroupValid(group)) return;
  woSoundSetBusVolume(uint32_t(group), woSoundLinearToDecibel(percent / 100.0f));
}

// ---- game sound lifetime ----

void InitGameSound(HWND window) {
  // Must be set before InitSoundData, because SoundInit passes this window to the library.
  gWindow = window;
  InitSeHeap();
  InitSoundData();
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, RunSoundTask, 1, nullptr, "SoundSystemWorkTask");
  LoadVoicePack(0, 0, 2, false, nullptr, true);
  ChangeVoicePack(3, 1, 6, nullptr);
  ChangeVoicePack(1, 2, 3, nullptr);
  MusicInit();
  InitFootsteps();
  InitVoiceChannels();
  InitEventSe();
  ResetSoundListener();
  InitGameReverb();
  InitScriptSe();
  ResetMusicSelection();
  gSettings = SettingsState{};
  // 0.4 is what ApplySoundSettings computes for a movie setting of 100. It is sent here because
  // the remembered setting is reset to 100, so that value would not count as a change later.
  if (auto fn = sound::game::GetGameSoundServices().setMovieVolume) fn(0.4f);
  AddSystemFlagListener(SoundOnReturnToTitle);
}

void ResetGameSound() {
  LoadFixedSeBanks();
  SetSoundMasterVolume(100.0f);
}

void TermGameSound() {
  // The task goes first so that no step runs on parts already ended; the library goes last because
  // the calls before it still use it.
  TaskKill(&gTask);
  SoundResumeOutput();
  TermScriptSe();
  TermGameReverb();
  UnloadEventSeBank();
  StopAllVoices();
  UnloadFixedSeBanks();
  StopSoundCheck();
  MusicTerm();
  TermStreamSystem();
  SoundTerm();
}

// Language 0 is Japanese, and without a language service the answer is true.
bool IsJapaneseVoice() {
  auto fn = sound::game::GetGameSoundServices().getAudioLanguage;
  return (fn ? fn() : 0) == 0;
}

// A null label gives an empty string. The label is passed as an argument and not as the format, so
// a percent sign in it is copied as it is.
void CopySoundLabel(char* out, size_t capacity, const char* label) {
  if (out == nullptr || capacity == 0) return;
  std::snprintf(out, capacity, "%s", label ? label : "");
}

// ---- the sound task ----

void SoundSystemWorkTask(uint64_t) {
  for (const auto& step : kTaskSteps) step.run();
}

void UpdateSoundPause() {
  bool paused;
  // The first matching case decides alone. In battle flag 26 counts and the general pause flag
  // does not; a mini game obeys flag 31 or the general one; a ready sound theater is not paused.
  if (GetSystemFlag(kFlagBattle))
    paused = GetSystemFlag(26);
  else if (GetSystemFlag(kFlagMiniGame))
    paused = GetSystemFlag(31) || GetSystemFlag(kFlagPaused);
  else if (auto ready = sound::game::GetGameSoundServices().soundTheaterIsReady; ready && ready())
    paused = false;
  else
    paused = GetSystemFlag(kFlagPaused);
  SetSoundPaused(paused);
  SetStreamChannelsPaused(paused);

  // A change of the flag starts a fade of 20 frames. The counter drops in the same frame, so the
  // first value is 19 x 100 / 20 = 95 when fading out, or 100 - 95 = 5 when fading in. At 0 the
  // volume rests at its end value.
  const bool skip = GetSystemFlag(kFlagEventSkippable);
  if (skip != gSkipFlag) {
    gSkipCounter = 20;
    gSkipFlag = skip;
  }
  if (gSkipCounter != 0) --gSkipCounter;
  const float f = float(gSkipCounter) * 100.0f / 20.0f;
  float volume;
  if (skip)
    volume = gSkipCounter != 0 ? f : 0.0f;
  else
    volume = gSkipCounter != 0 ? 100.0f - f : 100.0f;
  // Set every frame, so a master volume set elsewhere lasts until the next run of this step. This
  // also raises the volume from the silence SoundInit leaves.
  SetSoundMasterVolume(volume);
}

void ApplySoundSettings() {
  const auto& services = sound::game::GetGameSoundServices();
  if (services.getSoundSetting) {
    for (int i = 0; i < kSettings; ++i) {
      const float v = services.getSoundSetting(i);
      if (v == gSettings.volumes[i]) continue;
      gSettings.volumes[i] = v;
      // Any setting above zero is lifted into the range from 25 to 100: 50 gives 50 + 12.5 = 62.5.
      // Zero is kept apart so that it really mutes.
      SetSoundGroupVolume(kSettingBus[i], v == 0.0f ? 0.0f : v + (100.0f - v) * 0.25f);
    }
  }
  if (services.getMovieSetting) {
    const float v = services.getMovieSetting();
    if (v != gSettings.movie) {
      gSettings.movie = v;
      if (services.setMovieVolume) services.setMovieVolume(v * 40.0f / 10000.0f);
    }
  }
  // The value 2 maps to library mode 4, so another mode set in between lasts until the end of the
  // next task frame.
  SetSoundOutputMode(2);
}

void SoundOnReturnToTitle() {
  for (const auto& step : kTitleSteps) step.run();
}

// ---- queries ----

int GetSoundOutputAttachCount() { return gAttachCount.load(); }
HWND GetSoundOutputWindow() { return gOutputWindow.load(); }
float GetSoundMasterVolumePercent() { return gMasterPercent; }
uint64_t GetSoundTask() { return gTask; }

namespace sound::game {

const SoundTaskStep* SoundTaskSteps(size_t* count) {
  *count = sizeof kTaskSteps / sizeof kTaskSteps[0];
  return kTaskSteps;
}

const SoundTaskStep* ReturnToTitleSteps(size_t* count) {
  *count = sizeof kTitleSteps / sizeof kTitleSteps[0];
  return kTitleSteps;
}

// Resets only the variables here. The library is not told, so its own pause and output mode stay
// as they were.
void ResetSoundStateForTest() {
  gState = SoundState{};
  gSettings = SettingsState{};
  gSkipCounter = 0;
  gSkipFlag = false;
}

namespace {
GameSoundServices gServices;
}  // namespace
void SetGameSoundServices(const GameSoundServices& services) { gServices = services; }
const GameSoundServices& GetGameSoundServices() { return gServices; }

}  // namespace sound::game
