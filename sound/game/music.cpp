// The music player: two cross-fading slots, the field and battle indices,
// and the gate of the special pieces with its unlocker thread.
#include "sound/game/music.h"

#include <cstdio>
#include <cstring>

#include "engine/sysflag.h"
#include "engine/thread.h"
#include "sound/game/game_sound.h"
#include "sound/game/stream_ex.h"

namespace {

constexpr const char* kUnlockerName = "RecordingUnlockerThread";
constexpr uint32_t kUnlockerStack = 8192;
constexpr int kUnlockerPriority = 3;

struct MusicState {
  KW::CStreamEx objects[2];
  int32_t index = 0;
  KW::CStreamEx* music[2] = {nullptr, nullptr};
  ThreadRecord unlocker{};
  bool unlockerStarted = false;
};

MusicState& M() {
  static MusicState state;
  return state;
}

sound::game::MusicGateHooks gGate;

KW::CStreamEx* Current() { return M().music[M().index]; }

bool IsSpecial(const char* label) { return gGate.isSpecialMusic && label && gGate.isSpecialMusic(label); }

uint32_t UnlockerThreadMain(void* arg) {
  ThreadSleep(uint32_t(reinterpret_cast<uintptr_t>(arg)));
  if (gGate.open) gGate.open();
  return 0;
}

// Opens the gate once `fade` milliseconds have passed, on a thread of its
// own so that the work thread goes on meanwhile.
void StartUnlocker(int32_t fade) {
  MusicState& m = M();
  sound::game::WaitMusicUnlocker();
  // A negative fade stops the piece at once: the gate opens at once too.
  const uintptr_t sleep = fade > 0 ? uintptr_t(fade) : 0;
  ThreadCreate(&m.unlocker, UnlockerThreadMain, reinterpret_cast<void*>(sleep), kUnlockerPriority, kUnlockerStack,
               kUnlockerName);
  if (m.unlocker.handle != nullptr) {
    m.unlockerStarted = true;
  } else if (gGate.open) {
    gGate.open();  // no thread: the gate must not stay closed for good
  }
}

// The old piece stops with `fade` (0 during an event skip), then the label
// plays on the free slot.
bool PlayOn(const char* label, int32_t stopFade, int32_t fadeIn, float volume) {
  MusicState& m = M();
  if (Current()) StopMusic(GetSystemFlag(kFlagEventSkippable) ? 0 : stopFade);
  m.music[m.index] = FindFreeMusicObject();
  if (m.music[m.index] == nullptr) return false;
  if (IsSpecial(label) && gGate.wait) gGate.wait();
  if (!m.music[m.index]->Play(label, 0, volume, 0.0f, fadeIn)) return false;
  std::fprintf(stderr, "sound: music %s plays on index %d\n", label, int(m.index));
  return true;
}

}  // namespace

namespace sound::game {

void SetMusicGateHooks(const MusicGateHooks& hooks) { gGate = hooks; }
const char* MusicUnlockerName() { return M().unlocker.name; }
uint32_t MusicUnlockerStackSize() { return M().unlocker.stackSize; }

void WaitMusicUnlocker() {
  MusicState& m = M();
  if (!m.unlockerStarted) return;
  ThreadWait(&m.unlocker);
  m.unlockerStarted = false;
}

}  // namespace sound::game

void MusicInit() {
  MusicState& m = M();
  m.index = 0;
  for (auto& o : m.objects) o.Init();
  m.music[0] = m.music[1] = nullptr;
}

void MusicTerm() {
  MusicState& m = M();
  for (auto& o : m.objects) o.Init();
  m.index = 0;
  m.music[0] = m.music[1] = nullptr;
  sound::game::WaitMusicUnlocker();
}

bool PlayMusic(const char* label, int32_t fadeIn, float volume) { return PlayOn(label, 100, fadeIn, volume); }

bool PlayMusicFade(const char* label, int32_t fade, float volume) { return PlayOn(label, fade, fade, volume); }

void StopMusic(int32_t fade) {
  MusicState& m = M();
  KW::CStreamEx* current = Current();
  if (current == nullptr) return;
  const bool special = IsSpecial(current->GetLabel());
  current->Stop(fade);
  m.music[m.index] = nullptr;
  if (special) StartUnlocker(fade);
}

void StopAllMusic(int32_t fade) {
  MusicState& m = M();
  m.index = 0;
  bool special = false;
  for (auto& o : m.objects) {
    if (!o.IsActive()) continue;
    special = special || IsSpecial(o.GetLabel());
    o.Stop(fade);
  }
  m.music[0] = m.music[1] = nullptr;
  // A special piece stopped here releases the gate as StopMusic does, or
  // the next special piece would wait for it in vain.
  if (special) StartUnlocker(fade);
}

void PauseMusic() {
  KW::CStreamEx* current = Current();
  if (current && !current->IsPaused()) current->SetPause(true);
}

void ResumeMusic() {
  KW::CStreamEx* current = Current();
  if (current && current->IsPaused()) current->SetPause(false);
}

bool SetMusicVolume(float volume, int32_t fade) {
  KW::CStreamEx* current = Current();
  return current && current->SetVolume(volume, fade);
}

float GetMusicVolume() {
  KW::CStreamEx* current = Current();
  return current ? current->GetVolume() : 0.0f;
}

bool IsMusicPlaying() { return Current() != nullptr; }

bool IsMusicPaused() {
  KW::CStreamEx* current = Current();
  return current && current->IsPaused();
}

bool IsMusicLabel(const char* label) {
  KW::CStreamEx* current = Current();
  return current && label && std::strcmp(current->GetLabel(), label) == 0;
}

void GetMusicLabel(char* out, size_t capacity) {
  KW::CStreamEx* current = Current();
  CopySoundLabel(out, capacity, current ? current->GetLabel() : "");
}

void SelectMusicSlot(int32_t index, bool carry) {
  MusicState& m = M();
  if (index != 0 && index != 1) return;
  if (index == m.index) return;
  if (!carry) {
    if (m.index == 1) {
      if (m.music[1]) m.music[1]->Stop(0);
      if (m.music[index] && m.music[index]->IsPaused()) m.music[index]->SetPause(false);
      m.music[1] = nullptr;
    } else {
      if (m.music[0]) m.music[0]->SetPause(true);
    }
  } else {
    if (m.music[index]) m.music[index]->Stop(0);
    m.music[index] = m.music[m.index];
    m.music[m.index] = nullptr;
  }
  m.index = index;
}

KW::CStreamEx* FindFreeMusicObject() {
  for (auto& o : M().objects)
    if (!o.IsActive()) return &o;
  return nullptr;
}

void UpdateMusic() {
  MusicState& m = M();
  for (auto& music : m.music)
    if (music && !music->IsActive()) music = nullptr;
  for (auto& o : m.objects) o.Update();
}

int32_t GetMusicIndex() { return M().index; }
