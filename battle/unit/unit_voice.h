// The units' voices: a voice kind turned into a cue label of the unit's
// voice set, played on the unit's own sound entry with a priority, and the
// sound-effect banks units need, kept loaded while referenced. One instance
// serves every unit, keyed by unit id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/fsm/base.h"
#include "sound/game/unit_sound.h"

namespace BTL {

constexpr uint32_t kUnitVoiceEntries = 32;
constexpr size_t kVoiceBankName = 32;

// The voice number of a kind (0-64): the first with a full voice set, else
// the second; 0: none.
int32_t VoiceNumber(int32_t kind, bool fullSet);

// What the voices ask of the world. Missing: no unit, no stream, language
// 0, no file. The story value is the game data's.
struct UnitVoiceHooks {
  // The unit's voice set name and BS record (null when no unit).
  const char* (*voiceSetName)(int32_t unitId) = nullptr;
  const uint8_t* (*paramRecord)(int32_t unitId) = nullptr;
  // The length of a voice stream (0: none).
  uint32_t (*voiceLength)(const char* label) = nullptr;
  int32_t (*audioLanguage)() = nullptr;
  bool (*fileExists)(const char* path) = nullptr;
  // The bank requests (the sound library's by default).
  int32_t (*loadBank)(const char* path) = nullptr;
  bool (*isBankLoaded)(int32_t id) = nullptr;
  bool (*isBankFailed)(int32_t id) = nullptr;
  void (*unloadBank)(int32_t id) = nullptr;
};
void SetUnitVoiceHooks(const UnitVoiceHooks& hooks);
const UnitVoiceHooks& GetUnitVoiceHooks();

class CBtlUnitVoice : public CBase {
 public:
  CBtlUnitVoice() = default;
  ~CBtlUnitVoice() override;
  void Init();
  void Term();
  void Update();
  void UpdateBanks();

  bool BindEntry(uint32_t index, uint32_t key);
  uint32_t FindFreeEntry() const;
  uint32_t FindEntry(uint32_t key) const;

  // The cue label of a kind for the unit ("" when none).
  std::string BuildCueName(int32_t unitId, int32_t kind) const;
  bool PlayVoice(int32_t unitId, int32_t kind, int16_t priority, uint32_t flags);
  bool PlayLabel(int32_t unitId, const char* label, int16_t priority, uint32_t flags);
  void Stop(int32_t unitId);
  void StopAll();
  // The unit's line plays (its sound has started), and the sound table
  // reports the unit's track playing.
  bool IsVoicePlaying(int32_t unitId) const;
  bool IsTrackPlaying(int32_t unitId);
  // The priority of the line last started on the unit's entry: what the
  // face and the chatter read as the line's length class.
  int32_t GetPriority(int32_t unitId) const;
  void SetPriority(int32_t unitId, int32_t value);
  UnitSoundTable& Table() { return table_; }

  void AddBankRef(const char* name);
  void ReleaseBankRef(const char* name);
  bool AreBanksLoaded() const;
  struct Bank {
    char name[kVoiceBankName] = {};
    int32_t id = -1;
    int32_t refs = 0;
    bool loaded = false;
  };
  const std::vector<Bank>& Banks() const { return banks_; }

 private:
  void UnloadAllBanks();
  UnitSoundTable table_;
  std::vector<Bank> banks_;
  uint16_t priorities_[kUnitVoiceEntries] = {};
};

// A bank name as it may be used in a path: not empty, fitting 32 bytes,
// without separators or "..".
bool IsVoiceBankName(const char* name);

}  // namespace BTL
