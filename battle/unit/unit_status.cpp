// The work around a unit's states: the status update after the state
// update (ailment ticks, timers, gauges, levitation, the over-limit
// duration, skill and equipment effects), the work after the tick that runs
// even while the unit is frozen (vibration, party panel marks, timed
// removal), and the A* route step of AI movement.
#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/sysflag.h"

namespace BTL {
namespace {

// Offsets into an arte record, handed to BtlI32 together with the record pointer.
constexpr uint32_t kMaKind = 36, kMaTargetType = 188;

bool Skill(const CBtlUnitChara& u, int32_t s) { return u.GetStatus()->IsSkillActive(s); }
int32_t SkillInt(int32_t s, int32_t which) { return SaturateToInt(SkillNumber(s, which)); }

// Without a main state the result is 0, so every check for battle state 3 fails and the fighting
// work is left out.
int32_t BattleState() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? s->GetBattleState() : 0;
}
bool MysticRunning() {
  const CBtlMainState* s = GetBtlMainState();
  return s && s->GetMysticCharaNo() != 0;
}

// Counts a counter of the character data down by one, held at 0.
template <class Get, class Set>
void CountDown(Get get, Set set) {
  // The value is read once, and the setter is not called for 0 or a negative value, which stays as
  // it is.
  if (const int32_t v = get(); v > 0) set(v - 1);
}

// The HP a percentage takes, scaled by skill 42 when it is in effect.
int32_t Skill42Scaled(const CBtlUnitChara& u, int32_t amount) {
  // The skill's number is a percentage of the loss: at 50, a loss of 40 becomes 20.
  if (!Skill(u, 42)) return amount;
  return SaturateToInt(float(amount) * SkillA(42) / 100.0f);
}

void LoseHp(CBtlUnitChara& u, int32_t amount) {
  CPCStatus* s = u.GetStatus();
  // A negative amount counts as 0, so a loss can't turn into healing.
  s->SetHp(s->GetHp() - std::max(amount, 0));
}
void LoseTp(CBtlUnitChara& u, int32_t amount) { u.GetStatus()->AddTp(-std::max(amount, 0)); }

}  // namespace

// A percentage becomes its distance from 100: 130 gives 30 and 80 gives -20. The subtraction is
// done in double, so it can't overflow before it is saturated.
int32_t BattleWordBonus(float percent) {
  // Held off INT32_MIN so that the bonus can always be taken back.
  return std::max(SaturateToInt(double(SaturateToInt(percent)) - 100.0), -INT32_MAX);
}

// The sum is formed in double and saturated, so a large boost can't wrap around. Recompute follows
// at once because the boost is an input of the status values; a negative delta takes an earlier
// bonus back.
void AddBattleWord(CPCStatus* status, int32_t delta) {
  status->SetParamBoost(SaturateToInt(double(status->GetParamBoost()) + double(delta)));
  status->Recompute(true, true);
}

// ---- ailments ---------------------------------------------------------------------------

