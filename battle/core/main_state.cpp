/*
 * Holds the values of one battle within their bounds while the battle code steps them, and passes
 * on the effects that reach past the record: reverb, music volume, an achievement and game flags.
 * Questions about the party and the game flags go through a set of hooks kept here beside the
 * pointer to the current record, and a hook that is not set counts as a no. The battle state
 * steers other values: changing it restarts the state's frame count, and time stops can be raised
 * only in state 3, so the state has to be set first. Reverb sleeps are counted and need matching
 * wakes, or Term, to end.
 */
#include "battle/core/main_state.h"

#include <cstring>

#include "battle/core/tables/tables.h"
#include "game/online/game_flags.h"
#include "sound/game/music.h"
#include "sound/game/music_selection.h"
#include "sound/game/sound_listener.h"

namespace {
BTL::BtlStateHooks gHooks;
// Not owned: the setter just stores the pointer, so whoever installs a record has to clear it
// before the record is destroyed.
BTL::CBtlMainState* gState = nullptr;

constexpr int32_t kEscapeSkill = 183;
constexpr int32_t kEscapeEquipment = 529;
constexpr int32_t kEscapeEquipmentSlot = 3;
constexpr int32_t kComboAchievement = 73;
}  // namespace

void BTL::SetBtlStateHooks(const BtlStateHooks& hooks) { gHooks = hooks; }
const BTL::BtlStateHooks& BTL::GetBtlStateHooks() { return gHooks; }
bool BTL::BtlGameFlag(int32_t bit) { return gHooks.getGameFlag && gHooks.getGameFlag(bit); }
void BTL::BtlSetGameFlag(int32_t bit, bool on) {
  if (gHooks.setGameFlag) gHooks.setGameFlag(bit, on);
}

BTL::CBtlMainState* BTL::GetBtlMainState() { return gState; }
void BTL::SetBtlMainState(CBtlMainState* state) { gState = state; }

void BTL::CBtlMainState::Init() {
  InitBase();
  frame_ = battleTime_ = 0;
  noItemTime_ = 0;
  noItemMax_ = 180.0f;
  escapeGauge_ = 0;
  escapeFlag_ = 0;
  battleState_ = stateFrames_ = 0;
  eventFlag_ = 0;
  stageType_ = 0;
  musicFlag_ = bossFlag_ = 0;
  // Only the count is cleared here and the reverb itself is not restored, so a record whose reverb
  // sleeps needs Term before it is initialised again.
  reverbSleep_ = 0;
  resultPose_ = 0;
  resultStop_ = 0;
  encountCamera_ = 1;
  mortuaryChara_ = 0;
  ClearTimeStops();
  stopTimer_ = 0;
  mysticChara_ = 0;
  mysticSuspend_ = 0;
  kind14Unit_ = 0;
  arteBlock_ = 0;
  finisher_ = partyDowns_ = 0;
  partBreak_ = 0;
  defeatBonus_ = partBreaks_ = healedHp_ = maxCombo_ = mostPartBreaks_ = maxDamage_ = enemiesDefeated_ = 0;
  std::memset(defeated_, 0, sizeof defeated_);
  defeatedCount_ = 0;
  std::memset(counters_, 0, sizeof counters_);
  expRate_ = dolmRate_ = 1.0f;
  overLimit_ = 0.0f;
  overLimitMaxLevel_ = 4;
  missionBit_ = 0;
  tutorial_ = 0;
}

void BTL::CBtlMainState::Term() { ForceWakeupReverb(0); }

void BTL::CBtlMainState::SetFrame(int32_t v) {
  frame_ = v % kBattleClockMax;
  // The remainder takes the sign of v in C++, so a negative frame is shifted up: -1 becomes
  // 3596399.
  if (frame_ < 0) frame_ += kBattleClockMax;
}

void BTL::CBtlMainState::AdvanceFrame(int32_t n) {
  // The sum is made in 64 bits because n may be any int32_t. Unlike the clamped clocks this one
  // wraps: 3596399 plus 2 gives 1.
  int64_t f = (int64_t(frame_) + n) % kBattleClockMax;
  if (f < 0) f += kBattleClockMax;
  frame_ = int32_t(f);
}

void BTL::CBtlMainState::SetNotItemUseTime(float t) {
  if (t > noItemMax_) t = noItemMax_;
  // Written as a negated comparison so that NaN, which fails every comparison, ends up as 0 too.
  if (!(t >= 0.0f)) t = 0.0f;
  noItemTime_ = t;
}

void BTL::CBtlMainState::ResetEscapeStep(float g) {
  if (!(g >= 0.0f)) g = 0.0f;
  escapeGauge_ = g > 300.0f ? 300.0f : g;
}

