// The arte states: the approach to the target (14), the arte in progress
// with its commit (13) and the pause of an arte learned in battle (34);
// and what the chant states share with them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/camera_task.h"
#include "battle/present/effect_manager.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/unit/states/arte_steps.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_voice_action.h"
#include "game/online/game_flags.h"
#include "ui/text/string_dic.h"

namespace BTL {
namespace arte_steps {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = 0.017453292f;
constexpr uint32_t kIncapacitated = 8, kConfused = 4;
constexpr uint32_t kGuardHold = 0x400, kGuardHoldB = 0x400000;
// Flag numbers count bits: 502 * 8 + 2 is 4018, bit index 2 of byte 502, whose mask value is 4.
constexpr int32_t kWeaponArteFlag = 502 * 8 + 2;
constexpr int32_t kMysticArteAchievement = 28;

float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The angle between two directions on the ground plane; 0 when either is
// zero.
float FlatAngle(float ax, float az, float bx, float bz) {
  const float la = std::hypot(ax, az), lb = std::hypot(bx, bz);
  if (la <= 0.0f || lb <= 0.0f) return 0.0f;
  // Rounding can push the cosine of two parallel directions just past 1, where acos gives NaN,
  // hence the clamp.
  return std::acos(std::clamp((ax * bx + az * bz) / (la * lb), -1.0f, 1.0f));
}

Vec3 FlatAngles(float x, float z) {
  Vec3 v{x, 0.0f, z}, n, a;
  BTL::Vec3Normalize(&n, &v);
  Vec3ToAngles(&a, &n);
  return a;
}

// Every live unit of the unit's side other than the unit that has skill
// `s` and stands within its SK a units.
template <class F>
void ForNearbyAllies(CBtlUnitBase& u, int32_t s, F&& f) {
  // The reach is measured on the ground plane, so height is ignored and an ally exactly at the
  // reach still counts. The skill is looked up on the ally, not on u.
  const float reach = SkillA(s);
  for (int32_t i = 0, n = GetSideUnitCount(u.GetSide()); i < n; ++i) {
    CBtlUnitChara* o = GetSideUnit(u.GetSide(), i);
    if (!o || o == &u || o->GetLifeState() != 0 || !o->GetStatus()->IsSkillActive(s)) continue;
    if (FlatDistance(*o->GetPosition(), *u.GetPosition()) <= reach) f(*o);
  }
}

}  // namespace

const uint8_t* CurrentArte(const CBtlUnitBase& u) { return FindArteRecord(u.Book().currentArte); }
// A missing record gives -1, which matches no single kind but does pass tests such as kind < 6, so
// range tests need a record checked beforehand.
int32_t Kind(const uint8_t* ma) { return ma ? BtlI32(ma, kMaKind) : -1; }
bool OnGround(const CBtlUnitBase& u) { return u.IsSupported() != 0; }

// Sets the rotation and the matching forward vector together so the two agree. Zero angles give
// (0, 0, 1), a yaw of 90 degrees gives (1, 0, 0), and a positive pitch points downwards. Roll does
// not enter into it.
void WriteRotation(CBtlUnitBase& u, const Vec3& r) {
  u.SetRotation(r);
  const float cp = std::cos(r.x);
  u.SetFacing({std::sin(r.y) * cp, -std::sin(r.x), std::cos(r.y) * cp});
}

// Needs a non-null record, as the id is read from it after the switch. It must run while the
// pad-controlled mark still stands, since kind 0 picks its chain counter by it: 1 in the air, 2 on
// the ground under the pad, otherwise 0.
void CountUse(CBtlUnitBase& u, const uint8_t* ma) {
  CBtlMainState* state = GetBtlMainState();
  const bool party = u.GetSide() == 1;
  switch (Kind(ma)) {
    case 0: u.AddChainCounter(!OnGround(u) ? 1 : u.IsPadControlled() ? 2 : 0, 1); break;
    case 4: u.AddChainCounter(3, 1); break;
    case 5: u.AddChainCounter(4, 1); break;
    case 6:
    case 7:
    case 10:
    case 11:
      if (party && state) state->AddCounter(29, 1);
      break;
    case 8:
    case 9:
      u.AddChainCounter(5, 1);
      u.StartArteEffect();
      break;
    case 13:
      if (state) {
        // This mark names the owner of the running mystic arte. PerformExit compares it with the
        // leaving unit before lifting the suspension and area flag 4.
        state->SetMysticCharaNo(u.GetUnitId());
        state->SetMysticSuspendAct(true);
        if (party) {
          state->AddCounter(12, 1);
          const int32_t mode = u.GetStatus()->GetControlMode();
          if ((mode == 0 || mode == 1) && !state->IsTutorialRun()) SetAchievementFlag(kMysticArteAchievement, 1);
        }
      }
      SetAreaFlagOfOthers(4, 1, u.GetUnitId(), u.GetTargetId());
      u.GetStatus()->SetGauge(0.0f);
      break;
    case 14:
      if (state) state->SetKind14Unit(u.GetUnitId());
      break;
    default: break;
  }
  const int32_t id = BtlI32(ma, kMaId);
  u.GetStatus()->AddArtsUseCount(id, 1);
  if (CBtlUnitVoiceAction* va = GetUnitVoiceAction()) va->NotifyArteRepeat(u.GetCharacterId(), id);
  // Character 1 using one of these artes with a weapon of category 4 marks
  // game flag byte 502 bit 4.
  if (u.GetCharacterId() == 1 && u.GetStatus()->GetWeaponValue() == 4 &&
      In(id, {18, 19, 21, 22, 24, 25, 27, 28, 32, 915}))
    BtlSetGameFlag(kWeaponArteFlag, true);
}

// Nothing is paid at gauge level 3 or above, or for an arte being learned, so learnedArte must
// still be set when this runs.
void PayTp(CBtlUnitBase& u, const uint8_t* ma) {
  if (u.GetStatus()->GetGaugeLevel() >= 3 || u.Book().learnedArte != 0) return;
  int32_t cost = GetArteTpCost(u.GetUnitId(), BtlI32(ma, kMaId));
  const float share = SkillB(338);
  ForNearbyAllies(u, 338, [&](CBtlUnitChara& o) {
    // Each ally's part is taken from the cost still left, rounded down. With a cost of 20 and a
    // share of 25 the first ally pays 5, the second int(3.75) = 3, and 12 stay with the user. An
    // ally short of TP pays nothing and leaves the cost as it was.
    const int32_t part = int32_t(float(cost) * share / 100.0f);
    if (part > 0 && o.GetStatus()->GetTp() >= part) {
      o.GetStatus()->AddTp(-part);
      cost -= part;
    }
  });
  // Read before the payment, so that the voice call gets the rate on both sides of it.
  const int32_t before = u.GetStatus()->GetTpRate();
  u.GetStatus()->AddTp(-cost);
  if (CBtlUnitVoiceAction* va = GetUnitVoiceAction())
    va->NotifyLowTp(u.GetCharacterId(), before, u.GetStatus()->GetTpRate());
}

// The extra TP is all or nothing: a unit that cannot cover it pays none and gets no skill90 mark.
// PerformExit clears the mark.
void PaySkill90(CBtlUnitBase& u, const uint8_t* ma) {
  const int32_t kind = Kind(ma), type = BtlI32(ma, kMaTargetType);
  if (!Skill(u, 90) || !(kind < 6 || kind == 8 || kind == 9) || !In(type, {0, 1, 4})) return;
  const int32_t extra = int32_t(SkillA(90));
  if (u.GetStatus()->GetTp() >= extra) {
    u.GetStatus()->AddTp(-extra);
    u.Book().skill90 = 1;
  }
}

// Works in three stages: it strips the requests the arte does not admit, lets CheckTransitions act
// on the rest, then picks a follow-up state itself once the arte runner is idle.
void PerformUpdate(CBtlUnitBase& u, bool spellBranch) {
  using namespace req;
  UnitStateBook& b = u.Book();
  b.jumpCancel = 0;
  // Set by PerformEnter when it hands over to state 34. No other state may be asked for in the
  // meantime; LearnExit clears it.
  if (b.artePause) return;
  const bool idle = u.IsArteRunnerIdle();
  uint32_t w = u.GetRequestWord();
  // A running arte cannot be broken off by these requests; bits outside this list still reach
  // CheckTransitions.
  if (!idle) w &= ~(kJump | kBackstep | kGuard | kWalk | kRun | kArte);
  bool jumpCancel = false;
  if (w & kJump) {
    if (!u.GetParam26()) w &= ~kJump;
    if (!Skill(u, 275)) w &= ~kJump;
    if (w & kJump) {
      // The jump bit is taken out even when it is granted, so CheckTransitions never sees it here.
      // The jump is carried out further down, where the chain is reset first.
      w &= ~kJump;
      jumpCancel = true;
    }
  }
  if ((w & kBackstep) && (!u.GetParam26() || !(Skill(u, 252) || (Skill(u, 449) && b.currentArte == 1412))))
    w &= ~kBackstep;
  if ((w & kGuard) && !u.GetParam88()) w &= ~kGuard;
  if (w & (kWalk | kRun)) {
    if (!u.IsPadControlled() || (!IsFreeState(u) && !OnGround(u))) {
      w &= ~(kWalk | kRun);
      b.directionHold = 0;
    } else {
      bool held = false;
      if (u.GetStatus()->GetControlMode() == 0) {
        const Vec2 stick = u.GetMoveDirection();
        const Vec3& f = *u.GetDirection();
        // The stick must stay within 22.5 degrees of the facing. The count has to exceed 5, so the
        // sixth such update is the first to pass as held and stand in for skill 307.
        if (FlatAngle(stick.x, stick.y, f.x, f.z) <= 22.5f * kDegree) {
          ++b.directionHold;
          held = b.directionHold > 5;
        } else {
          b.directionHold = 0;
        }
      }
      if (!u.GetParam26() || (!Skill(u, 307) && !held)) w &= ~(kWalk | kRun);
    }
  }
  // Stored before CheckTransitions, so the requests dropped above are off the unit by the time
  // transitions are tried.
  u.SetRequestWord(w);
  if (u.CheckTransitions()) {
    u.EndArte();
    return;
  }
  // An arte begun in the air that has since landed ends here, even while its runner is still busy.
  if (b.arteInAir && OnGround(u) && u.GetParam43()) {
    u.EndArte();
    u.RequestStateByIndex(6);
    return;
  }
  if (!idle) return;
  // The jump bit survives the filter above only with an idle runner, so a granted jump always gets
  // past the idle test to this point.
  if (jumpCancel) {
    u.ResetChain();
    b.jumpCancel = 1;
    u.EndArte();
    u.RequestStateByIndex(5);
    return;
  }
  // Tested before arteFinished: a spell goes on to state 16 as soon as the runner is idle, without
  // waiting for that mark.
  if (spellBranch && b.spell) {
    u.RequestStateByIndex(16);
    return;
  }
  if (!b.arteFinished) return;
  if (spellBranch) {
    const bool free = IsFreeState(u);
    // A free unit goes to 1 wherever it is. Otherwise an airborne unit goes to 5, and a grounded
    // one to 1 or, with GetParam105 set, to 6.
    u.RequestStateByIndex(free ? 1 : !OnGround(u) ? 5 : !u.GetParam105() ? 1 : 6);
  } else {
    u.RequestStateByIndex(!IsFreeState(u) && !OnGround(u) ? 5 : 1);
  }
}

// Undoes the marks that CountUse and PaySkill90 left. With overLimitRaises it first hands the
// unit's gauge level on to others.
void PerformExit(CBtlUnitBase& u, bool overLimitRaises) {
  u.Book().skill90 = 0;
  CBtlMainState* state = GetBtlMainState();
  const int32_t id = u.GetUnitId();
  if (state && state->GetKind14Unit() == id) state->SetKind14Unit(0);
  if (overLimitRaises) {
    // Skills 355-357 lift the nearby allies at or below the unit's level.
    for (int32_t level = 1; level <= 3; ++level) {
      const int32_t s = 354 + level;
      if (!Skill(u, s) || u.GetStatus()->GetGaugeLevel() != level) continue;
      ForNearbyAllies(u, s, [&](CBtlUnitChara& o) {
        CPCStatus* os = o.GetStatus();
        if (os->GetGaugeLevel() > level) return;
        // The level goes back to 0 first, so the raise can pass the full level; the skill 404
        // raise below passes a difference instead.
        os->SetGaugeLevel(0);
        RaiseOverLimit(o.GetUnitId(), level, false, false);
        // Keeps the larger value, so an ally whose gauge is already above the skill's amount loses
        // nothing.
        os->SetGauge(std::max(os->GetGauge(), SkillB(s)));
      });
    }
    const int32_t chara = u.GetCharacterId();
    int32_t level = u.GetStatus()->GetGaugeLevel();
    if (In(chara, {1, 527, 544}) && level > 0) {
      for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
        CBtlUnitChara* o = GetUnitCharaByIndex(i);
        if (!o || o == &u || o->GetLifeState() != 0 || !o->GetStatus()->IsSkillActive(404)) continue;
        const int32_t m = o->GetStatus()->GetGaugeLevel();
        if (m != level && float(RandomInt(100)) < SkillA(404) && level > m)
          RaiseOverLimit(o->GetUnitId(), level - m, false, false);
        level -= m;
      }
    }
  }
  // Another unit leaving its arte meanwhile must not end the mystic arte's hold on the battle, so
  // only the recorded owner releases it.
  if (state && state->GetMysticCharaNo() == id) {
    state->SetMysticCharaNo(0);
    state->SetMysticSuspendAct(false);
    for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
      if (CBtlUnitChara* o = GetUnitCharaByIndex(i)) o->SetAreaFlag(4, 0);
  }
}

}  // namespace arte_steps

