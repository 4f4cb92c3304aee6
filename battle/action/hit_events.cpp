// Hit events, the attacker's hit counters and the over-limit rise.
#include "battle/action/hit_events.h"

#include <algorithm>
#include <cstring>

#include "battle/action/damage.h"
#include "battle/action/guard.h"
#include "battle/action/hit_present.h"
#include "battle/core/main_root.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_over_limit.h"
#include "script/drema/drema_handles.h"

namespace BTL {
using namespace rules;
namespace {

// Starting from 1.0, twenty lowering hits of 0.025 reach the 0.5 floor.
constexpr float kRepetitionStep = 0.025f, kRepetitionFloor = 0.5f, kRepetitionCeiling = 1.0f;

void Put32(uint8_t* r, uint32_t at, int32_t v) { std::memcpy(r + at, &v, 4); }
void PutF(uint8_t* r, uint32_t at, float v) { std::memcpy(r + at, &v, 4); }
int32_t Kind(const uint8_t* ma) { return HitFieldI32(ma, ma::kKind); }

// Both runners get the same argument pair, the AI runner first. True means there was a record to
// send, even if neither runner was in a state to take it.
bool Send(CBtlUnitChara& to, BtlMessageRecord* r) {
  if (!r) return false;
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(r));
  // The record carries its own pair 6 and handle, and must hold it before either runner is called,
  // since a script can read the record during the call.
  Put32(r->bytes, 288, 6);
  Put32(r->bytes, 292, int32_t(handle));
  const uint64_t slots[2] = {6, handle};
  if (to.GetAIRunner().IsLoaded()) to.GetAIRunner().CallEvent(2, slots, true);
  CMABase& arts = to.GetArtsRunner();
  if (arts.IsLoaded() && arts.GetEnable() != 0) arts.CallEvent(2, slots, true);
  return true;
}

// The kinds that keep a repetition factor.
bool RepeatKind(int32_t k) { return (k >= 0 && k <= 5) || k == 8 || k == 9; }

}  // namespace

void WriteDamageEvent(uint8_t* r, const DamageEvent& e) {
  Put32(r, 0, e.kind);
  Put32(r, 4, e.attacker);
  PutF(r, 8, e.angle);
  Put32(r, 12, e.arte);
  Put32(r, 16, e.damage);
  r[20] = e.weak;
  r[21] = e.blocked;
  PutF(r, 24, e.physicalRate);
  PutF(r, 28, e.arteRate);
  Put32(r, 32, e.attackStatus);
}

// Word 0 tells the two layouts apart: here the payload starts at 88, beyond the last damage event
// field at 32.
void WriteHitEvent(uint8_t* r, const HitEvent& e) {
  Put32(r, 0, e.kind);
  Put32(r, 88, e.defender);
  Put32(r, 92, e.arte);
  r[96] = e.blocked;
  Put32(r, 100, e.attackStatus);
}

bool SendDamageEvent(CBtlUnitChara& to, const DamageEvent& e) {
  BtlMessageRecord* r = AllocBtlMessageRecord();
  // A failed allocation skips the write, and Send turns the null into false.
  if (r) WriteDamageEvent(r->bytes, e);
  return Send(to, r);
}

bool SendHitEvent(CBtlUnitChara& to, const HitEvent& e) {
  BtlMessageRecord* r = AllocBtlMessageRecord();
  if (r) WriteHitEvent(r->bytes, e);
  return Send(to, r);
}

void PostDamageEvents(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                      int32_t damage, bool weak, bool blocked, float physicalRate, float arteRate) {
  const int32_t arte = HitFieldI32(ma, ma::kId);
  d.SetLastHitBy(a.GetUnitId(), arte);
  const int32_t kind = Kind(ma);
  // The factor drops only while the defender's reaction is pending and the status has power and
  // may deal damage. At 0.51 the step gives 0.485, which the clamp lifts to 0.5.
  if (d.HitBook().reaction.Pending() && HitFieldI32(as, as::kPower) != 0 &&
      !(HitFieldU32(as, as::kFlags) & asf::kNoDamage) && RepeatKind(kind)) {
    const float f = d.GetChainMultiplier(kind) - kRepetitionStep;
    d.SetChainMultiplier(kind, std::clamp(f, kRepetitionFloor, kRepetitionCeiling));
  }
  DamageEvent e;
  e.attacker = a.GetUnitId();
  e.angle = angle;
  e.arte = arte;
  e.damage = damage;
  e.weak = weak ? 1 : 0;
  e.blocked = blocked ? 1 : 0;
  e.physicalRate = physicalRate;
  e.arteRate = arteRate;
  e.attackStatus = HitFieldI32(as, as::kId);
  SendDamageEvent(d, e);
}

