// The spell states: the chant (16), character 4's extra chant stage (17),
// the held spell (18), the cast end (19) and the invocation (20), which
// commits the spell as the arte in progress commits other artes.
#include <algorithm>

#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/states/arte_steps.h"
#include "battle/unit/states/state_groups.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_skill_values.h"

namespace BTL {
namespace {

using namespace arte_steps;

// The skill that lets a spell of the kind be held (220-222) or charged
// (199-201); 0 for other kinds.
int32_t HoldSkill(int32_t kind) { return kind >= 1 && kind <= 3 ? 219 + kind : 0; }
int32_t ChargeSkill(int32_t kind) { return kind >= 1 && kind <= 3 ? 198 + kind : 0; }
bool HasSkillOf(const CBtlUnitBase& u, int32_t s) { return s != 0 && Skill(u, s); }

// The chant's effect groups: the circle, the aura and the glow.
constexpr int32_t kCircle = 7, kAura = 8, kGlow = 9;
constexpr float kEffectEnd = 8.0f;

// The circle and the aura end when the chant is over (the held spell and
// the invocation).
void EndChantEffects(CBtlUnitBase& u) {
  u.StopGroupEffects(kCircle, kEffectEnd);
  u.StopGroupEffects(kAura, kEffectEnd, true);
}

// The abandon rule of states 16 and 17: the arte ends when the unit may not
// go on with its order.
void Abandon(CBtlUnitBase& u) {
  const bool blocked = u.GetParam145() == 0 && u.GetParam129() != 0 && !CheckNotItemUse(u.GetUnitId(), true);
  const bool otherOrder = u.GetParam127() != 0 && u.GetParam127() != u.Book().currentArte;
  if (blocked || otherOrder || u.GetParam163()) u.EndArte();
}

// Steps 1-4 of the chant's update (states 16 and 17); true when the update
// goes no further.
bool ChantCommon(CBtlUnitBase& u) {
  if (u.CheckTransitions()) return true;
  Abandon(u);
  if (u.Book().arteFinished) {
    u.RequestStateByIndex(OnGround(u) ? 1 : 5);
    return true;
  }
  const int32_t aim = u.GetParam66();
  const int32_t aimed = aim == 1 ? u.GetParam83() : aim == 2 ? u.GetTargetId() : 0;
  if (const CBtlUnitChara* t = aimed ? GetUnitCharaById(aimed) : nullptr) {
    u.SetParam62(t->GetPosition()->x);
    u.SetParam63(t->GetPosition()->z);
  }
  return false;
}

// ---- state 16: the chant ------------------------------------------------------------

void ChantEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  if (u.GetParam145())
    u.SetParam19(206);
  else
    u.PlayMotionVariant(25);
  u.StartChantCircle(b.currentArte);
  u.SetArteHold(1);
  b.heldSpellCount = 0;
  b.chargePercent = 0;
  b.chantVariant = 0;
  b.holdEffectStarted = 0;
}

void ChantUpdate(CBtlUnitBase& u) {
  if (ChantCommon(u)) return;
  UnitStateBook& b = u.Book();
  if (!u.GetParam67() || u.GetParam147() > 0) return;
  const int32_t kind = Kind(CurrentArte(u));
  if (u.GetArteHold() && HasSkillOf(u, HoldSkill(kind))) {
    u.RequestStateByIndex(18);
    return;
  }
  if (b.chantExtend) {
    // The glow takes over from the circle once the chant is done.
    if (!b.holdEffectStarted) {
      u.StopGroupEffects(kCircle, kEffectEnd);
      u.StartChantGlow(b.currentArte);
    }
    b.holdEffectStarted = 1;
    if (HasSkillOf(u, ChargeSkill(kind))) ++b.heldSpellCount;
    return;
  }
  if (u.GetCharacterId() != 4 || u.GetParam145()) {
    u.RequestStateByIndex(19);
  } else if (kind == 2 || kind == 3) {
    u.RequestStateByIndex(u.GetStatus()->GetGaugeLevel() == 0 ? 17 : 19);
  } else {
    b.chantVariant = 1;
    u.RequestStateByIndex(19);
  }
}

void ChantExit(CBtlUnitBase& u) { u.StopGroupEffects(kGlow, kEffectEnd, true); }

// ---- state 17: character 4's extra chant stage -----------------------------------------

void ExtraChantEnter(CBtlUnitBase& u) {
  u.PlayMotionVariant(Kind(CurrentArte(u)) == 3 ? 39 : 38);
  u.StartChantAura(u.Book().currentArte);
}

void ExtraChantUpdate(CBtlUnitBase& u) {
  if (ChantCommon(u)) return;
  if (!u.IsMotionFinished() && u.GetBaseMotionNo() != 0) return;
  const int32_t kind = Kind(CurrentArte(u));
  u.RequestStateByIndex(u.GetArteHold() && HasSkillOf(u, HoldSkill(kind)) ? 18 : 19);
}

// ---- state 18: the held spell -----------------------------------------------------------

void HoldEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  if (b.chantVariant) {
    u.PlayMotionVariant(47);
    b.chantVariant = 0;
  }
  u.SetParam159(0);
  EndChantEffects(u);
  u.StopGroupEffects(kGlow, kEffectEnd, true);
  u.StartChantGlow(b.currentArte);
  b.holdEffectStarted = 1;
}

