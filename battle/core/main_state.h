// The record of battle-wide values: the clocks, the flow's battle state,
// item-use and escape limits, time stops, mystic-arte bookkeeping, the
// statistics gathered for the result and the records, result rates, the
// enemy side's over-limit gauge and flags that battle scripts set. It lives
// in the battle main root and holds no pointer to another object.
#pragma once
#include <cstdint>

#include "battle/core/fsm/base.h"

namespace BTL {

// Services of the game state and the units that the record asks. Missing
// ones answer "no" (no flag, no unit, no skill).
struct BtlStateHooks {
  // Each hook is a plain function pointer and cannot carry state of its own. Code that calls one
  // has to test it for null first.
  bool (*getGameFlag)(int32_t bit) = nullptr;
  void (*setGameFlag)(int32_t bit, bool on) = nullptr;
  // The party side has at least one unit.
  bool (*partyHasUnits)() = nullptr;
  // A party unit has the skill in effect.
  bool (*partyHasSkill)(int32_t skill) = nullptr;
  // A party unit wears the equipment in the slot (0-based).
  bool (*partyWearsEquipment)(int32_t slot, int32_t id) = nullptr;
  // A unit has the freeze bit (0-4) set.
  bool (*anyUnitHasFreezeBit)(int32_t bit) = nullptr;
};
// Replaces the whole set, so a hook left out of the new one is removed. Passing {} takes them all
// out.
void SetBtlStateHooks(const BtlStateHooks& hooks);
const BtlStateHooks& GetBtlStateHooks();
bool BtlGameFlag(int32_t bit);
void BtlSetGameFlag(int32_t bit, bool on);

// Upper end of the clamped clocks, which may reach this value, and modulus of the frame counter,
// which stops one short of it and goes back to 0.
constexpr int32_t kBattleClockMax = 3596400;
constexpr int kResultCounters = 1024;
constexpr int kDefeatedRecords = 9;

// Most changes go through setters that keep a value in range, and the Add methods build the new
// value and apply the same bounds. Clocks and timers use Clamp, the tallies for the result use
// Floor, and the gauges have limits of their own. Values with a plain setter are stored exactly as
// given.
class CBtlMainState : public CBase {
 public:
  // Twelve words that the record stores without interpreting them. Init clears the list with
  // memset, so this has to stay a plain data type.
  struct DefeatedEnemy {
    int32_t v[12];
  };

  CBtlMainState() { Init(); }
  void Init();
  // Wakes the reverb when it sleeps.
  void Term();

  // In the range 0 to 3596399.
  int32_t GetFrame() const { return frame_; }
  void SetFrame(int32_t v);
  void AdvanceFrame(int32_t n);

  void SetBattleTime(int32_t v) { battleTime_ = Clamp(v); }
  // Widening before the addition keeps the sum from overflowing, so a huge step ends at the
  // ceiling and a large negative one at 0.
  void AddBattleTime(int32_t d) { battleTime_ = Clamp(int64_t(battleTime_) + d); }
  int32_t GetBattleTime() const { return battleTime_; }

  void SetNotItemUseTime(float t);
  void AddNotItemUseTime(float d) { SetNotItemUseTime(noItemTime_ + d); }
  float GetNotItemUseTime() const { return noItemTime_; }
  // A maximum of 0 or less reads as 0 percent and avoids the division. With the default maximum of
  // 180, a time of 90 gives 50.
  float GetNotItemUseRate() const { return noItemMax_ > 0 ? noItemTime_ * 100.0f / noItemMax_ : 0.0f; }
  // The stored time is not touched here; a lower maximum takes effect on it at the next
  // SetNotItemUseTime.
  void SetNotItemUseTimeMax(float m) { noItemMax_ = m; }
  float GetNotItemUseTimeMax() const { return noItemMax_; }

