// The defensive states: 7 guard, 8 step in (towards the target), 9 guard
// back, 10 guard break and 12 backstep (away from the target). Guards and
// steps exist on the ground and, with skills, in the air; a guard or step
// may turn into a jump (skill 272) or a counter arte (skill 144).
#include <cmath>

#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/states/state_common.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_skill_values.h"
#include "engine/math.h"

namespace BTL {
namespace {

using namespace req;

constexpr int32_t kStateTimer = 5, kInvulnerability = 6, kActionFrames = 0;
// BS record: backstep speeds, guard duration.
constexpr uint32_t kBsBackstepH = 40, kBsBackstepV = 80, kBsGuardFrames = 48;
constexpr uint32_t kMaKind = 36;
constexpr int32_t kIncapacitatedAilment = 8;
constexpr uint32_t kGuardHold = 0x400, kGuardHoldB = 0x400000;
constexpr int32_t kJumpEffect = 230;
constexpr int32_t kAirStepSpeed = 28, kGroundStepSpeed = 10, kStepFrames = 40;
// An air step or backstep slowed to this much is falling.
constexpr float kLandingSpeed = 5.0f;
constexpr int32_t kArteLockFrames = 6;
constexpr int32_t kHpPool = 0;

using unit_states::Skill;
bool Pending(const CBtlUnitBase& u, uint32_t bit) { return (u.GetRequestWord() & bit) != 0; }
using unit_states::Drop;
using unit_states::Levitating;
using unit_states::Moves;
// A state that exists in the air only with its skill.
bool Allowed(const CBtlUnitBase& u, int32_t skill) { return Skill(u, skill) || Moves(u); }
int32_t Timer(const CBtlUnitBase& u) { return u.GetStateCounter(kStateTimer); }
float HorizontalSpeed(const CBtlUnitBase& u) { return u.GetParam37()->x; }
void Go(CBtlUnitBase& u, int32_t s) { u.RequestStateByIndex(s); }

int32_t GuardFrames(const CBtlUnitBase& u) {
  const uint8_t* bs = u.GetParamRecord();
  return bs ? BtlI32(bs, kBsGuardFrames) : 0;
}
void AddInvulnerability(CBtlUnitBase& u, int32_t skill) {
  u.AddStateCounter(kInvulnerability, SaturateToInt(SkillA(skill)));
}

// Gravity a tenth, no speed and no acceleration: the hang of a move in the
// air.
void Hang(CBtlUnitBase& u) {
  u.SetParam41(u.GetParam41() * 0.1f);
  u.SetParam37({0, 0});
  u.SetParam39({0, 0});
}

// Turns the unit at once along its approach direction towards the target
// (pitch and roll 0).
void FaceTarget(CBtlUnitBase& u) {
  const Vec3& d = u.GetTargetSlot().direction;
  u.ApplyRotation({0.0f, std::atan2(d.x, d.z), 0.0f});
}

// ---- what the guards share ----------------------------------------------------------

// Skills 146 (HP regenerated, accumulated) and 138 (ailments cured every
// so many frames).
void GuardSkills(CBtlUnitBase& u) {
  if (Skill(u, 146)) {
    const float pool = u.GetFloatPool(kHpPool) + SkillA(146);
    const int32_t whole = SaturateToInt(pool);
    if (whole > 0) u.GetStatus()->AddHp(whole);
    u.SetFloatPool(kHpPool, pool - float(whole));
  }
  if (Skill(u, 138)) {
    UnitStateBook& b = u.Book();
    if (float(++b.guardCureFrames) >= SkillA(138)) {
      b.guardCureFrames = 0;
      u.ResetAilments();
    }
  }
}

// The counter arte (skill 144, a queued arte of MA kind 4) is noted; every
// pending arte request is cleared, so that no other arte breaks a guard.
void TestGuardCounter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  b.guardCounter = 0;
  if (!Pending(u, kArte)) return;
  if (Skill(u, 144)) {
    const uint8_t* ma = FindUnitArteRecord(u.GetQueuedArte(), false);
    b.guardCounter = ma && BtlI32(ma, kMaKind) == 4 ? 1 : 0;
  }
  Drop(u, kArte);
}

// After the transition checks: the counter arte noted before them goes to
// the arte approach, the invulnerability grown by skill 144's number.
bool TakeCounter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  if (!b.guardCounter) return false;
  b.guardCounter = 0;
  AddInvulnerability(u, 144);
  u.SetArteByte(1);
  Go(u, 14);
  return true;
}

// A guard jump (skill 272) marked before the checks, else the counter arte.
bool TakeJumpOrCounter(CBtlUnitBase& u) {
  if (u.Book().guardJump) {
    AddInvulnerability(u, 272);
    Go(u, 5);
    return true;
  }
  return TakeCounter(u);
}