namespace {

using namespace arte_steps;

// ---- state 14: the approach ---------------------------------------------------------

void ApproachEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  // Starts as the queued arte, but may be replaced below by a learned or boosted one. Later steps
  // must therefore read currentArte, not the queue.
  b.currentArte = u.GetQueuedArte();
  b.learnedArte = 0;
  b.confusedSwing = 0;
  b.approachStarted = 0;
  b.routeFail = 0;
  b.goalReached = 0;
  // The approach takes the pad's stored arte input. Left stored, the pad
  // would ask for the same arte again every frame, which this state accepts,
  // and the approach would start over every frame and never reach its arte.
  u.SetArteInput(3, 0);
  const uint8_t* ma = CurrentArte(u);
  // An arte id that names no record in either byte order: nothing to do.
  if (!ma) {
    u.RequestStateByIndex(1);
    return;
  }
  // Kind and id stay those of the queued arte, even after currentArte changes below.
  const int32_t kind = Kind(ma), id = BtlI32(ma, kMaId), unit = u.GetUnitId();
  CBtlMainState* state = GetBtlMainState();
  if (!(state && state->IsTutorialRun())) {
    if (kind <= 5)
      if (const int32_t learned = PickLearnableArte(unit)) b.learnedArte = b.currentArte = learned;
    // A newly picked arte takes precedence: boosting, and learning the chosen kind 8 or 9 arte
    // itself, are tried only when nothing was picked.
    if (b.learnedArte == 0) {
      if (const int32_t boosted = CheckBoostMagicArts(unit, id)) {
        b.currentArte = boosted;
        if (CanLearnArteInBattle(unit, boosted)) b.learnedArte = boosted;
      } else if ((kind == 8 || kind == 9) && CanLearnArteInBattle(unit, id)) {
        b.learnedArte = id;
      }
    }
  }
  // Rewritten as the record's own id, the value PerformEnter compares it with.
  if (u.GetParam127() == u.GetQueuedArte()) u.SetParam127(id);
  // Remembers how the arte began, so that ApproachUpdate and PerformUpdate can tell a landing from
  // an arte begun on the ground.
  b.arteInAir = OnGround(u) ? 0 : 1;
  if (u.GetStatus()->TestAilment(kConfused) && RandomInt(100) < 50) b.confusedSwing = 1;
  // ApproachExit lifts this block again when the arte is of kind 14.
  if (kind == 14 && state) state->SetArteBlock(true);
}