void CBtlUnitBase::TickAilments() {
  // Ailment time stands still outside battle state 3, while a mystic runs and for a unit in life
  // state 1: durations keep their value and no loss or regeneration happens.
  if (BattleState() != 3 || MysticRunning() || GetLifeState() == 1) return;
  CPCStatus* s = GetStatus();
  if (GetSide() == 2) {
    const AilmentSlot* tp = GetAilmentSlot(21);
    // A side 2 unit gets its TP regeneration again whenever the slot has run out. This comes ahead
    // of the loop for slots 20 and 21, which ticks the slot in this same call.
    if (tp && tp->duration <= 0) ApplyStatusChange(21, 300, 5, 1, 0);
  }
  // Lasting ailments 1 and 2: a loss every 180 frames while the bit holds.
  for (int32_t t : {1, 2}) {
    AilmentSlot* a = GetAilmentSlot(t);
    if (!s->TestAilment(uint32_t(t))) continue;
    // The duration is tested before it is lowered, so a loss falls on 180 itself. A slot found at
    // 0 is first refilled to 180 and takes its first loss on the next tick. After that it counts
    // to 0 and is refilled, so these two ailments do not expire here; they last as long as the
    // ailment bit.
    if (a->duration > 0) {
      if (a->duration % 180 == 0) {
        if (t == 1) {
          LoseHp(*this, Skill42Scaled(*this, s->HpPercent(5)));
          SetParam90b(0);
          // With Param121 set, this loss leaves the unit at 1 HP instead of taking it to 0.
          if (GetParam121() && s->GetHp() <= 0) s->SetHp(1);
        } else {
          LoseTp(*this, Skill42Scaled(*this, s->TpPercent(5)));
        }
      }
      --a->duration;
    }
    if (a->duration <= 0) a->duration = 180;
  }
  // Status changes of the second set that run out.
  struct GuardSlot {
    int32_t slot;
    uint32_t bit;
  };
  // Pairs each ailment slot with its bit in the guard word. A slot counts down just while its bit
  // is set and it is not locked, so a lock keeps the remaining time as it is.
  static constexpr GuardSlot kGuardSlots[] = {{8, 1},   {9, 2},   {10, 4},   {11, 8},      {12, 16},
                                              {13, 32}, {14, 64}, {15, 128}, {18, 0x8000}, {19, 0x400000}};
  for (const GuardSlot& g : kGuardSlots) {
    AilmentSlot* a = GetAilmentSlot(g.slot);
    if (!s->TestGuardBits(g.bit) || a->lock) continue;
    // Lowered first and then tested: a duration of 1 ends in this frame, and a set bit whose slot
    // is already at 0 is cleared at once.
    if (--a->duration <= 0) ClearAilment(g.slot);
  }
  // Regeneration of HP (20) and TP (21) every 300 frames.
  for (int32_t t : {20, 21}) {
    AilmentSlot* a = GetAilmentSlot(t);
    if (a->duration <= 0) continue;
    // Tested before the countdown, so a duration of 900 restores at 900, 600 and 300, three times
    // in all, and the first comes without a wait.
    if (a->duration % 300 == 0) t == 20 ? s->HpPercentAdd(a->strength, false) : s->AddTpPercent(a->strength, false);
    if (--a->duration <= 0) {
      // The copy is taken before ClearAilment so that a locked slot can be put back with its
      // strength and lock. Its duration restarts at 300, so locked regeneration goes on without
      // end.
      const AilmentSlot kept = *a;
      ClearAilment(t);
      if (kept.lock) {
        *a = kept;
        a->duration = 300;
      }
    }
  }
  for (int32_t t : {22, 23, 24, 25, 26, 27, 28, 31}) {
    AilmentSlot* a = GetAilmentSlot(t);
    if (a->duration <= 0 || a->lock) continue;
    if (--a->duration <= 0) ClearAilment(t);
  }
  // Losses of a share of the current HP (29) and TP (30) each frame.
  for (int32_t t : {29, 30}) {
    AilmentSlot* a = GetAilmentSlot(t);
    if (a->duration <= 0) continue;
    if (t == 29) {
      // The share is worked out anew each frame and held at 0 or above. The same number goes to
      // the display hook, even when it is 0.
      const int32_t loss = std::max(0, s->HpOfPercent(a->strength));
      LoseHp(*this, loss);
      if (GetUnitFrameHooks().showDamage) GetUnitFrameHooks().showDamage(GetUnitId(), loss);
    } else {
      LoseTp(*this, s->TpOfPercent(a->strength));
    }
    if (--a->duration <= 0) ClearAilment(t);
  }
}

// ---- the status update ---------------------------------------------------------------------