// A pending jump request taken by the state itself: a guard jump when `can`.
void TakeJumpRequest(CBtlUnitBase& u, bool can) {
  if (!Pending(u, kJump)) return;
  Drop(u, kJump);
  if (can) u.Book().guardJump = 1;
}

// ---- 7 guard ------------------------------------------------------------------------

// A guard's motion by where it is held: levitating, on the ground (in the
// unit's form) or in the air, which sets the air mode.
void GuardMotion(CBtlUnitBase& u, int32_t levitating, int32_t ground, int32_t air) {
  UnitStateBook& b = u.Book();
  b.airMode = 0;
  if (Levitating(u)) {
    u.SetParam19(levitating);
  } else if (Moves(u)) {
    u.PlayMotionVariant(ground);
  } else {
    u.SetParam19(air);
    b.airMode = 1;
  }
}

void GuardEnter(CBtlUnitBase& u) {
  if (!Allowed(u, 270)) return Go(u, 5);
  u.EndArte();
  GuardMotion(u, 214, 5, 201);
  u.SetStateCounter(kStateTimer, GuardFrames(u));
}

bool GuardBefore(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  b.guardJump = Pending(u, kJump) ? 1 : 0;
  b.guardCounter = 0;
  if (!Moves(u)) {
    if (!(Skill(u, 281) && !u.GetAirBackstep())) Drop(u, kBackstep);
    if (!(Skill(u, 284) && !u.GetAirStep())) Drop(u, kStepIn);
    if (!Skill(u, 269)) Drop(u, kGuardBack);
  }
  GuardSkills(u);
  if (b.airMode && u.IsSupported()) {
    Go(u, 6);
    return true;
  }
  if (!Skill(u, b.airMode ? 269 : 31)) Drop(u, kGuardBack);
  TestGuardCounter(u);
  return false;
}

void GuardUpdate(CBtlUnitBase& u) {
  if (TakeCounter(u)) return;
  if (u.Book().airMode) {
    if (!u.IsSupported() && Timer(u) <= 0) Go(u, 5);
    return;
  }
  if (!Moves(u))
    Go(u, 5);
  else if (std::fabs(HorizontalSpeed(u)) <= 0.0f && Timer(u) < 1)
    Go(u, 1);
}

// ---- 8 step in ----------------------------------------------------------------------

void StepInEnter(CBtlUnitBase& u) {
  if (!Allowed(u, 284)) return Go(u, 5);
  if (Moves(u)) {
    u.PlayMotionVariant(6);
  } else {
    u.SetParam19(203);
    u.SetAirStep(1);
    Hang(u);
    u.ResetChain();
  }
  FaceTarget(u);
  float speed = kGroundStepSpeed;
  if (u.GetAirStep()) {
    speed = kAirStepSpeed;
    u.SetParam39({-1, 0});
  }
  if (Skill(u, 248)) speed *= SkillA(248);
  u.SetParam37({speed, 0});
  u.SetDirection(*u.GetDirection());
  u.SetStateCounter(kStateTimer, kStepFrames);
  u.PlayEffectOnce(kJumpEffect);
}

bool StepInBefore(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  b.guardJump = 0;
  b.guardCounter = 0;
  TakeJumpRequest(u, !u.GetAirStep() && Skill(u, 272));
  if (Pending(u, kArte)) {
    if (!u.GetAirStep()) {
      TestGuardCounter(u);
    } else if (u.GetStateCounter(kActionFrames) <= kArteLockFrames) {
      Drop(u, kArte);
    }
  }
  GuardSkills(u);
  return false;
}

void StepInUpdate(CBtlUnitBase& u) {
  if (TakeJumpOrCounter(u)) return;
  if (!u.GetAirStep()) {
    if (Timer(u) <= 0) Go(u, 7);
    return;
  }
  if (u.IsSupported()) {
    u.SetParam37({kLandingSpeed, u.GetParam37()->y});
    Go(u, 6);
  } else if (HorizontalSpeed(u) <= kLandingSpeed) {
    Go(u, 5);
  } else if (Timer(u) <= 0) {
    Go(u, 7);
  }
}

void StepInExit(CBtlUnitBase& u) {
  u.ReloadGravity();
  u.SetParam39({0, 0});
}

// ---- 9 guard back -------------------------------------------------------------------

void GuardBackEnter(CBtlUnitBase& u) {
  if (!Allowed(u, 269)) return Go(u, 5);
  GuardMotion(u, 215, 7, 202);
  if (u.Book().airMode) Hang(u);
  u.SetStateCounter(kStateTimer, GuardFrames(u));
  u.StartEffect795();
}