// Each update either asks for a state or leaves the unit approaching. Going to 13 performs the
// arte, and most early exits do so from where the unit stands; 11 gives the approach up.
void ApproachUpdate(CBtlUnitBase& u) {
  using namespace req;
  UnitStateBook& b = u.Book();
  // After 8 frames of approach the unit may jump, step, guard back or guard.
  if (u.GetParam85() > 7)
    for (uint32_t bit : {kJump, kBackstep, kStepIn, kGuardBack, kGuard})
      if (!u.IsRequestAllowed(bit)) u.AddRequest(bit);
  if (u.CheckTransitions()) return;
  auto to = [&](int32_t s) { u.RequestStateByIndex(s); };
  const uint8_t* ma = CurrentArte(u);
  if (!ma) return to(1);
  const int32_t kind = Kind(ma), type = BtlI32(ma, kMaTargetType), unit = u.GetUnitId();
  if (In(kind, {12, 13, 14})) return to(13);
  if (b.confusedSwing) {
    // The swing misfires: a stumble thrown backwards.
    HitReaction& hit = u.HitBook().reaction;
    hit.attackStatus = 703;
    hit.x = -u.GetDirection()->x;
    hit.z = -u.GetDirection()->z;
    hit.flags |= kReactionPending;
    b.forcedKnockBack = 1;
    return to(21);
  }
  if (u.GetParam184()) return to(13);
  const int32_t mode = u.GetStatus()->GetControlMode();
  if (mode == 0 || mode == 1) {
    if (u.GetSide() == 1 && kind == 15 && b.currentArte == u.GetInputArteId(15, 0)) return to(13);
    if ((type == 2 || type == 3) && In(kind, {4, 5, 7, 9, 11})) u.SetMoveTarget(unit);
  }
  // A unit that is neither free nor supported cannot walk, so it performs the arte at once. One
  // that has landed since the approach began goes to 6 instead.
  if (!IsFreeState(u)) {
    if (!OnGround(u)) return to(13);
    if (b.arteInAir) return to(6);
  }
  const CPCStatus* status = u.GetStatus();
  if (status->TestGuardBits(kGuardHold | kGuardHoldB) || status->TestAilment(kIncapacitated)) return to(1);
  // Types 0 and 1 use the attack target, types 2 and 3 the unit from GetParam83. Other types keep
  // 0 and so perform the arte without an approach.
  int32_t targetId = 0;
  if (type == 0 || type == 1)
    targetId = u.GetTargetId();
  else if (type == 2 || type == 3)
    targetId = u.GetParam83();
  const CBtlUnitChara* target = targetId ? GetUnitCharaById(targetId) : nullptr;
  if (!target || target == &u) return to(13);
  const Vec3 self = *u.GetPosition(), at = *target->GetPosition();
  const float dx = at.x - self.x, dz = at.z - self.z;
  // Turning to the target once it is in range.
  if (!b.approachStarted) {
    const bool inRange = CheckRangeMagicArts(unit, b.currentArte);
    // In control mode 0 the turn starts on the first update that gets here, in range or not, so
    // such a unit does not walk up. It faces the target only if that is in range and within 50
    // degrees of its facing; otherwise it keeps its rotation. The other modes walk until in range.
    if (mode == 0) {
      b.approachStarted = 1;
      b.faceRotation = *u.GetRotation();
      const Vec3& f = *u.GetDirection();
      if (inRange && FlatAngle(f.x, f.z, dx, dz) <= 50.0f * kDegree) b.faceRotation = FlatAngles(dx, dz);
    } else if (inRange) {
      b.approachStarted = 1;
      b.faceRotation = FlatAngles(dx, dz);
    }
  }
  // Once started, the turn is never dropped for more walking, and the stored rotation does not
  // follow a target that moves. The arte begins when the yaw is within one degree of it.
  if (b.approachStarted) {
    if (u.GetBaseMotionNo() == 2) u.PlayMotionVariant(0);
    u.SetRequestedRotation(b.faceRotation);
    if (std::fabs(WrapAngle(b.faceRotation.y - u.GetRotation()->y, kPi)) >= kDegree) return;
    return to(13);
  }
  // Out of range: walk up to the target.
  const Vec3 goal{at.x, 0.0f, at.z};
  u.SetMovePoint(goal);
  if (FlatDistance(self, goal) <= 100.0f) return to(13);
  const bool levitating = u.GetParam145() != 0;
  const bool mayMove = levitating || u.GetParam129() == 0 || CheckNotItemUse(unit, true);
  // The approach is also given up when GetParam127 names an arte other than the current one; 0 is
  // no obstacle.
  if (!mayMove || u.GetParam118() || !(u.GetParam127() == 0 || u.GetParam127() == b.currentArte)) return to(11);
  if (u.GetParam163()) {
    u.SetParam127(0);
    return to(11);
  }
  if (levitating) {
    const float vy = u.GetParam37()->y;
    // The number follows the vertical speed: 203 rising, 204 sinking, 201 level.
    u.SetParam19(vy > 0.0f ? 203 : vy < 0.0f ? 204 : 201);
  } else if (u.GetBaseMotionNo() != 2) {
    u.PlayMotionVariant(2);
  }
  Vec3 waypoint{};
  if (!u.PlanRouteStep(&waypoint, targetId, false)) {
    // A successful step does not reset the count, so it is 300 failures over the whole approach,
    // not in a row, that end it.
    if (++b.routeFail >= 300) return to(11);
  } else {
    if (FlatDistance(self, waypoint) <= 100.0f) b.goalReached = 0;
    // Byte offsets into the unit's parameter record, one for each variant from 0 to 3. Without a
    // record, or with another variant, the speed is 0.
    static constexpr uint32_t kRunSpeed[4] = {20, 356, 360, 364};
    const uint8_t* bs = u.GetParamRecord();
    const int32_t variant = u.GetVariant();
    const float speed = bs && variant >= 0 && variant < 4 ? BtlF32(bs, kRunSpeed[variant]) : 0.0f;
    u.SetParam37({speed, u.GetParam37()->y});
    const Vec3 aim = u.GetAim();
    Vec3 want{waypoint.x - self.x, 0.0f, waypoint.z - self.z}, wantN;
    BTL::Vec3Normalize(&wantN, &want);
    const float angle = FlatAngle(aim.x, aim.z, wantN.x, wantN.z);
    // The blend is half the angle's share of a half turn: 90 degrees gives 0.25, 180 gives 0.5.
    // Below 0.11, which is 39.6 degrees, it drops to 0 and the unit keeps its aim.
    float t = angle / kPi * 0.5f;
    if (t < 0.11f) t = 0.0f;
    Vec3 d{FloatLerp(aim.x, wantN.x, t), 0.0f, FloatLerp(aim.z, wantN.z, t)}, dn;
    BTL::Vec3Normalize(&dn, &d);
    // Exactly opposite directions cancel out at a blend of 0.5. A zero vector names no heading, so
    // the old one stays.
    if (dn.x != 0.0f || dn.z != 0.0f) {
      u.SetDirection(dn);
      u.SetFacing(dn);
      Vec3 r;
      Vec3ToAngles(&r, &dn);
      u.SetRequestedRotation(r);
    }
  }
  if (u.GetRequestWord() & kRun) {
    const Vec2 stick = u.GetMoveDirection();
    // Running away from the target cancels the approach. A centred stick gives an angle of 0 and
    // does not.
    if (FlatAngle(stick.x, stick.y, goal.x - self.x, goal.z - self.z) > 90.0f * kDegree) return to(11);
  }
  // As long as the arte stays usable, side 1 may approach without a time limit. An arte that is no
  // longer usable falls through to 11 without the event.
  if (CheckUseMagicArts(unit, b.currentArte, false, b.learnedArte != 0)) {
    if (u.GetSide() == 1) return;
    // An enemy gives up after 360 frames, 180 in over-limit.
    const int32_t limit = status->GetGaugeLevel() != 0 ? 180 : 360;
    if (u.GetParam85() < limit) return;
    u.SendApproachEvent();
  }
  to(11);
}