void CBtlUnitBase::PostUpdate() {
  CPCStatus* s = GetStatus();
  // Both flags are read once, so the steps below agree on them for the whole update.
  const bool fighting = BattleState() == 3;
  const bool mystic = MysticRunning();
  // 1-2.
  TickAilments();
  if (IsSupported()) SetStateCounter(2, 0);
  // 3. Gauges while fighting and able to act.
  const int32_t action = GetActionState();
  // In these actions, among them the hit action 19 and the down state's, the gauges neither grow
  // nor fall, and the side 2 tally timer waits as well.
  if (fighting && !In(action, {19, 20, 21, 22, 26, 27, 28, 29, 39})) {
    // While guarding (action 4), endurance comes back just with skill 395 in effect, and Param160
    // does not grow at all.
    const bool guarding = action == 4;
    if (!guarding || Skill(*this, 395)) AddParam172(GetEnduranceRegen());
    if (!guarding) AddParam160(GetParam162());
    // Work float 100 falls by work float 104 per frame down to 0; a nonzero work int 101 holds it.
    if (GetWorkInt(101) == 0) SetWorkFloat(100, std::max(0.0f, GetWorkFloat(100) - GetWorkFloat(104)));
    if (GetSide() == 2) {
      if (book_.subGaugePause == 0)
        for (int32_t i = 0; i < 3; ++i) s->AddSubGauge(i, s->GetFloatStat(i));
      if (book_.tallyTimer > 0) --book_.tallyTimer;
      // Tested after the countdown, so the tally is cleared in the very frame the timer reaches 0
      // and stays cleared while it rests there.
      if (book_.tallyTimer == 0) SetDamageTally(2, 0);
    }
  }
  // 4.
  if (GetSide() == 2 && book_.subGaugePause > 0) --book_.subGaugePause;
  // 5. Countdown timers.
  CountDown([&] { return GetStatusCounter(2); }, [&](int32_t v) { SetStatusCounter(2, v); });
  CountDown([&] { return GetTimer1(); }, [&](int32_t v) { SetTimer1(v); });
  CountDown([&] { return GetTimer2(); }, [&](int32_t v) { SetTimer2(v); });
  for (int32_t i : {5, 6}) CountDown([&] { return GetStateCounter(i); }, [&](int32_t v) { SetStateCounter(i, v); });
  for (int32_t i = 0; i < 9; ++i)
    CountDown([&] { return GetVoiceCooldown(i); }, [&](int32_t v) { SetVoiceCooldown(i, v); });
  for (int32_t i = 0; i < 2; ++i) CountDown([&] { return GetHitCounter(i); }, [&](int32_t v) { SetHitCounter(i, v); });
  if (action == 12) CountDown([&] { return GetArteCounter(1); }, [&](int32_t v) { SetArteCounter(1, v); });
  CountDown([&] { return GetHitMultiplierTimer(); }, [&](int32_t v) { SetHitMultiplierTimer(v); });
  // Unlike CountDown, this also lifts a negative timer to 0.
  for (int32_t& t : book_.eventTimer) t = std::max(0, t - 1);
  AddStateCounter(0, 1);
  // 6. Levitation drains TP.
  if (GetParam145() && fighting && !mystic) {
    SetLevitationFrames(GetLevitationFrames() + 1);
    const int32_t item = s->GetEquip4();
    // The accessory sets how many frames one TP lasts: 6 without a special item, which is 10 TP in
    // 60 frames, 8 with item 1038 and 12 with item 473. Item 1737 or gauge level 3 and above stops
    // the drain, though the frame count goes on.
    const int32_t every = item == 1038 ? 8 : item == 473 ? 12 : 6;
    if (GetLevitationFrames() % every == 0 && item != 1737 && s->GetGaugeLevel() < 3) s->AddTp(-1);
    // Running out of TP ends levitation just in these actions. In another action the unit stays up
    // until a later frame finds it in one of them.
    if (s->GetTp() < 1 && In(GetActionState(), {1, 7, 8, 32, 4, 6, 9, 23, 24})) SetParam145(0);
  }
  // 7. The over-limit gauge runs down over the level's duration.
  if (fighting) {
    static constexpr float kDurations[5] = {0, 600, 720, 840, 900};
    // Clamped because it indexes the table of five durations.
    const int32_t level = std::clamp(s->GetGaugeLevel(), 0, 4);
    float d = kDurations[level] + float(EvalSideGaugeLevels(GetUnitId(), 9));
    if (Skill(*this, 55)) d = d * SkillA(55) / 100.0f;
    if (!mystic) {
      const float before = s->GetGauge();
      // A gauge of 100 is spread over d frames: at level 1 without bonuses that is 100 / 600,
      // about 0.167 a frame. Skill 55 at 150 stretches the 600 frames to 900. When d is 0 or less
      // the division is avoided and the whole gauge goes in one frame.
      s->AddGauge(d > 0.0f ? -100.0f / d : -before);
      // True just in the frame in which the gauge runs out, so the two skills below get one chance
      // and not one per frame at 0.
      if (before > 0.0f && s->GetGauge() <= 0.0f) {
        const uint8_t* arte = GetArtsId() ? CKz5BtlFileMA::GetRecordById(uint32_t(GetArtsId())) : nullptr;
        // Skill 358 puts back the value from before this frame while an arte of these kinds is
        // under way, so the gauge hangs just above 0 until the arte ends.
        if (Skill(*this, 358) && arte && In(BtlI32(arte, kMaKind), {6, 7, 10, 11})) s->SetGauge(before);
        // Asked after skill 358, so a gauge that skill has saved uses no roll. At 30, about 30 in
        // 100 emptyings refill the gauge to 100.
        if (s->GetGauge() <= 0.0f && Skill(*this, 409) && RandomFloat(100.0f) < SkillA(409)) s->SetGauge(100.0f);
      }
    }
    // Tested after both skills, so a gauge they saved keeps its level. It also holds during a
    // mystic, when the gauge does not drain. Mode 2 switches off the three timed skills in step 8.
    if (s->GetGauge() <= 0.0f) {
      s->SetGaugeLevel(0);
      for (int32_t i = 0; i < 3; ++i) SetSkillTimerMode(i, 2);
    }
  }
  // 8. Skill and equipment effects of a live unit.
  if (GetLifeState() == 0) {
    if (s->GetGaugeLevel() != 0 && fighting) {
      static constexpr int32_t kFortuneSkills[3] = {417, 418, 419};
      for (int32_t i = 0; i < 3; ++i) {
        const int32_t skill = kFortuneSkills[i], mode = GetSkillTimerMode(i);
        if (mode == 2 || !Skill(*this, skill)) continue;
        SetSkillTimerCounter(i, GetSkillTimerCounter(i) - 1);
        if (GetSkillTimerCounter(i) >= 1) continue;
        SetSkillTimerCounter(i, 120);
        // The mode chooses which of the skill's three numbers is used: 0, 1 and 3 give numbers 0,
        // 1 and 2. An unlisted mode restarts the 120 frames but gives nothing.
        const int32_t which = mode == 0 ? 0 : mode == 1 ? 1 : mode == 3 ? 2 : -1;
        if (which < 0) continue;
        const int32_t amount = SkillInt(skill, which);
        // The three skills share one timer scheme and differ in what they restore: a percentage of
        // HP, a percentage of TP, or over-limit points.
        if (i == 0) s->HpPercentAdd(amount, false);
        if (i == 1) s->AddTpPercent(amount, false);
        if (i == 2) AddOverLimitsPoint(GetUnitId(), float(amount));
      }
    }
    if (fighting) {
      struct Regen {
        int32_t item, hp, tp;
      };
      // The amounts are percentages per 300 frames: item 1738 gives 3 of HP and 3 of TP. Each
      // entry has its own counter, which runs just while its item is worn and otherwise keeps its
      // value.
      static constexpr Regen kRegen[6] = {{474, 1, 0}, {498, 3, 0},  {475, 0, 1},
                                          {499, 0, 3}, {1738, 3, 3}, {1741, 3, 3}};
      for (int32_t i = 0; i < 6; ++i) {
        if (s->GetEquip4() != kRegen[i].item) continue;
        SetEquipRegenCounter(i, GetEquipRegenCounter(i) - 1);
        if (GetEquipRegenCounter(i) >= 1) continue;
        SetEquipRegenCounter(i, 300);
        if (kRegen[i].hp) s->HpPercentAdd(kRegen[i].hp, false);
        if (kRegen[i].tp) s->AddTpPercent(kRegen[i].tp, false);
      }
      if (Skill(*this, 208)) {
        SetStatusCounter(6, GetStatusCounter(6) - 1);
        if (GetStatusCounter(6) < 1) {
          // The skill's first number is the period in frames and the second is the TP taken each
          // time.
          SetStatusCounter(6, SkillInt(208, 0));
          s->AddTp(-SkillInt(208, 1));
        }
      }
      for (int32_t i = 0; i < 2; ++i) {
        const int32_t skill = 87 + i;
        // The counter is the number of frames of healing left; each frame gives a flat amount of
        // HP, not a percentage. It is not lowered while the skill is out of effect.
        if (GetSkillHealCounter(i) == 0 || !Skill(*this, skill)) continue;
        s->AddHp(SkillInt(skill, 0));
        SetSkillHealCounter(i, GetSkillHealCounter(i) - 1);
      }
      if (Skill(*this, 130) && GetSideUnitCount(GetSide()) > 1) {
        bool others = false, anyLive = false;
        for (int32_t i = 0, n = GetSideUnitCount(GetSide()); i < n; ++i) {
          const CBtlUnitChara* u = GetSideUnit(GetSide(), i);
          if (!u || u == this) continue;
          others = true;
          anyLive = anyLive || u->GetLifeState() == 0;
        }
        // This just records whether the unit is the last live one on its side; step 10 turns a
        // change of the flag into the bonus. The others flag keeps a side with no second unit to
        // find from counting as survival.
        SetStatusByte(1, others && !anyLive ? 1 : 0);
      }
    }
  }
  // 9. Skill 333: a nearby ally clears the ailments after a while.
  if ((GetLifeState() == 0 || GetLifeState() == 2) && fighting) {
    const CBtlUnitChara* helper = nullptr;
    for (int32_t i = 0, n = GetSideUnitCount(GetSide()); i < n && !helper; ++i) {
      const CBtlUnitChara* u = GetSideUnit(GetSide(), i);
      if (!u || u == this || u->GetLifeState() != 0 || !Skill(*u, 333)) continue;
      const Vec3 a = *u->GetPosition(), b = *GetPosition();
      // The distance is taken in all three axes, so height counts too. The search stops at the
      // first live ally in range, and several helpers do not speed up the timer.
      if (std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= SkillA(333)) helper = u;
    }
    if (!helper) {
      // A frame without a helper starts the wait again, so the ally must stay in range for the
      // full number of frames without a break.
      SetStatusTimer2(1, 0);
    } else {
      SetStatusTimer2(1, GetStatusTimer2(1) + 1);
      if (GetStatusTimer2(1) >= SkillInt(333, 1)) {
        SetStatusTimer2(1, 0);
        ResetAilments();
      }
    }
  }
  // 10. Skill 130's last-survivor bonus follows the flag.
  if (GetStatusByte(1) != book_.survivorApplied) {
    book_.survivorApplied = GetStatusByte(1);
    const int32_t bonus = BattleWordBonus(SkillA(130));
    AddBattleWord(s, book_.survivorApplied ? bonus : -bonus);
  }
  // 11. The two timed bonuses (the taunt's skill 184 on this unit, and
  // skill 403) end: their amounts come off the battle word.
  if (GetStatusByte(2)) {
    SetStatusCounter(4, GetStatusCounter(4) - 1);
    if (GetStatusCounter(4) < 1) {
      SetStatusByte(2, 0);
      // The first bonus was stored when it was given and that amount is taken back. The second is
      // worked out again from skill 403, so it relies on that number giving the same result as
      // when it was added.
      AddBattleWord(s, -GetTimedBonus1Amount());
    }
  }
  if (GetTimedBonus2Active()) {
    SetStatusTimer2(0, GetStatusTimer2(0) - 1);
    if (GetStatusTimer2(0) < 1) {
      SetTimedBonus2Active(0);
      AddBattleWord(s, -BattleWordBonus(SkillA(403)));
    }
  }
  // 12.
  SetStatusTimer2(2, GetStatusTimer2(2) - 1);
  // The timer goes on falling below 1, so entries 3 and 4 are held at 0 in every frame until it is
  // set again.
  if (GetStatusTimer2(2) < 1) {
    SetStatusTimer2(3, 0);
    SetStatusTimer2(4, 0);
  }
  // 13.
  SetRequestWord(0);
}