void PostAttackEvents(const CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, bool blocked) {
  // The counters are updated before the event goes out, so the attacker's scripts run with this
  // hit counted; the skill rewards follow the event.
  UnitHitBook* book = &a.HitBook();
  book->hasHit = 1;
  if (d.HitBook().reaction.Pending()) {
    // Capping at INT32_MAX - 1 before adding 1 makes the counter stop at INT32_MAX instead of
    // overflowing.
    book->landedHits = std::min(book->landedHits, INT32_MAX - 1) + 1;
    if (a.IsSupported()) {
      book->airHits[0] = book->airHits[1] = 0;
    } else {
      book->airHitCount = std::min(book->airHitCount, INT32_MAX - 1) + 1;
      for (int32_t& c : book->airHits) c = std::min(c, INT32_MAX - 1) + 1;
    }
  }
  if (IsK1Kind(Kind(ma)))
    for (int32_t& c : book->kindHits) c = std::min(c, INT32_MAX - 1) + 1;
  HitEvent e;
  e.defender = d.GetUnitId();
  e.arte = HitFieldI32(ma, ma::kId);
  e.blocked = blocked ? 1 : 0;
  e.attackStatus = HitFieldI32(as, as::kId);
  SendHitEvent(a, e);

  CPCStatus& st = St(a);
  if (Has(a, 285) && book->airHitCount != 0 && book->airHitCount % 3 == 0) st.AddTp(SaturateToInt(V1(285)));
  // Skill 97 pays at 6, 9, 12 landed hits, because 3 fails the first test; skill 285 already pays
  // at 3 air hits.
  if (Has(a, 97) && book->landedHits > 3 && book->landedHits % 3 == 0) st.AddTp(SaturateToInt(V1(97)));
  struct Row {
    int32_t skill, level;
    const int32_t* counter;
  };
  // A row's position is also its index in counterOnce, so reordering rows changes which latch
  // belongs to which skill.
  const Row rows[kCounterSkillBytes] = {{102, 1, &book->landedHits},  {103, 2, &book->landedHits},
                                        {104, 3, &book->landedHits},  {359, 4, &book->landedHits},
                                        {370, 1, &book->kindHits[0]}, {371, 2, &book->kindHits[1]},
                                        {380, 1, &book->airHits[0]},  {381, 2, &book->airHits[1]}};
  for (int32_t i = 0; i < kCounterSkillBytes; ++i) {
    const Row& r = rows[i];
    // The counter has to reach the skill's value 1: with 10, the ninth hit is passed over and the
    // tenth triggers. The latch then blocks the row until the book is reset.
    if (!Has(a, r.skill) || book->counterOnce[i] || float(*r.counter) < V1(r.skill)) continue;
    book->counterOnce[i] = 1;
    RiseOverLimit(a, r.skill, r.level);
  }
  if (Has(a, 396) && book->skill396) {
    // The flag is used up before the recovery, so one setting pays once.
    book->skill396 = 0;
    const int32_t hp = st.AddHp(st.HpPercent(SaturateToInt(V1(396))));
    const int32_t tp = st.AddTp(st.TpPercent(SaturateToInt(SkillValue(396, 2))));
    NotifyHitPanel(0, a.GetUnitId(), hp);
    NotifyHitPanel(1, a.GetUnitId(), tp);
  }
}

bool RiseOverLimit(CBtlUnitChara& u, int32_t skill, int32_t n) {
  CPCStatus& st = St(u);
  if (st.GetGaugeLevel() > n) return false;
  // The gauge is saved before the level calls, which may change it. Afterwards the larger value
  // wins: a saved 30 against a skill value of 50 gives 50, a saved 70 stays 70.
  const float g0 = st.GetGauge();
  st.SetGaugeLevel(0);
  RaiseOverLimit(u.GetUnitId(), n, false, false);
  st.SetGauge(std::max(g0, SkillValue(skill, 2) * 0.01f * 100.0f));
  return true;
}

}  // namespace BTL