void ApproachExit(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  // The current arte may have no record here; Kind then gives -1 and the block is left alone.
  if (Kind(CurrentArte(u)) == 14)
    if (CBtlMainState* state = GetBtlMainState()) state->SetArteBlock(false);
  b.approachStarted = 1;
  b.confusedSwing = 0;
}

// ---- state 13: the arte in progress ---------------------------------------------------

// Character 4's story turn: until game flag byte 509 bit 0x20 is set, its
// MA 182 at gauge level 4, used more than 199 times, under skill 348 and
// with no mystic arte running, becomes the hidden mystic arte against the
// first character-294 unit (else character-542 unit) at half HP or less.
// The unit that arte is aimed at; 0 for none.
constexpr int32_t kHiddenMysticFlag = 509 * 8 + 5;
constexpr int32_t kHiddenMysticFrom = 182, kHiddenMystic = 1351;

int32_t HiddenMysticTarget(const CBtlUnitBase& u, int32_t id) {
  const CPCStatus* s = u.GetStatus();
  const CBtlMainState* state = GetBtlMainState();
  if (BtlGameFlag(kHiddenMysticFlag) || u.GetCharacterId() != 4 || id != kHiddenMysticFrom || s->GetGaugeLevel() <= 3 ||
      s->GetArtsUseCount(kHiddenMysticFrom) <= 199 || !Skill(u, 348) || (state && state->GetMysticCharaNo() != 0))
    return 0;
  for (int32_t chara : {294, 542})
    for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
      const CBtlUnitChara* o = GetUnitCharaByIndex(i);
      if (!o || o->GetCharacterId() != chara) continue;
      // The first unit found decides. If a character-294 unit is present above half HP the answer
      // is 0, and character 542 is not looked for.
      return o->GetStatus()->GetHpRate() <= 50 ? o->GetUnitId() : 0;
    }
  return 0;
}

