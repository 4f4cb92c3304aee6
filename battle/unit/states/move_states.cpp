// Standing, walking, running, walking back and stopping. Stand is where a
// unit returns whenever nothing else is asked of it, and carries out the
// battle menu's orders (an item, an arte); the moving states are asked for
// again every frame their input lasts and set speed and direction each
// time; Stop brakes until the unit no longer moves.
#include <algorithm>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/states/move_support.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"
#include "battle/unit/unit_strike_items.h"

namespace BTL {
namespace {

using namespace unit_move;

constexpr uint32_t kMaTargetType = 188;
constexpr uint32_t kBsWalk = 16, kBsRun = 20, kBsWalkBack = 24;
constexpr uint32_t kBsRunVariants[3] = {356, 360, 364};
constexpr int32_t kWalkBackStandFrame = 60;
constexpr float kDegreesPerRadian = 57.295776f;

using unit_states::MysticSuspended;

// Walk and Run: HP and TP come back while the player free-runs.
bool FreeRunRegen(CBtlUnitBase& u) {
  if (!u.IsPadControlled()) return false;
  UnitStateBook& book = u.Book();
  if (Skill(u, 296)) u.GetStatus()->AddHp(Accumulate(&book.hpRegen, SkillA(296)));
  if (Skill(u, 297)) u.GetStatus()->AddTp(Accumulate(&book.tpRegen, SkillA(297)));
  return false;
}

// The motion of a levitating unit by its vertical speed.
int32_t HoverMotion(const CBtlUnitBase& u, int32_t rising, int32_t sinking, int32_t level) {
  const float vy = u.GetParam37()->y;
  return vy > 0.0f ? rising : vy < 0.0f ? sinking : level;
}

// Walk and Run: the speed along the move direction, facing it.
void EnterMove(CBtlUnitBase& u, int32_t motion, float speed) {
  if (!Moves(u)) {
    u.RequestStateByIndex(5);
    return;
  }
  if (Levitating(u))
    u.SetParam19(HoverMotion(u, 203, 204, 201));
  else
    u.PlayMotionVariant(motion);
  u.SetParam37({speed, u.GetParam37()->y});
  const Vec2 d = u.GetMoveDirection();
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const Vec3 aim = length > 0.0f ? Vec3{d.x / length, 0.0f, d.y / length} : Vec3{0, 0, 0};
  u.SetDirection(aim);
  FaceAim(u, u.GetAim());
}

// ---- state 1, Stand ----------------------------------------------------------------

void StandEnter(CBtlUnitBase& u) {
  if (Levitating(u))
    u.SetParam19(200);
  else
    u.PlayMotionVariant(0);
  // Skill 88: a heal by the hits taken since the last stand.
  if (Skill(u, 88) && u.GetDamageTally(0) != 0 && u.GetHitTally(2) != 0) {
    const int32_t divisor = SaturateToInt(SkillA(88));
    if (divisor != 0) u.SetSkillHealCounter(1, u.GetHitTally(2) / 4 / divisor);
  }
  u.ClearForStand(MysticSuspended());
}

// Skills 336, 337 and 394 while standing.
void StandSkills(CBtlUnitBase& u) {
  UnitStateBook& book = u.Book();
  CPCStatus* status = u.GetStatus();
  if (Skill(u, 336)) status->AddHp(Accumulate(&book.hpRegen, SkillA(336)));
  if (Skill(u, 337)) {
    const int32_t points = Accumulate(&book.overLimitRegen, SkillA(337));
    if (points != 0) AddOverLimitsPoint(u.GetUnitId(), float(points));
  }
  if (Skill(u, 394)) {
    u.SetSkill394Counter(u.GetSkill394Counter() + 1);
    if (u.GetSkill394Counter() >= SaturateToInt(SkillA(394))) u.ResetAilments();
    if (!status->TestAilment(~0u)) u.SetSkill394Counter(0);
  }
}

// An ordered item: dropped when it can no longer be used on its target,
// used once the battle's item delay has run out. True when it went to
// item use.
bool StandOrderedItem(CBtlUnitBase& u) {
  const int32_t item = u.GetParam129();
  if (item == 0 || CheckNotItemUse(u.GetUnitId(), true)) return false;
  if (!CanUseItemOn(item, item, u.GetParam130(), u.GetUnitId(), false)) {
    u.SetParam129(0);
    u.SetParam130(0);
    return false;
  }
  const CBtlMainState* state = GetBtlMainState();
  if (state && state->GetNotItemUseRate() > 0.0f) return false;
  return u.RequestStateByIndex(27);
}

// An ordered arte: started through the approach while its target is still
// in the battle and the arte may be used, else dropped.
void StandOrderedArte(CBtlUnitBase& u) {
  const int32_t arte = u.GetParam127();
  if (arte == 0) return;
  const int32_t target = u.GetParam128();
  if (target == 0 || !CheckUseMagicArts(u.GetUnitId(), arte, false, false)) {
    u.SetParam127(0);
    u.SetParam128(0);
    return;
  }
  if (const uint8_t* r = FindArteRecord(arte, false)) {
    const int32_t type = BtlI32(r, kMaTargetType);
    if (type == 0 || type == 1)
      u.SetTarget(target);
    else if (type >= 2 && type <= 7)
      u.SetMoveTarget(target);
  }
  u.SetQueuedArte(arte);
  u.RequestStateByIndex(14);
}

void StandUpdate(CBtlUnitBase& u) {
  const bool mystic = MysticSuspended();
  if (!mystic) {
    u.SetHitTally(0, 0);
    u.SetHitTally(2, 0);
    u.SetDamageTally(0, 0);
  }
  StandSkills(u);
  if (mystic) return;
  if (!Levitating(u)) {
    // Another motion took the stand motion's place: the jump state sorts
    // out whether the unit is on the ground.
    if (u.GetBaseMotionNo() != 0) {
      u.RequestStateByIndex(5);
      return;
    }
    if (StandOrderedItem(u)) return;
  }
  StandOrderedArte(u);
}

// ---- states 2 and 3, Walk and Run -----------------------------------------------

void WalkEnter(CBtlUnitBase& u) { EnterMove(u, 1, BsFloat(u, kBsWalk)); }

void RunEnter(CBtlUnitBase& u) {
  const int32_t variant = u.GetVariant();
  const uint32_t offset = variant >= 1 && variant <= 3 ? kBsRunVariants[variant - 1] : kBsRun;
  EnterMove(u, 2, BsFloat(u, offset));
}

// A levitating walker, and every runner, brakes when its input stops.
void WalkUpdate(CBtlUnitBase& u) {
  if (Levitating(u) && u.GetRequestWord() != 0) u.RequestStateByIndex(11);
}

void RunUpdate(CBtlUnitBase& u) {
  if (u.GetRequestWord() != 0) u.RequestStateByIndex(11);
}

// ---- state 4, WalkBack ------------------------------------------------------------

void WalkBackEnter(CBtlUnitBase& u) {
  if (!Moves(u)) {
    u.RequestStateByIndex(5);
    return;
  }
  if (Levitating(u))
    u.SetParam19(202);
  else
    u.PlayMotionVariant(3);
}

// Backing off along the heading, facing the target; standing becomes
// possible after 60 frames.
bool WalkBackBeforeChecks(CBtlUnitBase& u) {
  if (!Moves(u)) return false;
  if (u.GetParam85() >= kWalkBackStandFrame && !Levitating(u) && !u.IsRequestAllowed(req::kStand))
    u.AddRequest(req::kStand);
  const Vec3 rotation = *u.GetRotation();
  u.SetRotation(rotation);
  u.SetParam37({BsFloat(u, kBsWalkBack), u.GetParam37()->y});
  u.SetDirection({-std::sin(rotation.y), 0.0f, -std::cos(rotation.y)});
  if (const CBtlUnitChara* target = u.GetTarget()) {
    const Vec3& own = *u.GetPosition();
    const Vec3& other = *target->GetPosition();
    u.SetRequestedRotation({0.0f, std::atan2(other.x - own.x, other.z - own.z), 0.0f});
  }
  return false;
}

// ---- state 11, Stop ------------------------------------------------------------------

void StopEnter(CBtlUnitBase& u) {
  if (!Moves(u)) {
    u.RequestStateByIndex(5);
    return;
  }
  if (!Levitating(u)) {
    u.PlayMotionVariant(4);
    return;
  }
  const Vec3 aim = u.GetAim();
  const float degrees = Vec3AngleBetween(&aim, u.GetDirection()) * kDegreesPerRadian;
  u.SetParam19(HoverMotion(u, 212, 213, degrees > 90.0f ? 211 : 210));
}

// An arte out of range is not started from braking by a supported unit the
// player does not steer, unless skill 299 allows it or it is the unit's arte
// of input kind 15.
bool StopBeforeChecks(CBtlUnitBase& u) {
  const int32_t arte = u.GetQueuedArte();
  if (!(u.GetRequestWord() & req::kArte) || CheckRangeMagicArts(u.GetUnitId(), arte)) return false;
  const bool exception = Skill(u, 299) || (u.GetStatus()->IsParty() && arte != 0 && arte == u.GetInputArteId(15, 0));
  if (!exception && u.IsSupported() && u.GetStatus()->GetControlMode() != 0)
    u.SetRequestWord(u.GetRequestWord() & ~req::kArte);
  return false;
}

void StopUpdate(CBtlUnitBase& u) {
  if (!Moves(u))
    u.RequestStateByIndex(5);
  else if (!(std::fabs(u.GetParam37()->x) > 0.0f))
    u.RequestStateByIndex(1);
}

}  // namespace

void AddMoveStates(UnitStateTable& table) {
  table[1].enter = StandEnter;
  table[1].update = StandUpdate;
  table[2].enter = WalkEnter;
  table[2].beforeChecks = FreeRunRegen;
  table[2].update = WalkUpdate;
  table[3].enter = RunEnter;
  table[3].beforeChecks = FreeRunRegen;
  table[3].update = RunUpdate;
  table[4].enter = WalkBackEnter;
  table[4].beforeChecks = WalkBackBeforeChecks;
  table[4].update = WalkUpdate;
  table[11].enter = StopEnter;
  table[11].beforeChecks = StopBeforeChecks;
  table[11].update = StopUpdate;
}

}  // namespace BTL
