// The remaining unit states: moving to a point (15), taunting (25), using
// an item (27), the hold at the origin (28), fleeing (29) and the state
// that plays one motion (35). Moving and fleeing share one movement step
// along the A* route.
#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/states/state_common.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_target_search.h"
#include "battle/unit/unit_voice_action.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"

namespace BTL {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kNear = 100.0f;
constexpr float kFleeDistance = 5000.0f;
constexpr int32_t kRouteFailLimit = 300;
// The state timer of the character data: the item delay after an item.
constexpr int32_t kStunCounter = 5;
// Area flag 1: the unit is outside the stage.
constexpr int32_t kOutsideArea = 1;
constexpr uint32_t kGuardHold = 0x400, kGuardHoldB = 0x400000;
// BS record: running speeds (variant 0, then 1-3) and the item-use delay.
constexpr uint32_t kBsRunSpeed = 20, kBsRunSpeedVariants = 356, kBsItemDelay = 56;
constexpr int32_t kItemUseTime = 180;
constexpr int32_t kItemResultCounter = 16;
// Game flag byte 502, bit 0x20.
constexpr int32_t kItemOnFriendFlag = 502 * 8 + 5;

using unit_states::Chance;
using unit_states::Skill;

void PlayVoice(CBtlUnitChara& u, int32_t cue, int32_t priority = kUnitLinePriority) {
  if (const auto f = GetUnitCharaHooks().playVoice) f(&u, cue, priority);
}

// Levitating: rising, falling or level; else walking. A motion already
// playing goes on.
void PlayMoveMotion(CBtlUnitBase& u) {
  int32_t n = 2;
  if (u.GetParam145()) {
    const float vy = u.GetParam37()->y;
    n = vy > 0.0f ? 203 : vy < 0.0f ? 204 : 201;
  }
  if (u.GetBaseMotionNo() != n) u.PlayMotionVariant(n);
}

float RunSpeed(const CBtlUnitChara& u) {
  const uint8_t* bs = u.GetParamRecord();
  if (!bs) return 0.0f;
  const int32_t v = u.GetVariant();
  return BtlF32(bs, v >= 1 && v <= 3 ? kBsRunSpeedVariants + 4 * uint32_t(v - 1) : kBsRunSpeed);
}

float GroundDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// One frame of moving towards the move goal (states 15 and 29); `toPoint`
// for state 15, whose route keeps inside the stage.
void MoveStep(CBtlUnitBase& u, bool toPoint) {
  const Vec3 goal = {u.GetMovePoint().x, 0.0f, u.GetMovePoint().z};
  const Vec3 self = *u.GetPosition();
  // 1. Falling out of a move, or held.
  if (!IsFreeState(u) && !u.IsSupported()) {
    u.RequestStateByIndex(5);
    return;
  }
  const CPCStatus* s = u.GetStatus();
  if (s->TestGuardBits(kGuardHold | kGuardHoldB) || s->TestAilment(8)) {
    u.RequestStateByIndex(1);
    return;
  }
  // 2. Arrived.
  if (GroundDistance(self, goal) < kNear) {
    u.RequestStateByIndex(11);
    return;
  }
  // 3. A move to a point gives way to an item, a hold, an order or a lock.
  if (toPoint) {
    const bool itemFree = u.GetParam145() || u.GetParam129() == 0 || CheckNotItemUse(u.GetUnitId(), true);
    if (!itemFree || u.GetParam118() || u.GetParam127() != 0 || u.GetParam163()) {
      u.RequestStateByIndex(11);
      return;
    }
  }
  // 4.
  PlayMoveMotion(u);
  // 5-6. The route step; after a good one the unit turns towards the
  // waypoint and runs.
  Vec3 waypoint = goal;
  UnitStateBook& book = u.Book();
  if (!u.PlanRouteStep(&waypoint, 0, toPoint)) {
    if (++book.routeFail >= kRouteFailLimit) {
      u.RequestStateByIndex(11);
      return;
    }
  } else {
    if (GroundDistance(self, waypoint) <= kNear) book.goalReached = 0;
    u.SetParam37({RunSpeed(u), u.GetParam37()->y});
    Vec3 to = {waypoint.x - self.x, 0.0f, waypoint.z - self.z};
    BTL::Vec3Normalize(&to, &to);
    Vec3 dir = u.GetAim();
    const float angle = Vec3AngleBetween(&dir, &to);
    float t = angle / kPi * 0.5f;
    if (t < 0.11f) t = 0.0f;
    BTL::Vec3Lerp(&dir, &dir, &to, t);
    BTL::Vec3Normalize(&dir, &dir);
    if (Vec3LengthSq(&dir) > 0.0f) {
      u.SetDirection(dir);
      u.SetFacing(dir);
      Vec3 rotation;
      u.SetRequestedRotation(*Vec3ToAngles(&rotation, &dir));
    }
  }
  // 7. Running against the goal stops the move.
  if (u.GetRequestWord() & req::kRun) {
    const Vec2 stick = u.GetMoveDirection();
    Vec3 a = {stick.x, 0.0f, stick.y};
    Vec3 b = {goal.x - self.x, 0.0f, goal.z - self.z};
    BTL::Vec3Normalize(&a, &a);
    BTL::Vec3Normalize(&b, &b);
    if (Vec3LengthSq(&a) > 0.0f && Vec3AngleBetween(&a, &b) > kPi * 0.5f) u.RequestStateByIndex(11);
  }
}

// ---- 15: move to a point --------------------------------------------------------

void MovePointEnter(CBtlUnitBase& u) {
  const Vec2 p = u.Book().movePoint;
  u.SetMovePoint({p.x, 0.0f, p.y});
  u.Book().routeFail = 0;
  u.Book().goalReached = 0;
}

void MovePointUpdate(CBtlUnitBase& u) { MoveStep(u, true); }

// ---- 29: flee ----------------------------------------------------------------------

void FleeEnter(CBtlUnitBase& u) {
  u.EndArte();
  u.CancelOrder();
  u.SetParam196(0);
  u.SetParam36(0);
  // Straight away from the stage centre, far beyond its edge.
  Vec3 away = {u.GetPosition()->x, 0.0f, u.GetPosition()->z};
  BTL::Vec3Normalize(&away, &away);
  u.SetMovePoint({away.x * kFleeDistance, 0.0f, away.z * kFleeDistance});
  u.Book().routeFail = 0;
  u.Book().goalReached = 0;
}

void FleeUpdate(CBtlUnitBase& u) {
  const CBtlMainState* state = GetBtlMainState();
  const float radius = state ? state->GetBgRadius() : 1100.0f;
  u.SetAreaFlag(kOutsideArea, std::hypot(u.GetPosition()->x, u.GetPosition()->z) > radius ? 1 : 0);
  MoveStep(u, false);
}

void FleeExit(CBtlUnitBase& u) { u.SetAreaFlag(kOutsideArea, 0); }

// ---- 25: taunt ---------------------------------------------------------------------

int32_t TauntVoice(const CBtlUnitChara& u, int32_t motion) {
  const int32_t chara = u.GetCharacterId();
  const bool nine = chara == 9 || chara == 537;
  const bool pair = chara == 7 || chara == 535 || chara == 8 || chara == 536;
  if (motion == 31) return nine || pair ? 38 : 39;
  if (nine) return 39 + std::clamp(u.GetVariant(), 0, 3);
  return pair ? 39 : 38;
}

// Skill 184's change of the target's battle values: the previous one, still
// running, taken back first.
void LowerTarget(CBtlUnitChara& t) {
  CPCStatus* s = t.GetStatus();
  if (t.GetStatusByte(2)) {
    t.SetStatusByte(2, 0);
    AddBattleWord(s, -t.GetTimedBonus1Amount());
    t.SetTimedBonus1Amount(0);
  }
  const float pick = RandomInt(2) == 0 ? SkillA(184) : SkillB(184);
  t.SetStatusByte(2, 1);
  t.SetStatusCounter(4, int32_t(SkillC(184)));
  t.SetTimedBonus1Amount(BattleWordBonus(pick));
  AddBattleWord(s, t.GetTimedBonus1Amount());
}

void TauntEnter(CBtlUnitBase& u) {
  UnitStateBook& book = u.Book();
  int32_t motion;
  if (book.lastTaunt == 68)
    motion = Skill(u, 69) ? 32 : 31;
  else
    motion = Skill(u, 68) ? 31 : 32;
  book.lastTaunt = motion == 31 ? 68 : 69;
  u.PlayMotionVariant(motion);
  PlayVoice(u, TauntVoice(u, motion), 1);  // a taunt cuts no line
  const int32_t self = u.GetUnitId();
  const int32_t opponents = u.GetOpponentSide(true);
  CBtlUnitChara* t = u.GetTarget();
  if (t && t->GetSide() == opponents) {
    t->RecordAttacker(self, 0, Skill(u, 257) ? 1500.0f : 1000.0f);
    if (Skill(u, 184)) LowerTarget(*t);
    if (Skill(u, 286) && Chance(SkillA(286))) t->ApplyStatusChange(18, 300, 0, 0, 0);
  }
  CPCStatus* s = u.GetStatus();
  if (s->GetGaugeLevel() > 0) {
    if (Skill(u, 70)) s->HpPercentAdd(int32_t(SkillA(70)), false);
    if (Skill(u, 71)) s->AddTpPercent(int32_t(SkillA(71)), false);
  }
  // Skill 181: whoever aims at the taunter turns to its nearest ally.
  if (Skill(u, 181)) {
    const int32_t allies = u.GetAllySide(true);
    for (int32_t i = 0, n = GetSideUnitCount(opponents); i < n; ++i) {
      CBtlUnitChara* e = GetSideUnit(opponents, i);
      if (!e || e->GetTargetId() != self) continue;
      if (CBtlUnitChara* other = FindNearestUnit(allies, e, false, self)) e->SetTarget(other->GetUnitId());
    }
  }
  // Skill 314: every other unit's action is interrupted.
  if (Skill(u, 314) && Chance(SkillA(314)))
    for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
      if (CBtlUnitBase* o = GetUnitCharaByIndex(i)->AsUnit(); o && o != &u) o->Book().cancelOnce = 1;
}

void TauntUpdate(CBtlUnitBase& u) {
  if (!u.IsMotionFinished()) return;
  const int32_t self = u.GetUnitId();
  float gain = SkillA(u.Book().lastTaunt);
  if (Skill(u, 302) && u.GetStoodFromTaunt()) gain = gain * SkillA(302) / 100.0f;
  AddOverLimitsPoint(self, ScaleOverLimitGain(self, gain));
  CPCStatus* s = u.GetStatus();
  if (Skill(u, 379) && s->GetGaugeLevel() <= 1 && Chance(SkillA(379))) {
    s->SetGaugeLevel(0);
    RaiseOverLimit(self, 1, false, false);
    if (s->GetGauge() < SkillB(379)) s->SetGauge(SkillB(379));
  }
  u.RequestStateByIndex(1);
}

// ---- 27: item use ------------------------------------------------------------------

bool IsReviveItem(int32_t item) {
  const CItemData& items = GetItemData();
  const int32_t row = items.GetIndex(item);
  return row > 0 && items.TestFlag(row, 1, 1);
}

void ItemEnter(CBtlUnitBase& u) {
  u.PlayMotionVariant(14);
  u.Book().flag16894 = 0;
  u.SetParam133(0);
  u.SetParam134(0);
  const CBtlUnitChara* t = GetUnitCharaById(u.GetParam130());
  int32_t voice;
  if (t == &u || (t && t->GetSide() != u.GetSide()))
    voice = 14;
  else
    voice = GetItemKind(u.GetParam129()) == 1 ? 15 : 16;
  PlayVoice(u, voice);
}

void ClearItem(CBtlUnitBase& u) {
  u.SetParam129(0);
  u.SetParam130(0);
}

// The frames before the unit may act again: BS +56, scaled by skill 57,
// halved with accessory 537, none with skill 389.
int32_t ItemDelay(const CBtlUnitChara& u) {
  if (Skill(u, 389)) return 0;
  const uint8_t* bs = u.GetParamRecord();
  float delay = bs ? float(BtlI32(bs, kBsItemDelay)) : 0.0f;
  if (Skill(u, 57)) delay = delay * SkillA(57) / 100.0f;
  if (u.GetStatus()->GetEquip4() == 537) delay *= 0.5f;
  return int32_t(delay);
}

void ItemUpdate(CBtlUnitBase& u) {
  if (!u.IsMotionFinished()) return;
  const int32_t item = u.GetParam129();
  int32_t target = u.GetParam130();
  if (item == 0 || target == 0) {
    if (u.GetStateCounter(kStunCounter) <= 0) u.RequestStateByIndex(1);
    return;
  }
  CBtlMainState* state = GetBtlMainState();
  if ((state && state->GetMysticSuspendAct()) || u.GetParam118()) {
    u.RequestStateByIndex(1);
    return;
  }
  const int32_t self = u.GetUnitId();
  if (!CanUseItemOn(item, item, target, self, false)) {
    ClearItem(u);
    return;
  }
  // A revive aimed at a standing unit goes to the first one down.
  if (IsReviveItem(item)) {
    const CBtlUnitChara* t = GetUnitCharaById(target);
    if (!t || t->GetLifeState() != 1) {
      const CBtlUnitChara* down = FindDownUnit(u.GetSide(), &u, true, 0);
      if (!down) {
        ClearItem(u);
        return;
      }
      target = down->GetUnitId();
      u.SetParam130(target);
    }
  }
  if (!UseBattleItem(item, target, self)) return;
  u.StartEffect101();
  if (state && !Skill(u, 306)) {
    state->SetNotItemUseTimeMax(float(kItemUseTime));
    state->SetNotItemUseTime(float(kItemUseTime));
  }
  if (u.GetSide() == 1) {
    if (CBtlUnitVoiceAction* va = GetUnitVoiceAction()) va->NotifyItemUse(u.GetCharacterId());
    const bool kept = (Skill(u, 311) && Chance(SkillA(311))) || item == 1563 || item == 1910;
    if (!kept) GetItemData().AddCount(item, -1, false);
    if (GetItemKind(item) == 0 && state) state->AddCounter(kItemResultCounter, 1);
    const CBtlUnitChara* t = GetUnitCharaById(target);
    if (u.GetCharacterId() == 7 && t && t != &u && t->GetSide() == 1 && t->GetCharacterId() != 7)
      BtlSetGameFlag(kItemOnFriendFlag, true);
  }
  const int32_t opponents = u.GetOpponentSide(true);
  for (int32_t i = 0, n = GetSideUnitCount(opponents); i < n; ++i)
    if (CBtlUnitChara* e = GetSideUnit(opponents, i)) e->RecordAttacker(self, 0, 300.0f);
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) GetUnitCharaByIndex(i)->SendStateEvent(self, item);
  ClearItem(u);
  u.SetStateCounter(kStunCounter, ItemDelay(u));
}