// The chant frames of a spell after the skills, items and levels that
// lengthen or shorten it.
int32_t ChantFrames(CBtlUnitBase& u, const uint8_t* ma) {
  // The order of the steps matters: most of them scale what the earlier ones left, and the later
  // ones that set 0 override everything before them.
  UnitStateBook& b = u.Book();
  const CPCStatus* status = u.GetStatus();
  const int32_t base = BtlI32(ma, kMaChant), kind = Kind(ma), id = BtlI32(ma, kMaId);
  const int32_t variant = u.GetVariant();
  float frames = float(base);
  // Timer 2 is the get-up chant timer of skill 363.
  if (base != 0 && u.GetTimer2() > 0 &&
      (IsArteOfCharacter(1, id) || IsArteOfCharacter(2, id) || IsArteOfCharacter(3, id) || IsArteOfCharacter(11, id)))
    frames = SkillB(363);
  // Takes up an interrupted chant of the same arte where it stopped, replacing the value worked
  // out so far.
  if (Skill(u, 212) && b.chantInterrupted && u.GetParam180() == id) frames = float(b.chantLeft);
  for (int32_t s : {202, 203})
    if (Skill(u, s)) frames += float(base) * SkillA(s) / 100.0f - float(base);
  if (Skill(u, 219)) frames = frames * SkillA(219) / 100.0f;
  if (Skill(u, 414) && (variant == 2 || variant == 3)) frames = frames * SkillA(414) / 100.0f;
  if (Skill(u, 213) && (kind == 1 || kind == 2)) {
    // The second roll happens only if the first fails: with values of 20 and 10 the chant vanishes
    // 20 percent of the time and doubles 8 percent.
    if (float(RandomInt(100)) < SkillA(213))
      frames = 0.0f;
    else if (float(RandomInt(100)) < SkillB(213))
      frames *= 2.0f;
  }
  if (Skill(u, 216) && kind == 1 && float(status->GetHpRate()) <= SkillA(216) &&
      float(status->GetTpRate()) >= SkillB(216)) {
    u.SetSkill216Flag(1);
    frames = 0.0f;
  }
  const bool variant23 = variant == 2 || variant == 3;
  if ((kind == 8 || kind == 10) && (Skill(u, 218) || (Skill(u, 424) && variant23))) {
    // The arte named by the record's first condition of kind 1.
    int32_t named = 0;
    // Six conditions, with their kinds in words 24 to 29 and their values in words 30 to 35 of the
    // record; the first non-zero match is taken.
    for (uint32_t i = 0; i < 6 && named == 0; ++i)
      if (BtlI32(ma, 4 * (24 + i)) == 1) named = BtlI32(ma, 4 * (30 + i));
    const int32_t chain = u.GetParam33();
    // The chant is dropped when the named arte is the latest entry in the chain history.
    if (named != 0 && chain > 0 && u.GetChainHistoryEntry(chain - 1) == named) {
      u.SetSkill216Flag(0);
      frames = 0.0f;
    }
  }
  const float cut = SkillB(335);
  // Several allies compound: with a cut of 10, two of them bring 100 frames to 90 and then 81.
  ForNearbyAllies(u, 335, [&](CBtlUnitChara&) { frames -= frames * cut / 100.0f; });
  const int32_t accessory = status->GetEquip4();
  if (accessory == 500) frames = frames * 85.0f / 100.0f;
  if (accessory == 501) frames = frames * 75.0f / 100.0f;
  if (accessory == 556) frames = frames * 50.0f / 100.0f;
  // Kept last so that it overrides every figure above. The skill 216 mark goes too, as the missing
  // chant is no longer that skill's doing.
  if (b.learnedArte != 0 || status->GetGaugeLevel() > 0) {
    u.SetSkill216Flag(0);
    frames = 0.0f;
  }
  return SaturateToInt(frames);
}

void PerformEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  b.directionHold = 0;
  WriteRotation(u, *u.GetRotation());
  const uint8_t* ma = CurrentArte(u);
  if (!ma) {
    u.RequestStateByIndex(1);
    return;
  }
  int32_t id = BtlI32(ma, kMaId);
  if (id == u.GetParam127()) {
    u.SetParam128(0);
    u.SetParam127(0);
  }
  // An arte learned now first holds the battle (state 34).
  if (u.GetPrevActionState() != 36 && b.learnedArte != 0) {
    SetFreezeBitOfOthers(2, true, u.GetUnitId());
    if (CBtlEffectManagerTask* effects = GetEffectManager()) effects->SetAllEffectPause(true);
    b.artePause = 1;
    u.RequestStateByIndex(34);
    return;
  }
  // (A table without the hidden arte's record keeps the arte asked for.)
  if (const int32_t foe = HiddenMysticTarget(u, id))
    if (const uint8_t* hidden = FindArteRecord(kHiddenMystic)) {
      ma = hidden;
      id = BtlI32(ma, kMaId);
      b.currentArte = kHiddenMystic;
      u.SetTarget(foe);
    }
  u.SetArtsId(id);
  u.StartArte(id);
  b.startGaugeLevel = std::clamp(u.GetStatus()->GetGaugeLevel(), 0, 4);
  b.arteVoice[0] = b.arteVoice[1] = 0;
  // Cleared before ChantFrames, which may set it for this arte.
  u.SetSkill216Flag(0);
  int32_t frames = ChantFrames(u, ma);
  // Decided by the record's chant, not by the frames left. A spell cut down to 0 frames is still a
  // spell and goes through state 16.
  b.spell = BtlI32(ma, kMaChant) != 0 ? 1 : 0;
  if (b.spell) {
    // Each step of GetParam33 takes 8 percent off: 100 frames at 3 become 76. From 13 steps on the
    // result would be negative, hence the floor of 0.
    frames = std::max(0, frames - frames * u.GetParam33() * 8 / 100);
    const int32_t chara = u.GetCharacterId();
    if (chara == 9 || chara == 537) {
      const int32_t variant = u.GetVariant();
      if (variant == 0) frames = frames * 67 / 100;
      if (variant == 2 || variant == 3) frames = frames * 50 / 100;
    }
    // A spell leaves here with nothing counted or paid and with learnedArte still set.
    u.SetArteCounter(1, frames);
    b.chantInterrupted = 0;
    b.arteResume = 0;
    return;
  }
  u.SetArteCounter(1, frames);
  // The order counts: CountUse reads the pad-controlled mark and PayTp reads learnedArte, so both
  // are cleared only after these calls.
  CountUse(u, ma);
  PayTp(u, ma);
  PaySkill90(u, ma);
  u.SetPadControlled(0);
  b.learnedArte = 0;
}

