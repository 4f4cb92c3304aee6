// Jumping and landing. The jump state starts jumps (from the ground, from a
// guard or step, in the air) and also takes units that lose their footing;
// it rises, turns and falls, lets artes in from its 8th frame and guards
// from its 16th, and hands over to landing once the unit stands again.
// Landing holds the unit for the landing delay before it stands.
#include <algorithm>
#include <cmath>

#include "battle/core/tables/table_view.h"
#include "battle/unit/states/move_support.h"
#include "battle/unit/states/state_common.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_skill_values.h"

namespace BTL {
namespace {

using namespace unit_move;

constexpr uint32_t kBsJumpSpeed = 36, kBsLandingDelay = 52;
constexpr uint32_t kMaKind = 36;
constexpr int32_t kEffectJump = 230, kEffectLanding = 231;
constexpr int32_t kArteFrame = 8, kGuardFrame = 16;
constexpr int32_t kMotionRise = 9, kMotionTurn = 40, kMotionFall = 10, kMotionLand = 11;
// Character-data counters and bytes: the state timer, the invulnerability
// timer and the air-jump count; the air-step, air-backstep and dive bytes.
constexpr int32_t kStateTimer = 5, kInvulnerable = 6, kAirJumps = 2;
constexpr int32_t kAirStepByte = 1, kAirBackstepByte = 2, kDiveByte = 3;
// The special arte a dive starts.
constexpr int32_t kDiveArte = 9;
// A dive needs at least this height.
constexpr float kDiveHeight = 100.0f;
constexpr float kHoverMax = 200.0f;

// ---- state 5, Jump --------------------------------------------------------------------

void JumpEnter(CBtlUnitBase& u) {
  u.SetByteFlag(kDiveByte, 0);
  const int32_t prev = u.GetPrevActionState();
  // A unit that lost its footing without jumping only falls.
  if (prev != 2 && !u.IsSupported() && !u.Book().guardJump) return;
  if (Skill(u, 272) && prev == 4) u.AddStateCounter(kInvulnerable, SaturateToInt(SkillA(272)));
  u.Book().guardJump = 0;
  u.PlayMotionVariant(kMotionRise);
  u.SetParam37({u.GetParam37()->x, BsFloat(u, kBsJumpSpeed)});
  u.SetSupported(0);
  u.AddStateCounter(kAirJumps, 1);
  u.PlayEffectOnce(kEffectJump);
}

using unit_states::Drop;

bool JumpBeforeChecks(CBtlUnitBase& u) {
  const int32_t frame = u.GetParam85();
  if (frame >= kGuardFrame && !u.IsRequestAllowed(req::kGuard)) u.AddRequest(req::kGuard);
  if (frame >= kArteFrame && !u.IsRequestAllowed(req::kArte)) u.AddRequest(req::kArte);
  if (u.IsSupported()) {
    // The landing frame takes no jump, arte, step or guard.
    Drop(u, req::kJump | req::kArte | req::kBackstep | req::kStepIn | req::kGuardBack | req::kGuard);
  } else if (u.GetByteFlag(kDiveByte) && Skill(u, 283) && u.GetStatus()->IsParty() &&
             u.GetPosition()->y > kDiveHeight) {
    u.SetQueuedArte(u.GetSpecialArteId(kDiveArte));
    if (u.GetQueuedArte() != 0) return u.RequestStateByIndex(14);
  }
  // One air backstep and one air step until the unit stands again.
  if (!(Skill(u, 281) && !u.GetByteFlag(kAirBackstepByte))) Drop(u, req::kBackstep);
  if (!(Skill(u, 284) && !u.GetByteFlag(kAirStepByte))) Drop(u, req::kStepIn);
  if (!Skill(u, 269)) Drop(u, req::kGuardBack);
  if (!Skill(u, 270)) Drop(u, req::kGuard);
  return false;
}

// Rising, turning, then falling.
void JumpMotion(CBtlUnitBase& u) {
  const int32_t current = u.GetBaseMotionNo();
  if (u.GetParam37()->y > 0.0f) {
    if (current != kMotionRise) u.PlayMotionVariant(kMotionRise);
  } else if (current == kMotionRise) {
    u.PlayMotionVariant(kMotionTurn);
  } else if (current == kMotionTurn) {
    if (u.IsMotionFinished()) u.PlayMotionVariant(kMotionFall);
  } else if (current != kMotionFall) {
    u.PlayMotionVariant(kMotionFall);
  }
}

void JumpUpdate(CBtlUnitBase& u) {
  if (Levitating(u)) {
    u.SetHoverHeight(std::clamp(u.GetPosition()->y, 0.0f, kHoverMax));
    u.RequestStateByIndex(1);
    return;
  }
  JumpMotion(u);
  if (u.IsSupported()) u.RequestStateByIndex(6);
}

// ---- state 6, Land ----------------------------------------------------------------------

void LandEnter(CBtlUnitBase& u) {
  u.PlayMotionVariant(kMotionLand);
  int64_t delay = BsInt(u, kBsLandingDelay);
  if (Skill(u, 282)) delay = delay * SaturateToInt(SkillA(282)) / 100;
  u.SetStateCounter(kStateTimer, int32_t(std::clamp<int64_t>(delay, INT32_MIN, INT32_MAX)));
  u.PlayEffectOnce(kEffectLanding);
}

// Skill 262 lets a base arte cut the landing short.
bool LandBeforeChecks(CBtlUnitBase& u) {
  if (!(u.GetRequestWord() & req::kArte)) return false;
  const uint8_t* r = Skill(u, 262) ? FindArteRecord(u.GetQueuedArte(), false) : nullptr;
  if (!r || BtlI32(r, kMaKind) != 0) Drop(u, req::kArte);
  return false;
}

void LandUpdate(CBtlUnitBase& u) {
  if (!(std::fabs(u.GetParam37()->x) > 0.0f) && u.GetStateCounter(kStateTimer) <= 0) u.RequestStateByIndex(1);
}

}  // namespace

void AddJumpStates(UnitStateTable& table) {
  table[5].enter = JumpEnter;
  table[5].beforeChecks = JumpBeforeChecks;
  table[5].update = JumpUpdate;
  table[6].enter = LandEnter;
  table[6].beforeChecks = LandBeforeChecks;
  table[6].update = LandUpdate;
}

}  // namespace BTL
