// The unit voice actions: the short scenes of voice lines, motions, waits
// and sound effects that party members play during a battle. The VA table
// has one set of entries per phase ("START" when the fight begins,
// "MIDDLE" during it, "END" for the victory); the flow picks an entry at
// the phase's moments by the conditions of its header command, and the
// entry's commands then run a little each frame. Unit and hit code report
// events (item use, low TP, falls, heavy hits ...) that entries can wait
// for; each event stays visible until the next tick. One instance is a
// member of the unit root (GetUnitVoiceAction).
//
// Entries are outside input: a command of unknown code is skipped, and a
// jump or random branch with nowhere to go ends the entry.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/core/fsm/base.h"
#include "battle/core/tables/tables.h"

namespace BTL {

// The VA record and command fields this class reads.
namespace va {
constexpr uint32_t kEntryId = 8;
constexpr uint32_t kPlacement = 20;  // nine i32, characters 1-9
constexpr uint32_t kCommandCount = 56;
constexpr uint32_t kCommands = 60;
constexpr uint32_t kCommandSize = 152;
// Command fields.
constexpr uint32_t kGroup = 0, kPercent = 4, kProgressMin = 8, kProgressMax = 12, kGameFlag = 16;
constexpr uint32_t kPartyMask = 20, kFinisherMask = 24, kModelNames = 28, kArteType = 100;
constexpr uint32_t kSituation = 104, kEvent = 108, kBattleTime = 112, kResultPose = 116, kCode = 120;
constexpr uint32_t kLabel = 124, kValue = 132, kValue2 = 136, kFlags = 140, kEventChara = 144, kPartyData = 148;
// Flag bits.
constexpr int32_t kFlagOnce = 1, kFlagExclusive = 2, kFlagNoMystic = 4, kFlagNotListedGroups = 8, kFlagPartyOfOne = 16;
}  // namespace va

// The placement code of character c (1-9) in an entry; 0 outside.
int32_t VoiceActionPlacement(const uint8_t* entry, int32_t chara);

class CBtlUnitVoiceAction : public CBase {
 public:
  using SubtitleCallback = std::function<void(const char* name, int32_t chara, const char* label)>;
  static constexpr int32_t kMaxCandidates = 32;
  static constexpr int32_t kMaxUsed = 32;
  static constexpr int32_t kCharas = 10;  // indexed by character id 1-9

  CBtlUnitVoiceAction() { SetPhase(0); }
  ~CBtlUnitVoiceAction() override = default;

  // Full reset; phases 1-3 bind "START", "MIDDLE", "END".
  void SetPhase(int32_t phase);
  int32_t GetPhase() const { return phase_; }
  // Chooses an entry of the bound set: its id, 0 when none or when one is
  // already selected.
  int32_t Update();
  int32_t GetCandidateCount() const { return int32_t(candidates_.size()); }
  // Id 0 or an id without an entry clears the selection.
  void SelectEntry(int32_t id);
  // Clears the selection and the command state, the last branch value
  // among it (which outlives an entry's end).
  void Reset();
  bool IsReady() const { return entryId_ != 0 && entry_ && first_ && current_; }
  int32_t GetSelectedId() const { return entryId_; }
  const uint8_t* GetEntry(int32_t id) const;
  // The victory phase: a voice-bank reference for every line of the entry.
  void PrepareBanks(int32_t id);
  bool AreBanksReady() const;
  void SetSubtitleCallback(SubtitleCallback callback) { subtitles_ = std::move(callback); }
  // The per-frame step: the commands, then the notification timers.
  void Tick();
  void RunCommands();

  // Notifications (character c in 1-9; others are ignored).
  void NotifyItemUse(int32_t c);
  void NotifyLowTp(int32_t c, int32_t before, int32_t after);
  void NotifyPartyDown(int32_t c);
  void NotifyStateChange(int32_t c);
  void NotifyEnemyDefeated(int32_t c);
  void NotifyHit(int32_t c);
  void NotifyArteRepeat(int32_t c, int32_t arte);
  void Notify(int32_t c, int32_t before, int32_t after);

  // Whether the command's conditions hold now (the entry's result-voice
  // bit is read in the victory phase).
  bool TestConditions(const uint8_t* entry, const uint8_t* command);

 private:
  struct Events {
    int32_t itemCount = 0, itemChara = 0, itemWindow = 0, itemBlock = 0;
    uint8_t lowTp[kCharas] = {};
    int32_t lowTpBlock = 0;
    uint8_t partyDown = 0;
    int32_t partyDownBlock = 0;
    uint8_t stateChange[kCharas] = {};
    int32_t stateChangeBlock = 0;
    int32_t padFrames[kCharas] = {};
    uint8_t enemyDefeated[kCharas] = {};
    int32_t enemyDefeatedBlock = 0;
    uint8_t heavyHit[kCharas] = {};
    int32_t heavyHitBlock = 0;
    int32_t lastArte[kCharas] = {};
    int32_t repeatCount[kCharas] = {};
    int32_t repeatBlock = 0;
    uint8_t lowHp[kCharas] = {};
    int32_t lowHpBlock = 0;
  };
  // The selection and its wait cleared.
  void EndSelection();
  int32_t CommandCount(const uint8_t* entry) const;
  const uint8_t* Command(int32_t index) const;
  bool TestEvent(int32_t kind, int32_t c) const;
  bool IsUsed(const uint8_t* command) const;
  void MarkUsed(const uint8_t* command);
  // One handler's turn on the current command: the distance to advance,
  // or -1 to end the entry.
  int32_t Handle(int32_t code);
  int32_t Act(int32_t code, const uint8_t* command);
  int32_t Jump(const uint8_t* command);
  int32_t Branch();
  void TickEvents();

  CKz5BtlFileVA view_;
  std::vector<int32_t> candidates_;
  std::vector<const uint8_t*> used_;
  int32_t phase_ = 0;
  int32_t entryId_ = 0;
  const uint8_t* entry_ = nullptr;
  const uint8_t* first_ = nullptr;
  const uint8_t* current_ = nullptr;
  int32_t index_ = 0;  // of the current command
  uint8_t waiting_ = 0;
  int32_t waitCounter_ = 0;
  int32_t lastBranch_ = 0;
  Events ev_;
  SubtitleCallback subtitles_;
};

// The unit root's voice actions; null without a root.
CBtlUnitVoiceAction* GetUnitVoiceAction();

}  // namespace BTL
