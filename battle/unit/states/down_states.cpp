// States 26, 30-33 and 36-38: a unit down at 0 HP and its revival, the
// holds of the incapacitating ailment and of the two holding guard bits (on
// the ground and in the air), and the scripted pending down.
#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/present/camera_task.h"
#include "battle/present/effect_manager.h"
#include "battle/unit/states/hit_down_common.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_target_search.h"
#include "battle/unit/unit_voice_action.h"
#include "battle/core/fsm/heap.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"

namespace BTL {
namespace {

using namespace hitdown;

// These are guard bits tested through TestGuardBits: kHoldB keeps a unit in states 30 and 31,
// kHoldA in states 32 and 33, and kAutoRevive makes Revive raise a fallen unit.
constexpr uint32_t kHoldB = 0x400000, kHoldA = 0x400, kAutoRevive = 0x1000;
constexpr int32_t kIncapacitated = 8;
// Status slots are a separate numbering from the guard bits. A hold can lose its bit while its
// slot still has time left, so the exit functions clear the slot as well.
constexpr int32_t kReviveSlot = 17, kHoldASlot = 16, kHoldBSlot = 19;
// Byte offset into a unit's parameter record, as kMaKind below is a byte offset into an arte
// record.
constexpr uint32_t kBsFlying = 92;
constexpr uint32_t kMaKind = 36;
constexpr int32_t kTextItemDropped = 180032;

bool Enemy(const CBtlUnitChara& u) { return u.GetSide() == 2; }
// A unit without a parameter record counts as not flying, so on losing its ailment while
// unsupported it falls.
bool Flying(const CBtlUnitChara& u) {
  const uint8_t* bs = u.GetParamRecord();
  return bs && BtlU32(bs, kBsFlying) != 0;
}
// Gives 0 when there is no main state, so the comparisons with 7 fail and the down voices still
// play.
int32_t BattleState() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? s->GetBattleState() : 0;
}

// Calls f for the units of all four sides, skipping empty places. The count is read once per side
// before its units are visited.
template <class F>
void ForEachUnit(F f) {
  for (int32_t side = 0; side < 4; ++side)
    for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
      if (CBtlUnitChara* u = GetSideUnit(side, i)) f(*u);
}

// The fatal strikes the unit was taking.
void ClearStrikeCounters(CBtlUnitChara& u) {
  // Only the running strike is wiped. deathKind stays, because BeforeDownChecks reads it on every
  // later frame to choose the vanish time, and done and rewardBonus are left alone too.
  FatalStrikeFields& f = u.GetFatalStrike();
  f.count = 0;
  f.type = 0;
  f.ready = 0;
  f.readyType = 0;
  f.word = 0;
}

// What the unit was doing with artes, chains, items and fatal strikes.
void ResetActing(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  u.ResetChain();
  u.ClearChainArteList();
  u.ClearChainFlags();
  u.SetPendingArte(0);
  u.SetParam127(0);
  u.SetParam128(0);
  u.SetParam129(0);
  u.SetParam130(0);
  b.downCount = 0;
  b.counterArte = 0;
  b.counterDone = 0;
  b.counter239 = 0;
  b.counter239Ready = 0;
  b.chantInterrupted = 0;
  u.SetParam180(0);
  b.chantLeft = 0;
  u.SetTimer1(0);  // the get-up timers of skills 350 and 363
  u.SetTimer2(0);
  b.holdBack = 0;
  for (int32_t i = 0; i < 3; ++i) u.SetSkillTimerMode(i, 2);
  u.GetStatus()->SetGauge(0.0f);
}

// The battle-time ailments and every ailment slot.
void ResetAilmentsForDown(CBtlUnitChara& u) {
  // Both resets also drop what the unit should keep, so callers save that first and apply it again
  // afterwards: the revival in EnterDown, slot 4 in EnterAilmentHold.
  u.GetStatus()->ClearBattleAilments(~0u);
  u.ResetAllAilments();
}

// The leader of the party went down while the battle option follows it.
void LeaderDown(CBtlUnitChara& u) {
  if (u.GetSide() != 1 || GetPartyLeaderUnitId() != u.GetUnitId()) return;
  CGameData& g = GetGameData();
  // The check runs on every frame of a down or ailment hold, but setting the option to 0 below
  // makes it fail from then on, so control is passed on once.
  if (g.GetBattleOption(true) != 3) return;
  g.SetBattleOption(0);
  PassControlOnLeaderDown(u.GetUnitId());
}

// Revival granted at the down: the auto-revive status, a lucky skill or a
// revival accessory (used up).
bool GrantsRevival(CBtlUnitBase& u) {
  // The sources are tried in a fixed order and the first success returns, so an accessory is not
  // spent when the status or a skill already grants the revival. Each Chance call also draws a
  // random number, so reordering them changes the results of a seeded battle.
  CPCStatus* s = u.GetStatus();
  if (s->TestGuardBits(kAutoRevive)) return true;
  if (Skill(u, 72) && Chance(SkillA(72))) return true;
  if (Skill(u, 320) && s->GetStatusValue336() >= 100 && Chance(SkillA(320))) return true;
  // Skill 162 needs no draw but works once, until skill162Used is cleared again.
  if (Skill(u, 162) && !u.Book().skill162Used) {
    u.Book().skill162Used = 1;
    return true;
  }
  const int32_t accessory = s->GetEquip4();
  // Accessory 483 is removed only when its 5 percent draw succeeds; a failed draw leaves it
  // equipped for the next down. Accessory 542 below always succeeds and is always removed.
  if (accessory == 483 && Chance(5.0f)) {
    s->SetEquip4(0);
    DebugPrintf("[%s]レジュームリング\n", s->GetModelName().c_str());
    return true;
  }
  if (accessory == 542) {
    s->SetEquip4(0);
    DebugPrintf("[%s]リバースドール\n", s->GetModelName().c_str());
    return true;
  }
  return false;
}

// Down effects: set A for a unit finished by a fatal strike, set B for an
// enemy downed otherwise; the kind follows the strike-done flag.
void StartDownEffects(CBtlUnitChara& u, bool a) {
  const int32_t kind = u.GetFatalStrike().done != 0 ? 1 : 0;
  if (a)
    u.StartDownEffectsA(kind);
  else
    u.StartDownEffectsB(kind);
}

void RewardAttacker(CBtlUnitBase& u) {
  // Without a last attacker nothing in this function happens, not even the finisher entry or the
  // reward bonuses.
  CBtlUnitChara* a = GetUnitCharaById(u.GetLastHitUnit());
  if (!a) return;
  CPCStatus* as = a->GetStatus();
  if (Skill(*a, 411) && Enemy(u) && a->GetSide() == 1) {
    const uint8_t* e = EnemyRecord(u);
    const int32_t enemyId = u.GetCharacterId();
    CItemData& items = GetItemData();
    // One item 40 is spent to mark the enemy in the book, and only if it is not marked yet, so a
    // second down of the same enemy costs nothing.
    if (e && BtlU32(e, 256) != 0 && !GetGameData().IsEnemyBookMarked(enemyId) && items.GetHeldCount(40) > 0) {
      items.AddCount(40, -1, false);
      GetGameData().SetEnemyBookBit(enemyId);
    }
  }
  // An attacker that is down itself gets no HP or TP, but the rewards after this block still apply
  // to it.
  if (a->GetLifeState() != 1) {
    const int32_t accessory = as->GetEquip4();
    // Accessories 1736 and 1741 appear in both tests and restore HP and TP; 468 restores only HP
    // and 469 only TP.
    const bool hp = accessory == 468 || accessory == 1736 || accessory == 1741;
    const bool tp = accessory == 469 || accessory == 1736 || accessory == 1741;
    const UnitCharaHooks& h = GetUnitCharaHooks();
    if (hp) {
      // HP is read before and after so that the panel shows the amount really gained rather than a
      // nominal 10 percent.
      const int32_t before = as->GetHp();
      as->HpPercentAdd(10, false);
      if (h.showPanel) h.showPanel(a, as->GetHp() - before, 0);
    }
    if (tp) {
      const int32_t before = as->GetTp();
      as->AddTpPercent(10, false);
      if (h.showPanel) h.showPanel(a, 0, as->GetTp() - before);
    }
  }
  // Character 1's downs lift the allies of skill 403 for a while.
  if (a->GetCharacterId() == 1) {
    const int32_t side = a->GetSide();
    for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
      CBtlUnitChara* o = GetSideUnit(side, i);
      // An ally whose bonus is still running is passed over before the draw, so the bonus neither
      // stacks nor has its timer renewed.
      if (!o || o == a || o->GetLifeState() != 0 || !Skill(*o, 403) || o->GetTimedBonus2Active()) continue;
      if (!Chance(SkillB(403))) continue;
      o->SetTimedBonus2Active(1);
      o->SetStatusTimer2(0, SaturateToInt(SkillC(403)));
      AddBattleWord(o->GetStatus(), BattleWordBonus(SkillA(403)));
    }
  }
  // The accessory recovery and the skill 403 bonus above apply whichever side the fallen unit is
  // on; everything below is for a fallen enemy.
  if (!Enemy(u)) return;
  if (CBtlMainState* ms = GetBtlMainState()) ms->SetFinisher(a->GetUnitId());
  // A party member's kill while more than one enemy is up.
  if (CBtlUnitVoiceAction* va = GetUnitVoiceAction(); va && a->GetSide() == 1 && CountLiveSideUnits(2) > 1)
    va->NotifyEnemyDefeated(a->GetCharacterId());
  FatalStrikeFields& f = u.GetFatalStrike();
  // The bonuses are added to what the strike fields already hold. Index 1 also receives the value
  // of skill 255 when the enemy was flying.
  f.rewardBonus[0] += EvalSideGaugeLevels(a->GetUnitId(), 5);
  f.rewardBonus[1] += EvalSideGaugeLevels(a->GetUnitId(), 6);
  if (Skill(*a, 255) && Flying(u)) f.rewardBonus[1] += int32_t(SkillA(255));
  as->AddCounter16180(1);
}

