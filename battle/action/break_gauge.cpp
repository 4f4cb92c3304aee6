/*
 * Turns one party hit on an enemy into losses on three gauges and decides whether one of them
 * breaks. UpdateBreakGauges checks its gates, derives the aim from the pending reaction, notes the
 * old rates, lowers the gauges, lifts those this hit may not empty back to 1, and last compares
 * old and new rates. The lift must come before that comparison, or a gauge held at 1 would count
 * as broken. BreakState carries the window and the break count between hits; the window timer is
 * set and read here but not counted down.
 */
#include "battle/action/break_gauge.h"

#include <algorithm>
#include <cmath>

#include "battle/action/damage.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_chara.h"

namespace BTL {
namespace {

constexpr float kKindFactors[16] = {2, 4, 6, 8, 4, 6, 6, 6, 6, 6, 6, 6, 1, 8, 1, 1};
constexpr int32_t kCounterGuardBreak = 22, kCounterGroundHit = 23, kCounterAirHit = 24;

bool InK1(int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 8 || kind == 10; }
bool InPhysicalGuardKinds(int32_t kind) {
  return kind == 0 || kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 11;
}
bool Is126(int32_t v) { return v == 1 || v == 2 || v == 6; }

// Lengths 0 and 1 cost nothing, 2 gives 0.9 and 7 gives 0.2; anything outside the table gives 0.1.
float ChainRepeatFactor(int32_t length) {
  static const float kFactors[8] = {1.0f, 1.0f, 0.9f, 0.8f, 0.5f, 0.4f, 0.3f, 0.2f};
  return length >= 0 && length < 8 ? kFactors[length] : 0.1f;
}

}  // namespace

float BreakKindFactor(int32_t kind) { return kind >= 0 && kind < 16 ? kKindFactors[kind] : 1.0f; }

int32_t BreakSecondTimer(int32_t countBefore) {
  // Computed in 64 bits because 7 times a count near INT32_MAX would overflow 32.
  const int64_t t = 60 - 7 * int64_t(std::max(countBefore, 0));
  return t < 8 ? 8 : int32_t(t);
}

BreakResult UpdateBreakGauges(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as,
                              const BreakHit& hit, BreakState* state, CBtlMainState* battle) {
  BreakResult out;
  if (!state || !battle || !battle->GetPartBreakActive()) return out;
  // Written as a negated comparison so that NaN damage is refused along with negative damage; a
  // hit of 0 passes.
  if (!(hit.h >= 0.0f) || d.GetSide() != 2 || a.GetSide() != 1 || d.GetParam50()) return out;
  CPCStatus& sd = *d.GetStatus();
  CPCStatus& sa = *a.GetStatus();
  const int32_t kind = HitFieldI32(ma, ma::kKind);

  bool aim[3] = {};
  if (hit.reactionPending) {
    const int32_t reaction = d.GetParam131();
    const int32_t type = HitFieldI32(as, as::kHitType);
    const bool ground = d.GetParam29() != 0;
    if (reaction == 5) {
      if ((Is126(type) && ground) || type == 3 || type == 4) {
        battle->AddCounter(kCounterGuardBreak, 1);
        aim[2] = true;
      }
    } else if (Is126(reaction) && !ground) {
      if (type == 5) {
        battle->AddCounter(kCounterAirHit, 1);
        aim[1] = true;
      }
    } else if (Is126(reaction) || reaction == 3 || reaction == 4) {
      if (Is126(type) && HitFieldI32(as, as::kValue52) > 0) {
        battle->AddCounter(kCounterGroundHit, 1);
        aim[0] = true;
      }
    }
  }

  float before[3];
  for (int32_t i = 0; i < 3; ++i) before[i] = sd.GetSubGaugeRate(i);

  const int32_t time = battle->GetBattleTime();
  for (int32_t i = 0; i < 3; ++i) {
    float x = 1.0f + std::min(1.5f, float(d.GetHitCount()) * 0.02f);
    if (hit.arte) x *= 1.5f;
    if (hit.attackerBoost) x *= 1.5f;
    for (int32_t j = 0; j < 7; ++j) {
      // An element counts if either the attacker or the arte has it. Factors multiply, so two
      // elements at resist above 100 give 1.15 * 1.15; exactly 100 is neutral.
      if (sa.GetAttackElement(j) == 0 && HitFieldU32(ma, ma::kElements + 4 * uint32_t(j)) == 0) continue;
      const int32_t resist = sd.GetElementResist(j);
      if (resist > 100)
        x *= 1.15f;
      else if (resist < 100)
        x *= 0.5f;
    }
    if (!sd.IsSkillActive(134) && hit.angle * 57.295776f > 120.0f) x *= 2.0f;
    if (aim[i]) x *= BreakKindFactor(kind);
    if (d.GetActionState() == 26 || d.GetActionState() == 27) x *= 1.5f;
    if (a.IsUndamaged()) x *= 1.1f;
    if (hit.critical) x *= 1.3f;
    if (time < 300) x *= 1.3f - float(time) * 0.001f;
    if (InK1(kind) ? hit.g == 3
                   : InPhysicalGuardKinds(kind) && (hit.g == 1 || hit.g == 2 || (hit.g == 3 && sd.IsSkillActive(362))))
      x *= 0.7f;
    if (d.IsUndamaged()) x *= 1.3f;
    if (a.IsChainRepeat()) x *= ChainRepeatFactor(a.GetParam33());
    const float amount = x * HitFieldF32(as, as::kBreakPower + 4 * uint32_t(i));
    if (std::isfinite(amount)) sd.AddSubGauge(i, -amount);
  }
  out.changed = true;

  // An aim outside 0-2 counts as none.
  int32_t aimed = HitFieldI32(ma, ma::kBreakGauge);
  if (aimed < 0 || aimed > 2) aimed = 3;
  if (aimed != 3) sd.AddSubGauge(aimed, -1.0f);

  if (state->windowTimer <= 0) {
    for (int32_t i = 0; i < 3; ++i) {
      if (sd.GetSubGaugeRate(i) > 0.0f) continue;
      // With an aim of 1, gauges 0 and 2 return to 1 and gauge 1 may stay empty.
      if (kind == 0 || !a.GetParam51() || (aimed != 3 && i != aimed)) sd.SetSubGauge(i, 1.0f);
    }
  }

  bool emptied[3] = {};
  for (int32_t i = 0; i < 3; ++i) {
    emptied[i] = before[i] > 0.0f && sd.GetSubGaugeRate(i) <= 0.0f;
    // The first break sets the window timer, so a second gauge emptied by the same hit is skipped
    // here.
    if (!emptied[i] || state->windowTimer > 0) continue;
    out.broke[i] = true;
    state->windowTimer = kBreakWindowFrames;
    state->brokenGauge = i;
    state->cleared = 0;
    state->lastBroken = i;
    // Must run before the count grows: the fourth break sees 3 and gets 60 - 21 = 39.
    state->secondTimer = BreakSecondTimer(state->count);
    state->count = state->count < kBreakCountMax ? std::max(state->count, -1) + 1 : kBreakCountMax;
    battle->AddPartBreaks(1);
    state->largest = std::max(state->largest, state->count);
    if (state->largest > battle->GetMostPartBreaks()) battle->SetMostPartBreaks(state->largest);
  }
  for (int32_t i = 0; i < 3; ++i)
    if (!emptied[i] && before[i] > 25.0f && sd.GetSubGaugeRate(i) <= 25.0f) out.warned[i] = true;
  return out;
}

}  // namespace BTL