// ---- after the tick ------------------------------------------------------------------------

void CBtlUnitBase::PostTick() {
  const CBtlMainRoot* root = GetBtlMainRoot();
  // Once start-up is over and the battle no longer runs, the unit is sent to state 0 and the
  // vibration, panel and removal work is left out. During start-up, or without a main root, that
  // work still runs.
  if (root && root->IsStartUpFinished() && !root->IsBattleRunning()) {
    RequestStateByIndex(0);
    return;
  }
  UpdateVibration();
  UpdatePanelAction();
  UpdatePanelLinks();
  UpdatePanelForm();
  UpdateTimedRemoval();
}

// The timer is lowered before it is used, so a timer of 3 vibrates in two updates. A failed
// condition sets it to 0, and the vibration does not resume when the condition returns;
// suppression just mutes the pad while the timer runs on.
void CBtlUnitBase::UpdateVibration() {
  if (book_.vibrationTimer > 0) --book_.vibrationTimer;
  const UnitFrameHooks& h = GetUnitFrameHooks();
  const int32_t mode = GetStatus()->GetControlMode();
  const int32_t slot = UnitPartySlot(*this);
  // The order matters: the slot is tested before it is passed to slotPad, and each hook is tested
  // before it is called.
  const bool allowed = !(GetParamWord(bp::kMode) & 0x40) && !GetSystemFlag(11) && GetParam178() && GetSide() == 1 &&
                       (mode == 0 || mode == 1) && slot >= 0 && h.slotPad && h.slotPad(slot) >= 0 && h.vibrationOn &&
                       h.vibrationOn();
  if (!allowed) book_.vibrationTimer = 0;
  const int32_t player = GetPadPlayer();
  if (book_.vibrationTimer > 0 && player >= 0 && !IsUnitVibrationSuppressed()) {
    CPad& pad = GetActivePad();
    pad.Vibrate(player, 0, 2.0f);
    pad.Vibrate(player, 1, 2.0f);
  }
}