// A side-mate free to speak mourns the unit.
void MournDown(CBtlUnitChara& u) {
  if (BattleState() == 7) return;
  const int32_t side = u.GetSide();
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
    CBtlUnitChara* o = GetSideUnit(side, i);
    // The first free side-mate in side order speaks, and only its own cooldown is set. If a second
    // unit falls within the 600, the next mate without a cooldown answers.
    if (!o || o == &u || o->GetLifeState() != 0 || o->GetVoiceCooldown(5) != 0) continue;
    VoiceOf2(*o, 12);
    o->SetVoiceCooldown(5, 600);
    return;
  }
}

void EnterDown(CBtlUnitBase& u) {
  // The order of this function matters: the motion is chosen first because even a unit already
  // down needs it, then the early return leaves out everything that must happen once per real
  // fall.
  UnitStateBook& b = u.Book();
  u.EndArte();
  u.CancelOrder();
  RetargetFrom(u.GetUnitId(), true);
  ResetActing(u);
  const int32_t kind = u.GetParam131();
  // Kind 3 or 4 goes on with motion 21 and keeps its kind. Anything outside 3 to 5 starts motion
  // 43 and becomes kind 5, and a unit already at 5 gets motion 43 only if none of the three down
  // motions is playing.
  if (kind < 3 || kind > 5) {
    PlayUnlessPlaying(u, 43);
    u.SetParam131(5);
  } else if (kind != 5) {
    PlayUnlessPlaying(u, 21);
  } else if (!Playing(u, 21) && !Playing(u, 22) && !Playing(u, 43)) {
    u.PlayMotionVariant(43);
  }
  // A unit that was down already (spawned so, or after the pending down)
  // only shows the end of its motion.
  if (b.downAtSpawn) {
    // Returning here means no revival roll, so no accessory is used up, and no rewards, voices,
    // party down count or dropped item.
    u.PlayMotionAtEnd(u.GetBaseMotionNo());
    return;
  }
  const int32_t deathKind = u.GetFatalStrike().deathKind;
  if (deathKind == 1) {
    u.SetUnitFlag2(0);
    u.SetUnitFlag3(0);
    StartDownEffects(u, true);
  } else if (Enemy(u)) {
    StartDownEffects(u, false);
  }
  // This must be asked before the ailments are reset, because it reads the auto-revive guard bit
  // that comes from one of those slots. The revival is then put back as a fresh status, which
  // Revive finds when the motion ends.
  const bool revive = GrantsRevival(u);
  ResetAilmentsForDown(u);
  if (revive) u.ApplyStatusChange(kReviveSlot, 0, 0, 0, 0);
  RewardAttacker(u);

  b.deathVoice = 0;
  // Only a common enemy with a record reaches the 30 percent draw for silence. A boss or a party
  // unit makes no draw and always goes on to the voice check.
  const bool quietEnemy = Enemy(u) && !u.IsBoss() && EnemyRecord(u) && Chance(30.0f);
  if (!quietEnemy && BattleState() != 7) {
    // Gives cue 10 or 11. It is stored because FinishingPause asks for the length of this cue
    // eight frames later.
    b.deathVoice = 10 + int32_t(RandomInt(2));
    Voice(u, b.deathVoice);
  }
  MournDown(u);

  if (u.GetSide() == 1) {
    if (CBtlMainState* ms = GetBtlMainState()) {
      ms->AddCounter(7, u.GetStatus()->GetControlMode() == 2 ? 25 : 1);
      ms->AddPartyDowns(1);
    }
    if (CBtlUnitVoiceAction* va = GetUnitVoiceAction()) va->NotifyPartyDown(u.GetCharacterId());
    u.GetStatus()->AddCarryValue1(1);
  }
  // The item an enemy held falls to the party.
  if (const int32_t item = Enemy(u) ? u.GetParam190() : 0) {
    GetItemData().AddCount(item, 1, true);
    if (const auto show = GetStrikeItemHooks().showMessage) show(kTextItemDropped, item, 0);
    // Clearing the item stops an enemy that is revived and falls again from dropping it twice.
    u.SetParam190(0);
  }
}