  // Sets the gauge itself, held to 0 to 300; the escape flag stays as it is.
  void ResetEscapeStep(float g);
  // The main root's per-frame step: +1 while the escape flag is set, else -1.
  void AddEscape(float amount);
  float GetEscapeGauge() const { return escapeGauge_; }
  // 300 is a full gauge, so 150 reads as 50 percent.
  float GetEscapeRate() const { return escapeGauge_ * 100.0f / 300.0f; }
  // Sets only the direction flag, not the gauge.
  void ResetEscape(bool on) { escapeFlag_ = on ? 1 : 0; }
  // Returns the new value of the flag, not the one before.
  bool ToggleEscape() { return (escapeFlag_ = escapeFlag_ ? 0 : 1) != 0; }
  bool GetEscapeFlag() const { return escapeFlag_ != 0; }

  // Restarts the state's frame count when n differs from the current state. Call it before
  // SetTimeStop, which looks at the state.
  void SetBattleState(int32_t n);
  int32_t GetBattleState() const { return battleState_; }
  void SetStateFrames(int32_t v) { stateFrames_ = Clamp(v); }
  void AddStateFrames(int32_t d) { stateFrames_ = Clamp(int64_t(stateFrames_) + d); }
  int32_t GetStateFrames() const { return stateFrames_; }

  // While this is off, the main root's QueueMessage returns null and queues nothing.
  void SetEventFlag(bool on) { eventFlag_ = on ? 1 : 0; }
  bool GetEventFlag() const { return eventFlag_ != 0; }

  void SetStageType(int32_t t) { stageType_ = t; }
  int32_t GetStageType() const { return stageType_; }
  float GetBgRadius() const { return stageType_ != 0 ? 1400.0f : 1100.0f; }

  void SetMusicFlag(bool on) { musicFlag_ = on ? 1 : 0; }
  bool GetMusicFlag() const { return musicFlag_ != 0; }
  void SetBossFlag(bool on) { bossFlag_ = on ? 1 : 0; }
  bool IsBossBattle() const { return bossFlag_ != 0; }

  // Sleeps nest: two calls need two WakeupReverb calls before the reverb is heard again.
  // ForceWakeupReverb ends all of them at once.
  void SleepReverb(int32_t fade);
  void WakeupReverb(int32_t fade);
  void ForceWakeupReverb(int32_t fade);
  int32_t GetReverbSleepCount() const { return reverbSleep_; }

  void SetBattleBgmVolume(int32_t percent, int32_t fade);
  float GetBattleBgmVolume() const;

  void SetResultPose(int32_t p) { resultPose_ = p; }
  int32_t GetResultPose() const { return resultPose_; }
  void SetResultProcessStop(bool on) { resultStop_ = on ? 1 : 0; }
  bool GetResultProcessStop() const { return resultStop_ != 0; }
  void SetEncountCameraEnable(bool on) { encountCamera_ = on ? 1 : 0; }
  bool GetEncountCameraEnable() const { return encountCamera_ != 0; }
  void SetMortuaryForceChara(uint8_t c) { mortuaryChara_ = c; }
  uint8_t GetMortuaryForceChara() const { return mortuaryChara_; }

  // Indices outside 0-3 change nothing and read 0 (false).
  void SetTimeStop(int i, int32_t v);
  void AddTimeStop(int i, int32_t d);
  // Gives the raw counter even while a mystic suspension is on; IsTimeStop and IsAnyTimeStop
  // answer false during that time.
  int32_t GetTimeStop(int i) const { return i >= 0 && i < 4 ? timeStop_[i] : 0; }
  void ClearTimeStops();
  bool IsAnyTimeStop() const;
  bool IsTimeStop(int i) const;

  void SetStopTimer(int32_t v) { stopTimer_ = Clamp(v); }
  void AddStopTimer(int32_t d) { stopTimer_ = Clamp(int64_t(stopTimer_) + d); }
  int32_t GetStopTimer() const { return stopTimer_; }
  bool IsStopTimerRunning() const { return stopTimer_ != 0; }