// Later tests override earlier ones, so a unit whose life state is not 0 shows picture 3 whatever
// its action. Without a party slot, or with Param85 below 3, the hook is not called and the
// picture stays as it was.
void CBtlUnitBase::UpdatePanelAction() {
  const int32_t slot = UnitPartySlot(*this);
  const UnitFrameHooks& h = GetUnitFrameHooks();
  if (slot < 0 || GetParam85() < 3 || !h.panelPicture) return;
  const int32_t a = GetActionState();
  int32_t picture = 0;
  if (a == 11 || a == 16) picture = 1;
  if (In(a, {19, 20, 22, 26, 27, 28, 29})) picture = 3;
  if (a == 34) picture = 2;
  if (GetLifeState() != 0) picture = 3;
  h.panelPicture(slot, picture);
}

// Seen from the unit being aimed at: its four links are switched off and then switched on again
// for the side 1 units that have a pad and are using an arte of target type 2 or 3 on it. Clearing
// first drops links whose arte has ended.
void CBtlUnitBase::UpdatePanelLinks() {
  const int32_t slot = UnitPartySlot(*this);
  const UnitFrameHooks& h = GetUnitFrameHooks();
  if (slot < 0 || !h.panelLink) return;
  for (int32_t j = 0; j < 4; ++j) h.panelLink(0, slot, j);
  for (int32_t i = 0, n = std::min(GetSideUnitCount(1), 4); i < n; ++i) {
    const CBtlUnitChara* u = GetSideUnit(1, i);
    if (!u) continue;
    const int32_t mode = u->GetStatus()->GetControlMode();
    const CBtlUnitBase* ub = const_cast<CBtlUnitChara*>(u)->AsUnit();
    if (!u->GetParam178() || !ub || ub->GetPadPlayer() < 0) continue;
    if ((mode != 0 && mode != 1) || u->GetParam83() != GetUnitId() || !u->GetParam66()) continue;
    const uint8_t* r = u->GetArtsId() ? CKz5BtlFileMA::GetRecordById(uint32_t(u->GetArtsId())) : nullptr;
    if (!r || !In(BtlI32(r, kMaTargetType), {2, 3})) continue;
    const int32_t own = UnitPartySlot(*u);
    if (own >= 0) h.panelLink(1, slot, own);
  }
}