// Before the transition checks, every frame down: nobody aims at the unit,
// the leader rule, and a down enemy goes after its time.
bool BeforeDownChecks(CBtlUnitBase& u) {
  // Repeated every frame because a unit may take this one as its target after the fall.
  RetargetFrom(u.GetUnitId(), true);
  LeaderDown(u);
  if (u.GetSide() == 1) return false;
  const int32_t frames = u.GetParam85();
  const int32_t deathKind = u.GetFatalStrike().deathKind;
  // Kind 0 goes after 300 frames and kind 1 after 10; any other kind waits for param 156. Party
  // units have returned above, so they stay until revived.
  if ((deathKind == 0 && frames >= 300) || (deathKind == 1 && frames >= 10) || u.GetParam156()) u.SetParam158(1);
  return false;
}

// A boss holds the battle for its fall, unless another unit's mystic arte
// suspends the battle and something else finished the boss.
void FinishingPause(CBtlUnitBase& u) {
  if (!u.IsBoss() || u.Book().downAtSpawn) return;
  if (MysticSuspended()) {
    const uint8_t* last = FindArteRecord(u.GetLastHitArte());
    // The boss is skipped only when its last arte has a record of another kind than 13. An unknown
    // arte falls through and still gets the pause.
    if (last && BtlI32(last, kMaKind) != 13) return;
  }
  const int32_t frames = u.GetParam85();
  if (frames > 8) return;
  // Through frame 8 any vanish request made by BeforeDownChecks is withdrawn, so the boss is still
  // there when the pause begins.
  u.SetParam158(0);
  if (frames != 8) return;
  const auto cue = GetHitDownVoiceHooks().cueFrames;
  const int32_t voice = u.Book().deathVoice != 0 && cue ? cue(&u, u.Book().deathVoice) : 0;
  // The fall lasts as long as the voice: a cue of 45 frames gives 75, and no voice or no length
  // hook gives 30. The max keeps a negative length from shortening it.
  u.StartTimedRemoval(30 + std::max(0, voice));
  if (CBtlCameraTask* c = GetCameraTask()) c->FocusUnit(u.GetUnitId());
  ForEachUnit([](CBtlUnitChara& o) { o.SetParam50(4); });
  if (CBtlEffectManagerTask* m = GetEffectManager()) m->SetAllEffectPause(true);
}