bool GuardBackBefore(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  b.guardJump = 0;
  b.guardCounter = 0;
  // The state lasts while guard and back are held.
  if (Pending(u, kGuardBack)) {
    u.SetStateCounter(kStateTimer, GuardFrames(u));
    Drop(u, kGuardBack);
  }
  TakeJumpRequest(u, Skill(u, 272));
  TestGuardCounter(u);
  GuardSkills(u);
  return false;
}

void GuardBackUpdate(CBtlUnitBase& u) {
  const CPCStatus* s = u.GetStatus();
  if (s->TestGuardBits(kGuardHold | kGuardHoldB) || s->TestAilment(kIncapacitatedAilment)) return Go(u, 1);
  if (TakeJumpOrCounter(u)) return;
  const bool guardHeld = Pending(u, kGuard);
  const bool running = Timer(u) > 0;
  if (u.Book().airMode) {
    if (u.IsSupported()) return Go(u, 6);
  } else if (Moves(u)) {
    if (!running) Go(u, guardHeld ? 7 : 1);
    return;
  }
  if (!running) Go(u, guardHeld && Skill(u, 270) ? 7 : 5);
}

void GuardBackExit(CBtlUnitBase& u) {
  u.ReloadGravity();
  u.StopGroupEffects(11, 8.0f);
}

// ---- 10 guard break -----------------------------------------------------------------

void GuardBreakEnter(CBtlUnitBase& u) {
  u.PlayMotionVariant(8);
  if (const auto voice = GetUnitCharaHooks().playVoice) voice(&u, 3, kUnitLinePriority);
  // A quarter of the cap, whatever is left.
  u.AddEndurance(0.25f * u.GetEnduranceCap());
}

void GuardBreakUpdate(CBtlUnitBase& u) {
  if (u.IsMotionFinished() || u.GetBaseMotionNo() == 0) Go(u, 1);
}

// ---- 12 backstep --------------------------------------------------------------------

void BackstepEnter(CBtlUnitBase& u) {
  if (!Allowed(u, 281)) return Go(u, 5);
  if (Moves(u)) {
    u.PlayMotionVariant(13);
  } else {
    u.SetParam19(204);
    u.SetAirBackstep(1);
    Hang(u);
  }
  FaceTarget(u);
  Vec2 speed;
  if (u.GetAirBackstep()) {
    speed = {float(kAirStepSpeed), 0.0f};
    u.SetParam39({-1, 0});
  } else {
    const uint8_t* bs = u.GetParamRecord();
    speed = bs ? Vec2{BtlF32(bs, kBsBackstepH), BtlF32(bs, kBsBackstepV)} : Vec2{0, 0};
  }
  if (Skill(u, 253)) speed.x *= SkillA(253);
  u.SetParam37(speed);
  // No hostile hit lands until the backstep ends.
  if (Skill(u, 244)) u.SetUnitFlag3(0);
  const float heading = u.GetRotation()->y;
  u.SetDirection({-std::sin(heading), 0.0f, -std::cos(heading)});
  u.SetSupported(0);
  u.PlayEffectOnce(kJumpEffect);
}

bool BackstepBefore(CBtlUnitBase& u) {
  if (!(Pending(u, kArte) && Skill(u, 98) && u.GetSide() == 1)) return false;
  u.SetQueuedArte(u.GetSpecialArteId(0));
  if (u.GetQueuedArte() == 0) return false;
  Go(u, 14);
  return true;
}

void BackstepUpdate(CBtlUnitBase& u) {
  if (u.GetAirBackstep()) {
    if (u.IsSupported()) {
      u.SetParam37({kLandingSpeed, u.GetParam37()->y});
      return Go(u, 6);
    }
    if (HorizontalSpeed(u) <= kLandingSpeed) return Go(u, 5);
  }
  if (u.IsSupported()) Go(u, 6);
}

void BackstepExit(CBtlUnitBase& u) {
  u.ReloadGravity();
  u.SetParam39({0, 0});
  u.SetUnitFlag3(1);
}

}  // namespace

void AddGuardStates(UnitStateTable& table) {
  table[7] = {GuardEnter, GuardUpdate, nullptr, GuardBefore};
  table[8] = {StepInEnter, StepInUpdate, StepInExit, StepInBefore};
  table[9] = {GuardBackEnter, GuardBackUpdate, GuardBackExit, GuardBackBefore};
  table[10] = {GuardBreakEnter, GuardBreakUpdate, nullptr, nullptr};
  table[12] = {BackstepEnter, BackstepUpdate, BackstepExit, BackstepBefore};
}

}  // namespace BTL