// Character 9 shows its variant as 1 to 4, and out-of-range values are clamped, so variant 7 gives
// 4. The others get 0.
void CBtlUnitBase::UpdatePanelForm() {
  const int32_t slot = UnitPartySlot(*this);
  const UnitFrameHooks& h = GetUnitFrameHooks();
  if (slot < 0 || !h.panelForm) return;
  h.panelForm(slot, GetCharacterId() == 9 ? std::clamp(GetVariant(), 0, 3) + 1 : 0);
}

// The count must be above 0, because UpdateTimedRemoval ignores a timer at 0 or below and would
// not fire. A second call replaces the running time.
void CBtlUnitBase::StartTimedRemoval(int32_t frames) {
  book_.removalFlag = 1;
  SetRemovalTimer(frames);
}

void CBtlUnitBase::UpdateTimedRemoval() {
  if (!book_.removalFlag || GetRemovalTimer() <= 0) return;
  SetRemovalTimer(GetRemovalTimer() - 1);
  if (GetRemovalTimer() > 0) return;
  // Cleared before the hook is called, so a removal the hook starts on this unit is kept. A start
  // value of 3 fires in the third update.
  book_.removalFlag = 0;
  if (GetUnitFrameHooks().timedRemoval) GetUnitFrameHooks().timedRemoval(GetUnitId());
  if (CBtlUnitRoot* root = GetBtlUnitRoot()) root->RaiseRequest(CBtlUnitRoot::kRequestEndPause);
}