void Revive(CBtlUnitBase& u) {
  CPCStatus* s = u.GetStatus();
  // Spending the status raises HP, and the life state test below then lets the unit through in the
  // same call. With a maximum of 200 it returns with 60.
  if (u.IsMotionFinished() && s->TestGuardBits(kAutoRevive)) {
    // The auto-revive status is used up by the revival it gives.
    u.ClearAilment(kReviveSlot);
    s->HpPercentAdd(30, false);
  }
  // Nothing here asks where the HP came from, so a unit healed by an item while down gets up by
  // the same path once its motion is done.
  if (!u.IsMotionFinished() || u.GetLifeState() != 0) return;
  const int32_t chara = u.GetCharacterId();
  if (u.GetSide() != 1 && chara >= 430 && chara <= 435)
    if (const auto show = GetStrikeItemHooks().showNameMessage) show(kTextEnemyRevived, s->GetDisplayName().c_str());
  // The revive effect stands on the ground at the unit's transform.
  Matrix4 at = u.GetWorldMatrix();
  // Only the local copy of the matrix is changed; the unit itself does not move.
  at.m[3][1] = 4.0f;
  u.PlayEffectOnce(113, &at);
  if (Skill(u, 420)) {
    // Fortune 0 raises the over limit by 3 or 4, fortune 1 by 1 or 2, and both fill the gauge.
    // Fortune 3 undoes the revival, and any other result changes nothing.
    const int32_t fortune = RollFortune(u.GetUnitId());
    if (fortune == 0 || fortune == 1) {
      s->SetGaugeLevel(0);
      RaiseOverLimit(u.GetUnitId(), fortune == 0 ? 3 + int32_t(RandomInt(2)) : 1 + int32_t(RandomInt(2)), false, false);
      s->SetGauge(100.0f);
    } else if (fortune == 3) {
      s->SetHp(0);
      // Leaving before the state request keeps the unit in state 26, and as its auto-revive is
      // already spent it does not rise again by itself.
      return;
    }
  }
  u.SetStateCounter(6, 180);
  u.RequestStateByIndex(23);
  Voice(u, 18);
  // Taken after the revival's own 30 percent, so the panel shows only what skills 400 and 401 add.
  const int32_t hp0 = s->GetHp(), tp0 = s->GetTp();
  if (Skill(u, 400)) s->HpPercentAdd(int32_t(SkillA(400)), false);
  if (Skill(u, 401)) s->AddTpPercent(int32_t(SkillA(401)), false);
  const UnitCharaHooks& h = GetUnitCharaHooks();
  if (u.GetSide() == 1 && (Skill(u, 400) || Skill(u, 401)) && h.showPanel)
    h.showPanel(&u, s->GetHp() - hp0, s->GetTp() - tp0);
}