void ItemExit(CBtlUnitBase& u) { u.Book().flag16894 = 1; }

// ---- 28: hold at the origin --------------------------------------------------------

void HoldOriginEnter(CBtlUnitBase& u) {
  u.EndArte();
  u.CancelOrder();
  u.GetStatus()->SetGauge(0.0f);
  u.SetParam145(0);
  u.StopGroupEffects(6, 8.0f);
  u.SetParam37({0, 0});
  u.SetParam39({0, 0});
  u.SetRequestedRotation(*u.GetRotation());
  u.PlaceUnit({0, 0, 0}, false);
  u.SetPosition({0, 0, 0});
}

// ---- 35: one motion ----------------------------------------------------------------

void OneMotionEnter(CBtlUnitBase& u) { u.PlayMotionVariant(36); }

void OneMotionUpdate(CBtlUnitBase& u) {
  if (u.IsMotionFinished()) u.RequestStateByIndex(1);
}

}  // namespace

void AddOtherStates(UnitStateTable& table) {
  table[15] = {MovePointEnter, MovePointUpdate, nullptr};
  table[25] = {TauntEnter, TauntUpdate, nullptr};
  table[27] = {ItemEnter, ItemUpdate, ItemExit};
  table[28] = {HoldOriginEnter, nullptr, nullptr};
  table[29] = {FleeEnter, FleeUpdate, FleeExit};
  table[35] = {OneMotionEnter, OneMotionUpdate, nullptr};
}

}  // namespace BTL