// ---- HUD marks ----------------------------------------------------------------------------

UnitMarks ComputeUnitMarks(const CBtlUnitBase& u) {
  UnitMarks m;
  const CBtlMainState* state = GetBtlMainState();
  const bool suspension = state && state->GetMysticSuspendAct();
  const bool party = u.GetSide() == 1;
  // The unit a party unit is choosing, on its own side (its support
  // target) or the other (its target).
  const CBtlUnitChara* chooser = GetUnitCharaById(CountPadUnits());
  const bool chooserParty = chooser && chooser->GetSide() == 1;
  const int32_t chosen = chooser ? chooser->GetSelectedUnitId() : 0;
  if (u.GetParam122() && !u.GetParam52() && !suspension) {
    if (chooser) {
      const int32_t slot = chooserParty ? UnitPartySlot(*chooser) : -1;
      // With a chooser, only the unit it has selected gets a mark, and only in the chooser's slot.
      // Without one, units outside the party collect a bit for every party unit that targets them:
      // slots 0 and 2 give 5.
      if (slot >= 0 && chosen == u.GetUnitId()) m.cursorSlots = 1u << slot;
    } else if (!party) {
      for (int32_t i = 0, n = std::min(GetSideUnitCount(1), 4); i < n; ++i) {
        const CBtlUnitChara* p = GetSideUnit(1, i);
        const int32_t mode = p ? p->GetStatus()->GetControlMode() : -1;
        const int32_t slot = p ? UnitPartySlot(*p) : -1;
        if ((mode == 0 || mode == 1) && slot >= 0 && p->GetTargetId() == u.GetUnitId()) m.cursorSlots |= 1u << slot;
      }
    }
  }
  m.aimRing = party && u.GetParam61() && u.GetParam66() == 0;
  // chooserParty is true just when there is a chooser, so the pointer can be used after it.
  m.targetInfo = chooserParty && chooser->GetSelectSide() != chooser->GetSide() && chosen == u.GetUnitId();
  bool partySkill319 = false;
  for (int32_t i = 0, n = GetSideUnitCount(1); i < n && !partySkill319; ++i)
    if (const CBtlUnitChara* p = GetSideUnit(1, i)) partySkill319 = Skill(*p, 319);
  if (u.GetLifeState() == 0 && !party && u.GetParam122() && u.GetBookFlag() && !u.GetParam52() && !MysticRunning() &&
      partySkill319) {
    const CPCStatus* s = u.GetStatus();
    const float rate =
        s->GetMaxHp() > 0 ? std::clamp(float(s->GetHp()) * 100.0f / float(s->GetMaxHp()), 0.0f, 100.0f) : 0.0f;
    m.hpGauge = true;
    // The length of the empty part, out of 78: at 25 percent HP it is 0.75 x 78 = 58.5. A maximum
    // HP of 0 counts as 0 percent and leaves the whole gauge empty.
    m.hpGaugeEmpty = (1.0f - rate / 100.0f) * 78.0f;
  }
  return m;
}

// ---- the route step ----------------------------------------------------------------------

