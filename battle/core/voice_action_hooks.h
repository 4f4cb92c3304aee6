// What the battle flow and the victory sequence ask of the unit voice
// actions, which live with the units above the framework: the phase's
// entry picked and selected at the phase's moments, the victory entry's
// voice banks and placement codes, the subtitles of its lines. A missing
// hook does nothing: no entry is ever picked.
#pragma once
#include <cstdint>
#include <functional>

namespace BTL {

struct BtlVoiceActionHooks {
  using Subtitle = std::function<void(const char* name, int32_t chara, const char* label)>;
  // Full reset and the phase's set bound (1 "START", 2 "MIDDLE", 3 "END").
  void (*setPhase)(int32_t phase) = nullptr;
  int32_t (*getPhase)() = nullptr;
  // An entry id chosen by its conditions (0: none), and how many were
  // offered.
  int32_t (*pick)() = nullptr;
  int32_t (*candidateCount)() = nullptr;
  void (*select)(int32_t id) = nullptr;
  // An entry is selected and runs.
  bool (*isReady)() = nullptr;
  void (*reset)() = nullptr;
  // The victory entry: its voice banks requested and loaded, the
  // placement code of a character (1-9).
  void (*prepareBanks)(int32_t id) = nullptr;
  bool (*areBanksReady)() = nullptr;
  int32_t (*placement)(int32_t id, int32_t chara) = nullptr;
  void (*setSubtitleCallback)(Subtitle callback) = nullptr;
};
void SetBtlVoiceActionHooks(const BtlVoiceActionHooks& hooks);
const BtlVoiceActionHooks& GetBtlVoiceActionHooks();

// The flow's uses: a reset; the phase set (unless already there when
// `keep`), an entry picked and selected when one is found.
void ResetVoiceActions();
void StartVoiceActionPhase(int32_t phase, bool keep);
bool IsVoiceActionRunning();

}  // namespace BTL