void BTL::CBtlMainState::AddEscape(float amount) {
  // The factors apply to gains only, so a loss always counts at its plain size. With a skill value
  // of 150 and the equipment, a gain of 1 becomes 1 * 1.5 * 1.2 = 1.8.
  if (amount > 0.0f && gHooks.partyHasUnits && gHooks.partyHasUnits()) {
    if (gHooks.partyHasSkill && gHooks.partyHasSkill(kEscapeSkill)) {
      const uint8_t* sk = CKz5BtlFileSK::GetRecordById(kEscapeSkill);
      // The float at offset 52 is a percentage. Without a skill record the gain stays as it is.
      if (sk) amount *= BtlF32(sk, 52) / 100.0f;
    }
    if (gHooks.partyWearsEquipment && gHooks.partyWearsEquipment(kEscapeEquipmentSlot, kEscapeEquipment)) {
      amount *= 1.2f;
    }
  }
  ResetEscapeStep(escapeGauge_ + amount);
}

void BTL::CBtlMainState::SetBattleState(int32_t n) {
  // The comparison has to come before the assignment. Setting the same state again keeps its frame
  // count running.
  if (n != battleState_) stateFrames_ = 0;
  battleState_ = n;
}

void BTL::CBtlMainState::SleepReverb(int32_t fade) {
  // Only the first sleeper suspends the reverb; later ones just raise the count.
  if (reverbSleep_ == 0) SuspendReverb(fade);
  ++reverbSleep_;
}

void BTL::CBtlMainState::WakeupReverb(int32_t fade) {
  const int32_t was = reverbSleep_;
  --reverbSleep_;
  // Only the last wake restores the reverb. A wake without a sleep takes the count to -1, restores
  // nothing and is put back to 0 below.
  if (was == 1) RestoreReverb(fade);
  if (reverbSleep_ < 0) reverbSleep_ = 0;
}

void BTL::CBtlMainState::ForceWakeupReverb(int32_t fade) {
  if (reverbSleep_ != 0) {
    reverbSleep_ = 0;
    RestoreReverb(fade);
  }
}

void BTL::CBtlMainState::SetBattleBgmVolume(int32_t percent, int32_t fade) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  SetBattleMusicVolume(static_cast<float>(percent), fade);
}

float BTL::CBtlMainState::GetBattleBgmVolume() const { return GetMusicVolume(); }

void BTL::CBtlMainState::SetTimeStop(int i, int32_t v) {
  if (i < 0 || i > 3) return;
  // Zero and below pass in any state, so a stop can be ended after the fight has left state 3.
  if (v <= 0 || battleState_ == 3) timeStop_[i] = Clamp(v);
}

void BTL::CBtlMainState::AddTimeStop(int i, int32_t d) {
  if (i < 0 || i > 3) return;
  const int64_t sum = int64_t(timeStop_[i]) + d;
  // The test is on the sum, not on d. Outside state 3, 150 plus -200 clears the stop, but 150 plus
  // -50 leaves it at 150.
  if (sum <= 0 || battleState_ == 3) timeStop_[i] = Clamp(sum);
}

void BTL::CBtlMainState::ClearTimeStops() {
  for (int32_t& t : timeStop_) t = 0;
}

bool BTL::CBtlMainState::IsAnyTimeStop() const {
  // The counters keep their values during the suspension and count again once it ends.
  if (mysticSuspend_) return false;
  for (int32_t t : timeStop_) {
    if (t > 0) return true;
  }
  return false;
}

bool BTL::CBtlMainState::IsTimeStop(int i) const { return !mysticSuspend_ && GetTimeStop(i) > 0; }

void BTL::CBtlMainState::SetMaxComboHits(int32_t n) {
  if (n >= 150 && !tutorial_) SetAchievementFlag(kComboAchievement, 1);
  // Stored as given, even when lower than the value before, so the caller has to do the comparing.
  maxCombo_ = n;
}

bool BTL::CBtlMainState::AddDefeatedEnemy(const DefeatedEnemy& record) {
  if (defeatedCount_ >= kDefeatedRecords) return false;
  defeated_[defeatedCount_++] = record;
  return true;
}

const BTL::CBtlMainState::DefeatedEnemy* BTL::CBtlMainState::GetDefeatedEnemy(int i) const {
  return i >= 0 && i < defeatedCount_ ? &defeated_[i] : nullptr;
}

void BTL::CBtlMainState::SetCounter(int i, int32_t v) {
  if (i >= 0 && i < kResultCounters) counters_[i] = v;
}

void BTL::CBtlMainState::AddCounter(int i, int32_t d) {
  // Added as unsigned, so an overflow wraps around where a signed sum would be undefined
  // behaviour.
  if (i >= 0 && i < kResultCounters) counters_[i] = int32_t(uint32_t(counters_[i]) + uint32_t(d));
}

int32_t BTL::CBtlMainState::GetCounter(int i) const { return i >= 0 && i < kResultCounters ? counters_[i] : 0; }

void BTL::CBtlMainState::SetEnemyOverLimitsPoint(float p) {
  // With the maximum level of 4 the gauge ends at 400 points.
  const float top = static_cast<float>(overLimitMaxLevel_) * 100.0f;
  if (!(p >= 0.0f)) p = 0.0f;
  overLimit_ = p > top ? top : p;
}

void BTL::CBtlMainState::SetMissionComplete(int32_t bit, bool on) {
  BtlSetGameFlag(bit, on);
  missionBit_ = on ? bit : 0;
}