  void SetMysticCharaNo(int32_t id) { mysticChara_ = id; }
  int32_t GetMysticCharaNo() const { return mysticChara_; }
  // Switches the time stops off for the questions above without changing their counters.
  void SetMysticSuspendAct(bool on) { mysticSuspend_ = on ? 1 : 0; }
  bool GetMysticSuspendAct() const { return mysticSuspend_ != 0; }
  void SetKind14Unit(int32_t id) { kind14Unit_ = id; }
  int32_t GetKind14Unit() const { return kind14Unit_; }
  void SetArteBlock(bool on) { arteBlock_ = on ? 1 : 0; }
  bool GetArteBlock() const { return arteBlock_ != 0; }
  void SetFinisher(int32_t id) { finisher_ = id; }
  int32_t GetFinisher() const { return finisher_; }

  void SetPartyDowns(int32_t v) { partyDowns_ = Floor(v); }
  // Tallies cannot go below 0 or past INT32_MAX: adding -5 to 0 leaves 0.
  void AddPartyDowns(int32_t d) { partyDowns_ = Floor(int64_t(partyDowns_) + d); }
  int32_t GetPartyDowns() const { return partyDowns_; }
  void SetPartBreakActive(bool on) { partBreak_ = on ? 1 : 0; }
  bool GetPartBreakActive() const { return partBreak_ != 0; }
  void SetDefeatBonus(int32_t v) { defeatBonus_ = Floor(v); }
  void AddDefeatBonus(int32_t d) { defeatBonus_ = Floor(int64_t(defeatBonus_) + d); }
  int32_t GetDefeatBonus() const { return defeatBonus_; }
  void SetPartBreaks(int32_t v) { partBreaks_ = Floor(v); }
  void AddPartBreaks(int32_t d) { partBreaks_ = Floor(int64_t(partBreaks_) + d); }
  int32_t GetPartBreaks() const { return partBreaks_; }
  void SetHealedHp(int32_t v) { healedHp_ = Floor(v); }
  void AddHealedHp(int32_t d) { healedHp_ = Floor(int64_t(healedHp_) + d); }
  int32_t GetHealedHp() const { return healedHp_; }
  void SetEnemiesDefeated(int32_t v) { enemiesDefeated_ = Floor(v); }
  void AddEnemiesDefeated(int32_t d) { enemiesDefeated_ = Floor(int64_t(enemiesDefeated_) + d); }
  int32_t GetEnemiesDefeated() const { return enemiesDefeated_; }

  // From 150 hits up this also raises an achievement flag, unless the tutorial flag is on. Set
  // that flag first, since it is read at the time of this call.
  void SetMaxComboHits(int32_t n);
  int32_t GetMaxComboHits() const { return maxCombo_; }
  // No comparison with the old value is made, here or in SetMaxDamage, so a caller that wants to
  // keep the highest one must check before setting.
  void SetMostPartBreaks(int32_t n) { mostPartBreaks_ = n; }
  int32_t GetMostPartBreaks() const { return mostPartBreaks_; }
  void SetMaxDamage(int32_t n) { maxDamage_ = n; }
  int32_t GetMaxDamage() const { return maxDamage_; }

  // False when the list is full.
  bool AddDefeatedEnemy(const DefeatedEnemy& record);
  int GetDefeatedEnemyCount() const { return defeatedCount_; }
  // Null at or beyond the count.
  const DefeatedEnemy* GetDefeatedEnemy(int i) const;

  // Indices outside 0-1023 change nothing and read 0.
  void SetCounter(int i, int32_t v);
  // Unlike the tallies, counters may be negative and wrap around on overflow.
  void AddCounter(int i, int32_t d);
  int32_t GetCounter(int i) const;