void UpdateDown(CBtlUnitBase& u) {
  // From frame 60 on this repeats every frame, which is harmless as it only writes zeros.
  if (u.GetParam85() >= 60) ClearStrikeCounters(u);
  FinishingPause(u);
  Revive(u);
}

// What leaving a down or hold gives back.
void Restore(CBtlUnitBase& u) {
  // States 36 and 37 use this function directly as their exit, while ExitDown adds the parts that
  // belong to a real down.
  ClearStrikeCounters(u);
  u.SetMoveTarget(u.GetUnitId());
  u.SetParam160(u.GetParam161());
  u.SetParam172(u.GetEnduranceCap());
  CPCStatus* s = u.GetStatus();
  for (int32_t i = 0; i < 3; ++i) s->SetSubGauge(i, s->GetSubGaugeMax(i));
}

void ExitDown(CBtlUnitBase& u) {
  // The flag must not outlive this down, or the next fall would skip its revival roll and rewards.
  u.Book().downAtSpawn = 0;
  u.ClearAilment(kReviveSlot);
  Restore(u);
}

// ---- the pending down -----------------------------------------------------------------

void SetHitFlags(CBtlUnitChara& u, uint8_t v) {
  u.SetUnitFlag2(v);
  u.SetUnitFlag3(v);
}