void HoldUpdate(CBtlUnitBase& u) {
  if (u.Book().arteFinished) {
    u.ClearHoldBit(0);
    if (!OnGround(u)) {
      u.RequestStateByIndex(5);
      return;
    }
  }
  if (u.GetBaseMotionNo() == 47 && !u.IsMotionFinished()) return;
  u.RequestStateByIndex(1);
}

// ---- state 19: the cast end ----------------------------------------------------------------

void CastEndEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  if (b.chantVariant) {
    u.PlayMotionVariant(47);
    b.chantVariant = 0;
  } else if (u.GetParam145()) {
    u.SetParam19(207);
  } else {
    u.PlayMotionVariant(26);
  }
}

void CastEndUpdate(CBtlUnitBase& u) {
  if (u.Book().arteFinished) {
    u.RequestStateByIndex(OnGround(u) ? 1 : 5);
    return;
  }
  if (!u.IsMotionFinished()) return;
  // Character 4's variant ends in the cast motion; any other finished
  // motion (26, 207 or none) leads to the invocation.
  if (u.GetBaseMotionNo() == 47) {
    u.PlayMotionVariant(26);
    return;
  }
  u.RequestStateByIndex(20);
}

// ---- state 20: the invocation ----------------------------------------------------------------

void InvokeEnter(CBtlUnitBase& u) {
  UnitStateBook& b = u.Book();
  b.directionHold = 0;
  const uint8_t* ma = CurrentArte(u);
  if (!ma) {
    u.RequestStateByIndex(1);
    return;
  }
  if (BtlI32(ma, kMaId) == u.GetParam127()) {
    u.SetParam128(0);
    u.SetParam127(0);
  }
  // A released held spell keeps its glow and shows its effect at full size.
  EndChantEffects(u);
  if (!b.arteResume) u.StopGroupEffects(kGlow, kEffectEnd, true);
  u.StartSpellEffect(b.currentArte, !b.arteResume);
  b.arteResume = 0;
  CountUse(u, ma);
  b.chargePercent = 0;
  const int32_t kind = Kind(ma);
  float charge = float(b.heldSpellCount) / 10.0f;
  if (const int32_t s = ChargeSkill(kind)) {
    if (Skill(u, s)) charge = std::min(charge * SkillA(s), SkillB(s));
  } else {
    charge = 0.0f;
  }
  PayTp(u, ma);
  const int32_t cost = BtlI32(ma, kMaTpCost);
  if (charge > 0.0f && cost != 0) {
    CPCStatus* status = u.GetStatus();
    const int32_t percent = std::min(int32_t(int64_t(status->GetTp()) * 100 / cost), SaturateToInt(charge));
    b.chargePercent = percent;
    status->AddTp(-int32_t(int64_t(percent) * cost / 100));
  }
  PaySkill90(u, ma);
  b.learnedArte = 0;
  b.spell = 0;
  u.SetParam61(0);
}

void InvokeUpdate(CBtlUnitBase& u) { PerformUpdate(u, false); }
void InvokeExit(CBtlUnitBase& u) { PerformExit(u, false); }

}  // namespace

void AddChantStates(UnitStateTable& table) {
  table[16] = {ChantEnter, ChantUpdate, ChantExit, nullptr, true};
  table[17] = {ExtraChantEnter, ExtraChantUpdate, nullptr, nullptr, true};
  table[18] = {HoldEnter, HoldUpdate, nullptr, nullptr, false};
  table[19] = {CastEndEnter, CastEndUpdate, nullptr, nullptr, false};
  table[20] = {InvokeEnter, InvokeUpdate, InvokeExit, nullptr, true};
}

}  // namespace BTL