  void SetResultExpRate(float r) { expRate_ = r; }
  float GetResultExpRate() const { return expRate_; }
  void SetResultDolmRate(float r) { dolmRate_ = r; }
  float GetResultDolmRate() const { return dolmRate_; }

  void SetEnemyOverLimitsPoint(float p);
  void AddEnemyOverLimitsPoint(float p) { SetEnemyOverLimitsPoint(overLimit_ + p); }
  float GetEnemyOverLimitsPoint() const { return overLimit_; }
  // Measured in levels: 250 points give 2.5 here and level 2 below, where the fraction is cut off.
  float GetEnemyOverLimitsRate() const { return overLimit_ / 100.0f; }
  int32_t GetEnemyOverLimitsLevel() const { return static_cast<int32_t>(overLimit_ / 100.0f); }
  int32_t GetEnemyOverLimitsMaxLevel() const { return overLimitMaxLevel_; }

  void SetMissionComplete(int32_t bit, bool on);
  // The bit last turned on, or 0 when the latest call turned one off.
  int32_t GetMissionComplete() const { return missionBit_; }
  void SetTutorialRun(bool on) { tutorial_ = on ? 1 : 0; }
  bool IsTutorialRun() const { return tutorial_ != 0; }

  // Takes 64 bits so that the sum of two int32_t values arrives intact and is cut only here, for
  // instance 3596400 plus 0x7FFFFFFF.
  static int32_t Clamp(int64_t v) { return v < 0 ? 0 : v > kBattleClockMax ? kBattleClockMax : int32_t(v); }
  static int32_t Floor(int64_t v) { return v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : int32_t(v); }

 private:
  // Init assigns these fields again so that a record can be reused. A new field needs its starting
  // value there as well as here.
  int32_t frame_ = 0;
  int32_t battleTime_ = 0;
  float noItemTime_ = 0;
  float noItemMax_ = 180.0f;
  float escapeGauge_ = 0;
  uint8_t escapeFlag_ = 0;
  int32_t battleState_ = 0;
  int32_t stateFrames_ = 0;
  uint8_t eventFlag_ = 0;
  int32_t stageType_ = 0;
  uint8_t musicFlag_ = 0;
  uint8_t bossFlag_ = 0;
  // Number of sleeps still open. The reverb is suspended by the step from 0 to 1 and restored by
  // the step back to 0.
  int32_t reverbSleep_ = 0;
  int32_t resultPose_ = 0;
  uint8_t resultStop_ = 0;
  uint8_t encountCamera_ = 1;
  uint8_t mortuaryChara_ = 0;
  int32_t timeStop_[4] = {0, 0, 0, 0};
  int32_t stopTimer_ = 0;
  int32_t mysticChara_ = 0;
  uint8_t mysticSuspend_ = 0;
  int32_t kind14Unit_ = 0;
  uint8_t arteBlock_ = 0;
  int32_t finisher_ = 0;
  int32_t partyDowns_ = 0;
  uint8_t partBreak_ = 0;
  int32_t defeatBonus_ = 0;
  int32_t partBreaks_ = 0;
  int32_t healedHp_ = 0;
  int32_t maxCombo_ = 0;
  int32_t mostPartBreaks_ = 0;
  int32_t maxDamage_ = 0;
  int32_t enemiesDefeated_ = 0;
  // This array and counters_ have no initialiser here; the constructor relies on Init to zero
  // them.
  DefeatedEnemy defeated_[kDefeatedRecords];
  int defeatedCount_ = 0;
  int32_t counters_[kResultCounters];
  float expRate_ = 1.0f;
  float dolmRate_ = 1.0f;
  float overLimit_ = 0.0f;
  int32_t overLimitMaxLevel_ = 4;
  int32_t missionBit_ = 0;
  uint8_t tutorial_ = 0;
};

// The current battle's record; null outside a battle.
CBtlMainState* GetBtlMainState();
void SetBtlMainState(CBtlMainState* state);

}  // namespace BTL
