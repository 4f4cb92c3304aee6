// The friendly hit resolution: support rows, their display, the healer's
// counters and the scripts' events.
#include "battle/action/friendly_hit.h"

#include <algorithm>

#include "battle/action/damage.h"
#include "battle/action/guard.h"
#include "battle/action/hit_events.h"
#include "battle/action/hit_present.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"

namespace BTL {
using namespace rules;
namespace {

// Weights for the attacker records of the opposing units. A row that restores no HP or TP counts
// as 300; a revival counts as the HP restored plus 1000.
constexpr int32_t kRevivalRecordBonus = 1000, kSupportRecord = 300;
// An item with this id in equipment slot 4 keeps support kind 3 from taking effect.
constexpr int32_t kCureAllBlocker = 503;
// Status bits that a partial cure answers to, and the slots it clears.
constexpr uint32_t kCureSomeBits = 0x2 | 0x8 | 0x20 | 0x80 | 0x400 | 0x8000 | 0x400000;
// Slot 27 is tested by its duration, apart from the bits above. One match is enough to clear the
// whole list.
constexpr int32_t kCureSomeSlots[] = {9, 11, 13, 15, 16, 18, 19, 27};

float V(int32_t s, int32_t k) { return SkillValue(s, k); }
// Reverses the four bytes: 0x01000000 becomes 0x00000001.
uint32_t Swap(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

// p % of `base` (integer), held to the int32 range.
int64_t PercentOf(int64_t base, int64_t p) { return base * p / 100; }
// The product is formed in double and then saturated, so a large factor cannot wrap: 600 with
// factor 1.5 gives 900.
int32_t Scaled(int64_t amount, float u) { return SaturateToInt(double(amount) * double(u)); }

// The percentage by the healer's HP rate: 100 gives value 3, 75-99 value
// 2, 50-74 value 1, below 50 none (-1).
int32_t RateStep(const CBtlUnitChara& a) {
  // The result is used directly as the index of a skill value, so callers must test for a step
  // above 0 first.
  const int32_t r = St(a).GetHpRate();
  return r >= 100 ? 3 : r >= 75 ? 2 : r >= 50 ? 1 : -1;
}

// Adds the same amount to every counter. The sum is formed in 64 bits and clamped, so a counter
// neither wraps nor goes below 0.
void AddHealCounters(CBtlUnitChara& a, int32_t amount) {
  for (int32_t& c : a.HitBook().healCounters) c = int32_t(std::clamp<int64_t>(int64_t(c) + amount, 0, kHealCounterMax));
}

// Recovers `amount` HP on u, shown on its panel and as a negative number
// over it; the amount the status record applied.
int32_t RecoverHp(CBtlUnitChara& u, int32_t amount) {
  const int32_t done = St(u).AddHp(amount);
  NotifyHitPanel(0, u.GetUnitId(), done);
  // Negated as a double, because negating the lowest int32 directly would overflow.
  ShowHitDamage(u.GetUnitId(), SaturateToInt(-double(done)));
  return done;
}

// D's HP recovery by a row (kinds 1 and 2): counters and the battle's
// healing total.
int32_t Heal(CBtlUnitChara& d, CBtlUnitChara& a, int64_t percent, float u) {
  // The percentage is of the receiver's maximum HP: 30 % of 2000 is 600, and factor 1.5 makes it
  // 900. Counters and total then use what was really restored, not this request.
  const int32_t done = RecoverHp(d, Scaled(PercentOf(St(d).GetMaxHp(), percent), u));
  AddHealCounters(a, done);
  if (a.GetSide() == 1)
    if (CBtlMainState* battle = GetBtlMainState()) battle->AddHealedHp(done);
  return done;
}

// Notes the healer as an attacker with every unit of the opposing side, weighted by the value of
// one support row.
void RecordForOpponents(const CBtlUnitChara& a, int32_t value) {
  const int32_t side = a.GetOpponentSide(true);
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i)
    if (CBtlUnitChara* u = GetSideUnit(side, i)) u->RecordAttacker(a.GetUnitId(), 0, float(value));
}

}  // namespace

// An index outside 0-2 gives an empty row of kind 0, which the caller passes over.
SupportRow ReadSupportRow(const uint8_t* ma, int32_t i) {
  SupportRow r;
  if (i < 0 || i > 2) return r;
  const uint32_t at = 4 * uint32_t(i);
  uint32_t kind = HitFieldU32(ma, ma::kSupportKinds + at), amount = HitFieldU32(ma, ma::kSupportAmounts + at),
           extra = HitFieldU32(ma, ma::kSupportExtras + at);
  // The kind decides the byte order for the whole row. A kind 1 stored swapped reads as 16777216,
  // its swap is smaller, and all three words are turned; a plain 1 swaps to something larger and
  // stays. The comparison must remain unsigned.
  if (Swap(kind) < kind) {
    kind = Swap(kind);
    amount = Swap(amount);
    extra = Swap(extra);
  }
  r.kind = int32_t(kind);
  r.amount = int32_t(amount);
  r.extra = int32_t(extra);
  return r;
}

// Works out the healer's factors once, then tries the three rows in order. Each row that takes
// effect is recorded with the opponents, and the events go out once after the last row. Skill
// counters are checked at the end, after the healing of this contact has been added to them.
bool ApplyFriendlyHit(CBtlUnitChara& d, CBtlUnitChara& a, uint32_t, bool, const Vec3&, const Vec3& origin,
                      const uint8_t* ma, const uint8_t* as, HitDraws& draws) {
  const int32_t kind = HitFieldI32(ma, ma::kKind);
  const int32_t arte = HitFieldI32(ma, ma::kId);
  const bool k1 = IsK1Kind(kind);
  if ((Has(d, 142) && k1) || arte == 1116 || arte == 1505) return false;
  // Drawn once per contact, and only when the skill and the kind fit, so other contacts use up no
  // random number. The result is shared by the status rows of kinds 4-7 and 14.
  const uint8_t boost = Has(a, 156) && k1 && draws.Float(100) < V(156, 1) ? 1 : 0;
  const float angle = GetHitAngle(d, origin);

  // Recovery percentage, used by kinds 1, 2 and 13. Skill 159 replaces the 100 and skill 189 adds
  // what it has above 100: values 130 and 120 together give 150. Below 50 % HP neither changes it.
  int64_t c = 100;
  if (Has(a, 159) && k1) {
    const int32_t step = RateStep(a);
    if (step > 0) c = SaturateToInt(V(159, step));
  }
  if (Has(a, 189) && (kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 11)) {
    const int32_t step = RateStep(a);
    if (step > 0) c += int64_t(SaturateToInt(V(189, step))) - 100;
  }
  // Power as a factor for HP and TP recovery: 150 gives 1.5, and a value of 120 from skill 445
  // raises that to 1.8. Status rows do not use it.
  float u = float(HitFieldI32(as, as::kPower)) * 0.01f;
  if (Has(a, 445)) u *= V(445, 1) * 0.01f;

  bool any = false, healed = false;
  int64_t sum = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const SupportRow row = ReadSupportRow(ma, i);
    const int64_t h = row.amount;
    const int64_t m = c * h / 100;
    // Read anew for each row, so a row sees the life state left by the rows before it.
    const bool alive = d.GetLifeState() == 0;
    int64_t record = kSupportRecord;
    bool took = false;
    switch (row.kind) {
      case 1:
        if (!alive) break;
        // The healer recovers a share of its own maximum HP when it heals someone else: value 50
        // with m = 30 gives 15 %. This bypasses Heal, so it adds nothing to the counters, the
        // battle total or the event's sum.
        if (Has(a, 191) && &d != &a) {
          const int64_t w = int64_t(SaturateToInt(V(191, 1))) * m / 100;
          if (w > 0) RecoverHp(a, Scaled(PercentOf(St(a).GetMaxHp(), w), u));
        }
        record = Heal(d, a, m, u);
        sum += record;
        took = healed = true;
        break;
      case 2: {
        if (d.GetLifeState() == 2) break;
        // Taken before Heal, which may change the state. A downed unit gets the full percentage
        // and a standing one a tenth: 50 becomes 5. The revival bonus is added after the sum, so
        // the event reports HP alone.
        const bool down = d.GetLifeState() == 1;
        record = Heal(d, a, c * (down ? h : h / 10) / 100, u);
        sum += record;
        if (down) record += kRevivalRecordBonus;
        took = healed = true;
        break;
      }
      case 3:
        if (d.GetLifeState() == 1 || St(d).GetEquip(4) == kCureAllBlocker || !St(d).TestAilment(0x7F)) break;
        d.ResetAilments();
        took = true;
        break;
      case 4:
      case 5:
      case 6:
      // Kinds 4, 5, 6 and 7 become statuses 8, 10, 12 and 14.
      case 7: took = alive && d.ApplyStatusChange(8 + 2 * (row.kind - 4), row.extra, row.amount, boost, 0); break;
      case 8: took = alive && d.ApplyStatusChange(17, 0, 0, 0, 0); break;
      case 9:
      case 10: took = alive && d.ApplyStatusChange(24 + (row.kind - 9), row.amount, 0, 0, 0); break;
      case 11: {
        const AilmentSlot* s27 = d.GetAilmentSlot(27);
        if (!alive || !(St(d).TestGuardBits(kCureSomeBits) || s27->duration > 0)) break;
        for (int32_t slot : kCureSomeSlots) d.ClearAilment(slot);
        took = true;
        break;
      }
      case 12: took = alive && d.ApplyStatusChange(28, row.extra, 0, 0, row.amount); break;
      case 13: {
        if (!alive) break;
        if (Has(a, 191) && &d != &a) {
          const int64_t w = int64_t(SaturateToInt(V(191, 1))) * m / 100;
          if (w > 0) NotifyHitPanel(1, a.GetUnitId(), St(a).AddTp(Scaled(PercentOf(St(a).GetMaxTp(), w), u)));
        }
        // The TP gained becomes the record but stays out of the sum, which counts HP only.
        record = St(d).AddTp(Scaled(PercentOf(St(d).GetMaxTp(), m), u));
        NotifyHitPanel(1, d.GetUnitId(), int32_t(record));
        took = true;
        break;
      }
      case 14: took = alive && d.ApplyStatusChange(31, row.extra, row.amount, boost, 0); break;
      case 15: {
        if (!alive) break;
        CBtlUnitBase* unit = d.AsUnit();
        // The row's amount is added unscaled to the saved rate, or to the status record's rate
        // when there is no unit behind the character. The 64-bit sum is clamped before it is
        // stored.
        const int64_t base = unit ? unit->GetSavedRate() : St(d).GetRate132();
        St(d).SetRate132(int32_t(std::clamp<int64_t>(base + h, INT32_MIN, INT32_MAX)));
        took = true;
        break;
      }
      default: break;
    }
    if (!took) continue;
    any = true;
    RecordForOpponents(a, int32_t(std::clamp<int64_t>(record, INT32_MIN, INT32_MAX)));
  }
  if (any) {
    // Sent even when the sum is 0, for example after a row that only changed a status.
    PostHealEvents(d, a, ma, as, angle, int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    PostSupportEvents(d, a, ma, as);
  }
  if (healed) {
    UnitHitBook* book = &a.HitBook();
    CPCStatus& st = St(a);
    // Skill 360 uses counter 0 and skill 361 counter 1. Reaching value 1 empties the counter
    // before the draw, so a failed draw spends it too. Value 3 is the chance in percent, and the
    // gauge level may be at most 1 for the first skill and 2 for the second.
    static constexpr int32_t kSkills[2] = {360, 361};
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t s = kSkills[i];
      if (!Has(a, s) || float(book->healCounters[i]) < V(s, 1)) continue;
      book->healCounters[i] = 0;
      if (draws.Float(100) < V(s, 3) && st.GetGaugeLevel() <= i + 1) RiseOverLimit(a, s, i + 1);
    }
  }
  return any;
}

// A contact lacking either unit counts as no effect. The random numbers come from the default
// battle draws.
bool ApplyFriendlyHit(const HitContact& c) {
  if (!c.defender || !c.attacker) return false;
  return ApplyFriendlyHit(*c.defender, *c.attacker, c.weakPoint, c.effect, c.point, c.origin, c.arte, c.attackStatus);
}

void PostHealEvents(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                    int32_t amount) {
  DamageEvent e;
  e.kind = kEventFriendlyDamage;
  e.attacker = a.GetUnitId();
  e.angle = angle;
  e.arte = HitFieldI32(ma, ma::kId);
  e.damage = amount;
  e.attackStatus = HitFieldI32(as, as::kId);
  SendDamageEvent(d, e);
}

// Goes to the healer's side of the contact and names the receiver, without an amount.
void PostSupportEvents(const CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as) {
  HitEvent e;
  e.kind = kEventFriendlyHit;
  e.defender = d.GetUnitId();
  e.arte = HitFieldI32(ma, ma::kId);
  e.attackStatus = HitFieldI32(as, as::kId);
  SendHitEvent(a, e);
}

}  // namespace BTL