void PerformUpdate13(CBtlUnitBase& u) { PerformUpdate(u, true); }
void PerformExit13(CBtlUnitBase& u) { PerformExit(u, true); }

// ---- state 34: an arte learned in battle ------------------------------------------------

void LearnEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  u.SetParam37({0, 0});
  u.SetParam39({0, 0});
  WriteRotation(u, *u.GetRotation());
  u.PlayMotionVariant(34);
  CPCStatus* status = u.GetStatus();
  const int32_t learned = b.learnedArte;
  status->LearnArts(learned, true);
  u.LearnMagicArts();
  // The arte goes into the first empty slot of the four. With none empty it is learned all the
  // same and the slots stay as they are.
  for (int32_t slot = 0; slot < 4; ++slot)
    if (status->GetArtsValue(slot, 0) == 0) {
      status->SetArtsValue(slot, learned, 0);
      break;
    }
  // LearnUpdate waits for this counter to run out before it asks for state 13.
  u.SetStateCounter(5, 45);
  if (CBtlCameraTask* camera = GetCameraTask()) camera->FocusUnit(u.GetUnitId());
  if (CBtl2DManagerTask* hud = Get2DManager()) hud->ShowArtsName(u.GetUnitId(), GetTextById(180001), 0);
  u.StartEffect234();
  const int32_t kind = Kind(FindArteRecord(learned));
  if (const auto play = GetUnitCharaHooks().playVoice) play(&u, kind >= 8 && kind <= 11 ? 25 : 24, kUnitLinePriority);
}