void EnterPending(CBtlUnitBase& u) {
  u.SetParam37({0.0f, 0.0f});
  u.SetParam39({0.0f, 0.0f});
  u.EndArte();
  u.CancelOrder();
  // Both flags stay 0 while the down is pending, so the unit cannot be hit; ExitPending sets them
  // again whichever state follows.
  SetHitFlags(u, 0);
}

void UpdatePending(CBtlUnitBase& u) {
  if (u.GetParam118()) return;
  if (u.GetLifeState() == 1) {
    // Set before the request because EnterDown reads it to skip the processing of a new fall.
    u.Book().downAtSpawn = 1;
    u.RequestStateByIndex(26);
    return;
  }
  u.RequestStateByIndex(1);
}

void ExitPending(CBtlUnitBase& u) { SetHitFlags(u, 1); }

// ---- ailment bit 8 ----------------------------------------------------------------------

void EnterAilmentHold(CBtlUnitBase& u) {
  u.EndArte();
  u.CancelOrder();
  RetargetFrom(u.GetUnitId(), true);
  ResetActing(u);
  // A copy, not a pointer into the unit, because the reset below clears this slot too. Applying it
  // again keeps the hold with its remaining duration and strength.
  const AilmentSlot kept = *u.GetAilmentSlot(4);
  ResetAilmentsForDown(u);
  u.ApplyStatusChange(4, kept.duration, kept.strength, kept.lock, kept.value);
}

bool BeforeAilmentChecks(CBtlUnitBase& u) {
  RetargetFrom(u.GetUnitId(), true);
  LeaderDown(u);
  return false;
}

void UpdateAilmentHold(CBtlUnitBase& u) {
  if (u.GetParam85() >= 60) ClearStrikeCounters(u);
  if (u.GetStatus()->TestAilment(kIncapacitated)) return;
  // The condition is the whole of supported or flying: either one leads to state 1, and only a
  // unit with neither goes to state 5.
  u.RequestStateByIndex(u.IsSupported() || Flying(u) ? 1 : 5);
}

void EnterAilmentAir(CBtlUnitBase& u) {
  // The ground version does the resets, including downCount, and only then is the unit laid down.
  EnterAilmentHold(u);
  if (!LieDown(u)) u.RequestStateByIndex(1);
  u.PlayEffectOnce(232);
}

// The release of a hold in the air: lying still, the motion done, the hold
// gone.
bool AirRelease(CBtlUnitBase& u, bool holding) {
  // Even after the hold has ended the unit waits for its horizontal drift to stop, its motion to
  // finish and any mystic arte suspension to pass.
  return u.GetParam37()->x == 0.0f && u.IsMotionFinished() && !holding && !MysticSuspended();
}

void UpdateAilmentAir(CBtlUnitBase& u) {
  // Leaving kind 5 ends the state at once, whether or not the ailment is still there.
  if (u.GetParam131() != 5) {
    u.RequestStateByIndex(1);
    return;
  }
  if (AirRelease(u, u.GetStatus()->TestAilment(kIncapacitated))) u.RequestStateByIndex(23);
}

// ---- the holding guard bits ---------------------------------------------------------------

template <uint32_t Bit>
void UpdateGroundHold(CBtlUnitBase& u) {
  if (!u.GetStatus()->TestGuardBits(Bit)) u.RequestStateByIndex(1);
}

template <uint32_t Bit>
void UpdateAirHold(CBtlUnitBase& u) {
  if (u.GetParam131() != 5) {
    u.RequestStateByIndex(1);
    return;
  }
  if (AirRelease(u, u.GetStatus()->TestGuardBits(Bit))) u.RequestStateByIndex(23);
}