bool CBtlUnitBase::PlanRouteStep(Vec3* goal, int32_t ignoredUnitId, bool stageBounds) {
  const Vec3 self = *GetPosition();
  // With Param184 set, the goal becomes the unit's own place at height 0, so there is no way left
  // to go and no search is needed.
  if (GetParam184()) {
    *goal = moveGoal_ = {self.x, 0.0f, self.z};
    return true;
  }
  *goal = moveGoal_;
  // The last waypoint found replaces the straight goal when there is one, so a unit keeps to its
  // route in frames without a new search.
  auto kept = [&] {
    if (book_.waypointValid) *goal = book_.waypoint;
  };
  CBtlUnitRoot* root = GetBtlUnitRoot();
  CAStar* astar = root ? &root->GetAStar() : nullptr;
  if (!astar || !astar->IsReady()) {
    kept();
    return false;
  }
  // Searches are handed out by turn. Without the turn the unit queues itself and goes on with its
  // old waypoint; the result is still true, since waiting is not a failure.
  if (!GetPathTurn()) {
    root->QueuePathSearch(this);
    kept();
    return true;
  }
  SetPathTurn(0);
  // The grid belongs to the unit root and is shared by the units that search, so blocks left by an
  // earlier search must go first.
  astar->ClearAllBlocks();
  // The grid starts at a corner while the world has its origin in the middle, and the z axis is
  // mirrored. With halfD at 1000, world z 200 becomes 800, and -(800 - 1000) gives 200 again.
  const float halfW = float(astar->GetColumns()) * astar->GetCellWidth() * 0.5f;
  const float halfD = float(astar->GetRows()) * astar->GetCellDepth() * 0.5f;
  if (stageBounds) {
    for (int32_t i = 0; i < astar->GetCellCount(); ++i) astar->SetBlock(i);
    const CBtlMainState* state = GetBtlMainState();
    const float radius = state ? state->GetBgRadius() : 1100.0f;
    // Everything is blocked first and then a circle is opened, one mean cell size smaller than the
    // stage: radius 1100 with cells of 50 by 50 opens 1050.
    astar->ClearBlockCircle(halfW, halfD, radius - (astar->GetCellWidth() + astar->GetCellDepth()) * 0.5f);
  }
  // The result carries grid x, grid z and the radius in the fields x, y and z. The radius is half
  // the diagonal of the bounds on the ground times the mean scale: bounds of 60 by 80 at scale 1
  // give 50.
  auto circle = [&](const CBtlUnitChara& u) {
    const Vec3 mn = *u.GetBoundsMin(), mx = *u.GetBoundsMax(), sc = *u.GetScale();
    const float r = std::hypot(mx.x - mn.x, mx.z - mn.z) * 0.5f * (sc.x + sc.y + sc.z) / 3.0f;
    return Vec3{u.GetPosition()->x + halfW, -u.GetPosition()->z + halfD, r};
  };
  const CBtlUnitChara* ignored = ignoredUnitId ? GetUnitCharaById(ignoredUnitId) : nullptr;
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    const CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (!u || u == this || u == ignored || u->GetLifeState() == 1) continue;
    const Vec3 c = circle(*u);
    astar->SetBlockCircle(c.x, c.y, c.z);
  }
  // Must follow the blocking loop: a neighbour's circle, or the stage bounds, may cover the cells
  // under this unit or the ignored one, and the search would then have a blocked start or end.
  for (const CBtlUnitChara* u : {static_cast<const CBtlUnitChara*>(this), ignored}) {
    if (!u) continue;
    const Vec3 c = circle(*u);
    astar->ClearBlockCircle(c.x, c.y, c.z);
  }
  const float sx = self.x + halfW, sz = -self.z + halfD;
  float tx = moveGoal_.x + halfW, tz = -moveGoal_.z + halfD;
  const bool startOn = astar->GetCellIndex(sx, sz) >= 0;
  // A goal outside the grid is replaced by the nearest cell. With the start itself outside, there
  // is no search at all.
  if (startOn && astar->GetCellIndex(tx, tz) < 0) astar->GetCellPos(&tx, &tz, astar->FindNearestCell(tx, tz));
  if (startOn && astar->GetCellIndex(tx, tz) >= 0 && astar->SearchPos(sx, sz, tx, tz)) {
    const uint32_t count = astar->GetPathCount();
    // With fewer than two entries there is no further cell to head for, so the straight goal set
    // above stands. The test also keeps the unsigned count - 2 below from wrapping.
    if (count < 2) return true;
    float px = 0.0f, pz = 0.0f;
    astar->GetPathPos(&px, &pz, count - 2);
    // Back from grid to world coordinates, at height 0. The waypoint is stored so that later
    // frames without a turn can still follow it.
    book_.waypoint = {px - halfW, 0.0f, -(pz - halfD)};
    book_.waypointValid = 1;
    *goal = book_.waypoint;
    return true;
  }
  // A failed search returns false but still fills the goal, with the last waypoint or, without
  // one, the straight goal.
  kept();
  return false;
}

}  // namespace BTL