void LearnUpdate(CBtlUnitBase& u) {
  // GetParam118 wins over the counter and ends in state 1, so the learned arte is then not
  // performed.
  if (u.GetParam118())
    u.RequestStateByIndex(1);
  else if (u.GetStateCounter(5) <= 0)
    u.RequestStateByIndex(13);
}

// Releases the freeze, the effect pause and artePause that PerformEnter set before asking for this
// state. Doing it on exit covers both ways out of LearnUpdate.
void LearnExit(CBtlUnitBase& u) {
  if (CBtlCameraTask* camera = GetCameraTask()) camera->ReleaseUnitFocus(u.GetUnitId());
  SetFreezeBitOfOthers(2, false, u.GetUnitId());
  if (CBtlEffectManagerTask* effects = GetEffectManager()) effects->SetAllEffectPause(false);
  u.Book().artePause = 0;
}

}  // namespace

void AddArteStates(UnitStateTable& table) {
  // The indices are the numbers that the RequestStateByIndex calls pass, so an entry cannot be
  // moved without changing those calls.
  table[13] = {PerformEnter, PerformUpdate13, PerformExit13, nullptr, true};
  table[14] = {ApproachEnter, ApproachUpdate, ApproachExit, nullptr, true};
  table[34] = {LearnEnter, LearnUpdate, LearnExit, nullptr, false};
}

}  // namespace BTL