void EnterAirHold(CBtlUnitBase& u) {
  u.EndArte();
  u.CancelOrder();
  if (!LieDown(u)) u.RequestStateByIndex(1);
  // Counted for the guard bit holds only; the ailment hold in the air sets this count to 0
  // instead.
  ++u.Book().downCount;
}

void EnterHoldB(CBtlUnitBase& u) {
  u.EndArte();
  u.CancelOrder();
  u.PlayMotionVariant(30);
  VoiceOf2(u, 26);
}
void ExitHoldB(CBtlUnitBase& u) { u.ClearAilment(kHoldBSlot); }

void EnterAirHoldB(CBtlUnitBase& u) {
  EnterAirHold(u);
  // Cleared on entry and again on exit, so no value is carried into or out of the hold.
  u.HitBook().skill175 = 0;
  u.PlayEffectOnce(232);
  VoiceOf2(u, 26);
}
void ExitAirHoldB(CBtlUnitBase& u) {
  u.ClearAilment(kHoldBSlot);
  u.HitBook().skill175 = 0;
}

void EnterHoldA(CBtlUnitBase& u) {
  u.EndArte();
  u.CancelOrder();
  u.PlayMotionVariant(30);
}
void EnterAirHoldA(CBtlUnitBase& u) {
  EnterAirHold(u);
  u.PlayEffectOnce(232);
}
void ExitHoldA(CBtlUnitBase& u) { u.ClearAilment(kHoldASlot); }

// Skill 163 heals a unit held by guard bit 0x400.
bool HoldRegen(CBtlUnitBase& u) {
  if (!Skill(u, 163)) return false;
  UnitStateBook& b = u.Book();
  // Whole points are healed and the fraction is kept for the next frame. At 0.5 per frame the
  // first frame heals 0 and keeps 0.5, the second reaches 1.0, heals 1 and keeps 0.
  b.regenHp += SkillA(163);
  const float hp = std::trunc(b.regenHp);
  u.GetStatus()->AddHp(int32_t(hp));
  b.regenHp -= hp;
  return false;
}

}  // namespace

bool RetargetFrom(int32_t unitId, bool report) {
  bool aimed = false;
  ForEachUnit([&](CBtlUnitChara& u) {
    // Id 0 means no target, so it is refused here; otherwise every unit without a target would
    // count as aiming.
    if (u.GetTargetId() != unitId || unitId == 0) return;
    aimed = true;
    const int32_t side = u.GetOpponentSide(true);
    // A unit in front is preferred to the nearest one, and both searches are given the fallen
    // unit's id to leave it out. If neither finds anyone the target becomes 0.
    CBtlUnitChara* t = FindFrontUnit(side, &u, false, unitId);
    if (!t) t = FindNearestUnit(side, &u, false, unitId);
    u.SetTarget(t ? t->GetUnitId() : 0);
  });
  // The report flag affects only the return value; the targets are changed either way.
  return aimed && report;
}

void AddDownStates(UnitStateTable& table) {
  // Each row holds the enter, update and exit functions and then the check that runs before the
  // transitions, which may be null.
  table[26] = {EnterDown, UpdateDown, ExitDown, BeforeDownChecks};
  table[38] = {EnterPending, UpdatePending, ExitPending, nullptr};
  table[36] = {EnterAilmentHold, UpdateAilmentHold, Restore, BeforeAilmentChecks};
  table[37] = {EnterAilmentAir, UpdateAilmentAir, Restore, BeforeAilmentChecks};
  table[30] = {EnterHoldB, UpdateGroundHold<kHoldB>, ExitHoldB, nullptr};
  table[31] = {EnterAirHoldB, UpdateAirHold<kHoldB>, ExitAirHoldB, nullptr};
  table[32] = {EnterHoldA, UpdateGroundHold<kHoldA>, ExitHoldA, HoldRegen};
  table[33] = {EnterAirHoldA, UpdateAirHold<kHoldA>, ExitHoldA, HoldRegen};
}

}  // namespace BTL
