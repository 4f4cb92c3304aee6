/*
 * Computes what a hostile hit does in numbers, without changing any unit's HP or TP. A caller
 * rolls the critical, gets the physical and arte parts from CalcDamage and CalcDamage2 and their
 * elemental rates, and passes these to CombineDamage, which yields the signed HP change h.
 * Reflection, cover shares and TP drain are then worked out from h, while over-limit points come
 * from the attacker's chain alone. Percentages come from table records through bounds-checked
 * reads that give 0 for an absent field. Random draws are taken in a fixed order and partly only
 * under conditions, so moving a draw changes the results of a seeded or scripted run.
 */
#include "battle/action/damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math.h"
#include "battle/core/battle_math.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"

namespace BTL {
using namespace rules;

namespace rules {
CPCStatus& St(const CBtlUnitChara& u) { return *u.GetStatus(); }
bool Has(const CBtlUnitChara& u, int32_t s) { return St(u).IsSkillActive(s); }
float V1(int32_t s) { return SkillValue(s, 1); }
float V2(int32_t s) { return SkillValue(s, 2); }
}  // namespace rules

// ---- record fields -------------------------------------------------------------

uint32_t HitFieldU32(const uint8_t* r, uint32_t at) {
  // The length test comes first because length - 4 is unsigned and would wrap for a shorter
  // record. Comparing at with length - 4 rather than at + 4 with length also keeps a huge offset
  // from wrapping. With length 12, offset 8 is read, while 10 and 0xFFFFFFFE give 0.
  if (!r) return 0;
  const uint32_t length = BtlLength(r);
  if (length < 4 || at > length - 4) return 0;
  return BtlU32(r, at);
}
int32_t HitFieldI32(const uint8_t* r, uint32_t at) { return int32_t(HitFieldU32(r, at)); }
float HitFieldF32(const uint8_t* r, uint32_t at) {
  // The word is fetched as bits and copied into the float, so it is reinterpreted and not
  // converted. A field out of range has zero bits and thus reads 0.0f.
  const uint32_t bits = HitFieldU32(r, at);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

float SkillValue(int32_t s, int32_t k) {
  // Values 1, 2 and 3 lie at offsets 52, 56 and 60. The range check precedes the unsigned casts,
  // which would turn a negative skill or a k of 0 into a large number.
  if (s < 0 || k < 1 || k > 3) return 0.0f;
  return HitFieldF32(CKz5BtlFileSK::GetRecordById(uint32_t(s)), 52 + 4 * uint32_t(k - 1));
}

// ---- draws ---------------------------------------------------------------------

float HitDraws::Range(float a, float b) { return BtlRandomRange(a, b); }
float HitDraws::Float(float x) { return RandomFloat(x); }
uint32_t HitDraws::Int(uint32_t n) { return RandomInt(n); }

HitDraws& BattleDraws() {
  // One shared instance, built on first use; it keeps no state of its own and only forwards.
  static HitDraws draws;
  return draws;
}

namespace {

constexpr float kRadToDeg = 57.295776f;

// x % of the value.
float Pct(float v, float percent) { return v * (percent * 0.01f); }

// The ailment slots are only read here.
const AilmentSlot& Slot(const CBtlUnitChara& u, int32_t type) {
  // The cast is needed because GetAilmentSlot is not const; returning a const reference keeps
  // callers from writing through it.
  return *const_cast<CBtlUnitChara&>(u).GetAilmentSlot(type);
}
bool Running(const AilmentSlot& s) { return s.duration > 0; }

// A context without draws uses the battle's.
HitDraws& Draws(const HitContext& ctx) { return ctx.draws ? *ctx.draws : BattleDraws(); }

// A null or too short record reads as kind 0, which the rules below treat as a real kind.
int32_t Kind(const uint8_t* ma) { return HitFieldI32(ma, ma::kKind); }
// This set and the kinds that parameter 150 absorbs in CombineDamage have no member in common, so
// one hit is not negated by both parameters.
bool InK1(int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 8 || kind == 10; }
bool PhysicalArtKind(int32_t kind) { return kind == 6 || kind == 7 || kind == 10 || kind == 11; }

// Element i of an attack: the attacker's own elements and its slot-28
// element, or the arte's element flags.
bool AttackerElement(const CBtlUnitChara& a, int32_t i) {
  const AilmentSlot& s = Slot(a, 28);
  // For slot 28 the value field holds an element number, not an amount, and it counts only while
  // the slot's duration is above 0.
  return St(a).GetAttackElement(i) != 0 || (Running(s) && s.value == i);
}
bool ArteElement(const uint8_t* ma, int32_t i) { return HitFieldU32(ma, ma::kElements + 4 * uint32_t(i)) != 0; }

// Takes 64 bits so that the percentage sums are cut to 0..9999 before they are narrowed.
int32_t Clamp9999(int64_t v) { return int32_t(v < 0 ? 0 : v > 9999 ? 9999 : v); }

// The attack and defence values of step 12 for the physical (arte false)
// or arte part.
struct AttackDefence {
  int32_t atk, def;
};
AttackDefence AttackAndDefence(const CBtlUnitChara& d, const CBtlUnitChara& a, bool arte, const HitContext& ctx) {
  CPCStatus& sa = St(a);
  CPCStatus& sd = St(d);
  // Each percentage is taken of the plain value atk0 or def0 and truncated by itself, so the terms
  // add up instead of compounding. Attack 1000 with a gauge bonus of 15 and a lowering of 33 is
  // 1000 + 150 - 330 = 820. Applying them one after another would give a different number.
  const int64_t atk0 = sa.GetParam(arte ? 2 : 1);
  const int64_t def0 = sd.GetParam(arte ? 4 : 3);
  // Picks the pair of gauge columns: 0 and 1 for the physical part, 2 and 3 for the arte part,
  // attacker first.
  const int32_t col = arte ? 2 : 0;
  int64_t atk = atk0 + int64_t(ctx.gaugeBonus[col]) * atk0 / 100;
  const uint32_t up = arte ? 4 : 1, down = arte ? 8 : 2;
  if (sa.TestGuardBits(up)) atk += atk0 * Slot(a, arte ? 10 : 8).strength / 100;
  if (sa.TestGuardBits(down)) atk -= atk0 * Slot(a, arte ? 11 : 9).strength / 100;
  int64_t def = def0;
  // A flat amount, not a percentage. It does not enter the percentage terms, since those use def0.
  if (Has(d, 402)) def += ctx.defence402[arte ? 1 : 0];
  def += int64_t(ctx.gaugeBonus[col + 1]) * def0 / 100;
  const uint32_t dUp = arte ? 64 : 16, dDown = arte ? 128 : 32;
  if (sd.TestGuardBits(dUp)) def += def0 * Slot(d, arte ? 14 : 12).strength / 100;
  if (sd.TestGuardBits(dDown)) def -= def0 * Slot(d, arte ? 15 : 13).strength / 100;
  return {Clamp9999(atk), Clamp9999(def)};
}

// Steps 3 (arte power), 8-11 (columns, weather, repetition) shared by both
// parts.
float ArtePower(const CBtlUnitChara& a, const uint8_t* ma, const HitContext& ctx) {
  // Power is a percentage, so 100 becomes 1.0. The two skills compound, and skill 90 takes its
  // value 2 where skill 89 takes value 1.
  float p = float(HitFieldI32(ma, ma::kPower)) * 0.01f;
  if (Has(a, 89) && PhysicalArtKind(Kind(ma))) p = Pct(p, V1(89));
  if (ctx.attackerArte && Has(a, 90)) p = Pct(p, V2(90));
  return p;
}

float Columns(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, float e, const HitContext& ctx) {
  const int32_t kind = Kind(ma);
  // The type and class columns need an enemy record, so a defender on side 1 skips them.
  if (d.GetSide() != 1) {
    e = Pct(e, float(EnemyTypeColumn(ma, d.GetEnemyRecord())));
    e = Pct(e, float(EnemyClassColumn(ma, d.GetEnemyRecord())));
  }
  int32_t w = WeatherColumn(ma, ctx.weather);
  // Skill 207 pushes the weather column further from 100 in the direction it already points: with
  // value 30, 150 becomes 180 and 20 becomes 0, while 100 stays. The sums are made in 64 bits and
  // bounded, so an extreme table value cannot overflow.
  if (Has(a, 207) && InK1(kind)) {
    const int32_t v = SaturateToInt(V1(207));
    if (w > 100)
      w = int32_t(std::min<int64_t>(int64_t(w) + v, INT32_MAX));
    else if (w < 100)
      w = int32_t(std::max<int64_t>(int64_t(w) - v, 0));
  }
  e = Pct(e, float(w));
  // Repetition damping, refused by the attacker's skill 56 and left out for kinds 6, 7, 10, 11 and
  // 13.
  if (!Has(a, 56) && !(PhysicalArtKind(kind) || kind == 13)) {
    float f = 1.0f;
    for (int32_t k = 0; k < 16; ++k) f *= d.GetChainMultiplier(k);
    // The loss grows with the arte's power. At power 100 a chain product of 0.8 gives 1 - 1 x 0.5
    // x 0.2 = 0.9; at power 300 a product of 0.5 gives 0.25, which is raised to 0.5. The upper
    // bound keeps a product above 1 from turning the damping into a bonus.
    float o = 1.0f - float(HitFieldI32(ma, ma::kPower)) / 100.0f * 0.5f * (1.0f - f);
    o = o < 0.5f ? 0.5f : o > 1.0f ? 1.0f : o;
    e *= o;
  }
  return e;
}

// first6: the attack carries element 6 by its own value (rate 0 against a
// defender resisting it below 100).
float ElementRate(const CBtlUnitChara& d, bool (*attacks)(const CBtlUnitChara&, const uint8_t*, int32_t),
                  const CBtlUnitChara& a, const uint8_t* ma, bool first6) {
  CPCStatus& sd = St(d);
  // Returns before slot 31 is looked at, so a running slot 31 does not change this 0.
  if (first6 && sd.GetElementResist(6) < 100) return 0.0f;
  const AilmentSlot& weak = Slot(d, 31);
  float sum = 0.0f;
  int32_t count = 0;
  for (int32_t i = 0; i < 7; ++i) {
    if (!attacks(a, ma, i)) continue;
    // While slot 31 runs it replaces the resistance: every carried element counts as minus its
    // strength, capped at 100. Strength 150 gives -1.0, and strength 30 gives -0.3 however many
    // elements are carried, since the mean is taken. A negative rate makes CombineDamage treat the
    // hit as absorbed.
    if (Running(weak))
      sum -= float(std::min(weak.strength, 100)) * 0.01f;
    else
      sum += float(sd.GetElementResist(i)) * 0.01f;
    ++count;
  }
  // Without an element the rate is neutral. Leaving here avoids a division by zero and also keeps
  // items 480 and 481 from applying.
  if (count == 0) return 1.0f;
  float rate = sum / float(count);
  if (sd.GetEquip4() == 480) rate *= 0.9f;
  if (sd.GetEquip4() == 481) rate *= 0.8f;
  return rate;
}

// This and the next function only share a signature, so that ElementRate can be handed either
// source of elements; each ignores the argument it has no use for.
bool OwnElements(const CBtlUnitChara& a, const uint8_t*, int32_t i) { return AttackerElement(a, i); }
bool FlagElements(const CBtlUnitChara&, const uint8_t* ma, int32_t i) { return ArteElement(ma, i); }

}  // namespace

int32_t EnemyTypeColumn(const uint8_t* ma, const uint8_t* emst) {
  // A missing or short enemy record reads type 0 and so selects column 0, not the neutral 100.
  const int32_t type = HitFieldI32(emst, kEmstType);
  return type >= 0 && type <= 8 ? HitFieldI32(ma, ma::kTypeColumns + 4 * uint32_t(type)) : 100;
}

int32_t EnemyClassColumn(const uint8_t* ma, const uint8_t* emst) {
  const int32_t c = HitFieldI32(emst, kEmstClass);
  return c >= 0 && c <= 3 ? HitFieldI32(ma, ma::kClassColumns + 4 * uint32_t(c)) : 100;
}

int32_t WeatherColumn(const uint8_t* ma, const char* weather) {
  static const char* const kNames[8] = {"default", "cloud", "mist", "night", "rain", "snow", "storm", "sunset"};
  if (!weather) return 100;
  // The order of the names decides when several occur in one string: "rain_cloud" takes the cloud
  // column, because cloud is tried before rain. Matching inside the name lets "midnight2" count as
  // night.
  for (uint32_t i = 0; i < 8; ++i)
    if (std::strstr(weather, kNames[i])) return HitFieldI32(ma, ma::kWeatherColumns + 4 * i);
  return 100;
}

bool IsCriticalHit(const CBtlUnitChara& d, const CBtlUnitChara& a, HitDraws& draws) {
  CPCStatus& sa = St(a);
  // Decided before any draw, so this path leaves the random sequence where it was.
  if (Has(a, 365) && sa.GetGaugeLevel() > 0) return true;
  float r = draws.Range(0.8f, 1.2f);
  // Looks for the first registered unit with character id 8 and stops there, whichever side it is
  // on. If that unit is on the other side, a later one on the attacker's side is not considered. A
  // parameter 8 of 900 doubles r.
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    const CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (!u || u->GetCharacterId() != 8) continue;
    if (u->GetSide() == a.GetAllySide(true)) r *= float(St(*u).GetParam(8)) / 900.0f + 1.0f;
    break;
  }
  // The difference is taken in 64 bits. Values of 120 against 20 with no bonus and r 1.0 give 100
  // / 20 = 5, compared with a draw up to 100.
  float c = float((int64_t(sa.GetParam(7)) - St(d).GetParam(7)) + sa.GetParam(9)) / 20.0f * r;
  if (Has(a, 166)) c += V1(166);
  // The comparison is strict and c is raised to at least 0, so a c of 0 or below never passes, not
  // even against a draw of 0.
  return std::max(0.0f, c) > draws.Float(100.0f);
}

float CalcDamage(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                 bool critical, int32_t g, const HitContext& ctx) {
  HitDraws& draws = Draws(ctx);
  // Skill 362 turns guard result 3 into 1, so the reduction below and the guarded case of skill
  // 140 both apply.
  if (g == 3 && Has(d, 362)) g = 1;
  float r = draws.Range(0.9f, 1.1f);
  if (critical) r *= draws.Range(1.5f, 2.0f);
  float p = ArtePower(a, ma, ctx);
  if (Has(a, 7)) {
    // Stops at the first element carried, so there is at most one draw however many elements the
    // attack has. The draw is 0 to 99; with value 30 the results 0 to 29 fire.
    for (int32_t i = 0; i < 7; ++i) {
      if (!AttackerElement(a, i)) continue;
      if (float(draws.Int(100)) < float(SaturateToInt(V1(7)))) p = Pct(p, V2(7));
      break;
    }
  }
  float e = float(HitFieldI32(as, as::kPower)) * 0.01f * (p * r);
  // The angle arrives in radians. Exactly 120 degrees is not enough, and the extra draw happens
  // only when the bonus applies.
  if (!Has(d, 134) && angle * kRadToDeg > 120.0f) e *= draws.Range(1.1f, 1.2f);
  if (g == 1) {
    e *= 0.4f;
    if (Has(d, 33)) e = Pct(e, V1(33));
  } else if (g == 2) {
    e = 0.0f;
  }
  e = Columns(d, a, ma, e, ctx);
  const AttackDefence ad = AttackAndDefence(d, a, false, ctx);
  // Half the defence is an integer division: 9999 takes off 4999. The difference can be negative,
  // hence the floor at 0 below.
  float dmg = float(ad.atk - ad.def / 2) * e;
  if (dmg < 0.0f) dmg = 0.0f;
  // Under guard this sets 1 outright, which also lifts the 0 of guard result 2. The two item
  // factors come after the fixed 1 of skills 140 and 328 and therefore still scale it.
  if (Has(d, 140)) dmg = (g == 1 || g == 2) ? 1.0f : Pct(dmg, V1(140));
  if (Has(d, 328) && float(draws.Int(100)) < V1(328)) dmg = 1.0f;
  if (St(d).GetEquip4() == 478) dmg *= 0.9f;
  if (St(d).GetEquip4() == 479) dmg *= 0.8f;
  return dmg;
}

float CalcDamage2(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, bool critical,
                  int32_t g, const HitContext& ctx) {
  HitDraws& draws = Draws(ctx);
  // Differs from CalcDamage in its rules: a wider spread, a critical that counts only with skill
  // 204, and no back hit, no skill 7 and no items 478 or 479. Of the guard results only 3 has an
  // effect.
  float r = draws.Range(0.85f, 1.15f);
  if (critical && Has(a, 204)) r *= draws.Range(1.25f, 2.5f);
  const float p = ArtePower(a, ma, ctx);
  float e = float(HitFieldI32(as, as::kPower)) * 0.01f * (p * r);
  if (g == 3) {
    // The state alone selects the branch: a defender who is floating or has a nonzero parameter 29
    // but lacks skill 31 does not fall through to skill 269. Skill 43 then multiplies on top of
    // either.
    if (ctx.defenderFloating || d.GetParam29() != 0) {
      if (Has(d, 31)) e = Pct(e, V1(31));
    } else if (Has(d, 269)) {
      e = Pct(e, V1(269));
    }
    if (Has(d, 43)) e = Pct(e, V1(43));
  }
  e = Columns(d, a, ma, e, ctx);
  const AttackDefence ad = AttackAndDefence(d, a, true, ctx);
  float dmg = float(ad.atk - ad.def / 2) * e;
  if (dmg < 0.0f) dmg = 0.0f;
  if (Has(d, 141)) dmg = g == 3 ? 1.0f : Pct(dmg, V1(141));
  if (Has(d, 329) && float(draws.Int(100)) < V1(329)) dmg = 1.0f;
  return dmg;
}

float CalcElementRate(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma) {
  // Only the attacker's own element 6 can force the rate to 0; element 6 carried through slot 28
  // is averaged like the others.
  return ElementRate(d, OwnElements, a, ma, St(a).GetAttackElement(6) != 0);
}

float CalcArteElementRate(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma) {
  return ElementRate(d, FlagElements, a, ma, ArteElement(ma, 6));
}

namespace {

// X against Y for skill 324 and skill 109.
bool Qualifies324(const CBtlUnitChara& y) {
  // Within sides 1 and 2 this and Qualifies109 are exact opposites, so at most one of the two
  // skills applies to a given opponent. A unit on another side meets neither.
  return (y.GetSide() == 1 && y.GetCharacterId() == 7) ||
         (y.GetSide() == 2 && HitFieldI32(y.GetEnemyRecord(), kEmstType) != 0);
}
bool Qualifies109(const CBtlUnitChara& y) {
  return (y.GetSide() == 1 && y.GetCharacterId() != 7) ||
         (y.GetSide() == 2 && HitFieldI32(y.GetEnemyRecord(), kEmstType) == 0);
}
bool EnemyType6(const CBtlUnitChara& y) { return y.GetSide() == 2 && HitFieldI32(y.GetEnemyRecord(), kEmstType) == 6; }

}  // namespace

CombineResult CombineDamage(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as,
                            const CombineInput& in, const HitContext& ctx) {
  CombineResult out;
  CPCStatus& sa = St(a);
  CPCStatus& sd = St(d);
  const int32_t kind = Kind(ma);
  float rP = in.physicalRate, rA = in.arteRate;
  // A negative share counts as 0, so it cannot subtract from the other part.
  const float sA = std::max(0.0f, float(HitFieldI32(ma, ma::kArteShare)) * 0.01f);
  const float sP = std::max(0.0f, float(HitFieldI32(ma, ma::kPhysicalShare)) * 0.01f);
  const int32_t fixed = HitFieldI32(as, as::kFixedDamage);
  float h;
  if (fixed != 0) {
    h = float(fixed);
  } else {
    h = in.arte * sA * rA + in.physical * sP * rP;
    // The bonus and the arte's use count compound: a count of 100 adds 100 / 50 = 2 percent of the
    // h already raised by the bonus.
    h = h + float(ctx.damageBonus) * 0.01f * h;
    if (kind != 0 && kind != 15) h = h + float(sa.GetArtsUseCount(HitFieldI32(ma, ma::kId))) / 50.0f * 0.01f * h;
  }
  // Halving stands outside the fixed-damage test and so cuts fixed damage too: 77 becomes 38.5.
  if (in.halving != 0) h *= 0.5f;
  if (fixed == 0) {
    // Absorption flips the sign of h and sets the rate to -1. The rate is not multiplied in again;
    // it is the mark that the closing steps read.
    if (d.GetParam150() > 0 && (kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 11)) {
      h = -Pct(h, float(d.GetParam150()));
      rP = -1.0f;
    }
    if (d.GetParam151() > 0 && InK1(kind)) {
      h = -Pct(h, float(d.GetParam151()));
      rA = -1.0f;
    }
    if (sd.GetEquip4() == 502) h = 2.0f * h;
    if (sd.GetEquip4() == 482) h *= 0.85f;
    if (sa.GetEquip4() == 476) h *= 1.1f;
    if (sd.GetEquip4() == 477) h *= 0.9f;
    if (in.g == 1 || (in.g == 3 && Has(d, 362))) {
      // Any unit on the defender's side can supply skill 139, the defender included, but the break
      // lets only the first holder count.
      for (int32_t i = 0, n = GetSideUnitCount(d.GetSide()); i < n; ++i) {
        const CBtlUnitChara* u = GetSideUnit(d.GetSide(), i);
        if (!u || !Has(*u, 139)) continue;
        h = Pct(h, V1(139));
        break;
      }
    }
    if (Has(a, 202) && InK1(kind)) h = Pct(h, V1(202));
    if (Has(a, 203) && InK1(kind)) h = Pct(h, V1(203));
    if (Has(d, 177) && float(sd.GetHpRate()) <= V1(177)) h = Pct(h, V2(177));
    if (Has(d, 38)) {
      bool element = false;
      for (int32_t i = 0; i < 7; ++i) element = element || ArteElement(ma, i) || sa.GetAttackElement(i) != 0;
      // Looks at the arte's flags and the attacker's own elements, not at slot 28. Without an
      // element no draw is taken.
      if (element && float(Draws(ctx).Int(100)) < V1(38)) h = Pct(h, V2(38));
    }
    if (Has(a, 446) && kind == 12 && d.GetSide() == 2 && HitFieldU32(d.GetEnemyRecord(), kEmstFlag) == 0)
      h = Pct(h, V1(446));
    const int32_t state = d.GetActionState();
    if (Has(a, 178) && (state == 20 || state == 27 || state == 29)) h = Pct(h, V1(178));
    if (Has(a, 268) && d.GetParam29() == 0) h = Pct(h, V1(268));
    if (Has(a, 167) && d.GetHitCount() != 0) h = Pct(h, V1(167));
    if (in.chainBytes && (HitFieldU32(as, as::kFlags) & 0x10) == 0) {
      static const int32_t k99[] = {0, 0, 0, 4, 5};
      static const int32_t k100[] = {0, 0, 0, 4, 9, 5};
      static const int32_t k101[] = {0, 0, 0, 4, 9, 5, 13};
      struct Chain {
        int32_t skill;
        const int32_t* kinds;
        int32_t count;
      };
      const Chain chains[3] = {{99, k99, 5}, {100, k100, 6}, {101, k101, 7}};
      for (int32_t i = 0; i < 3; ++i) {
        const Chain& c = chains[i];
        // The bytes belong to the caller and outlive this call, which is what holds a chain skill
        // to one firing until they are cleared. Several chains may fire in the same call; their
        // factors then multiply.
        if (in.chainBytes[i] || !Has(a, c.skill) || a.CountChainPattern(c.kinds, c.count) == 0) continue;
        in.chainBytes[i] = 1;
        if (c.skill == 100) out.overLimit += V2(100);
        if (c.skill == 101) out.tpPercent += V2(101);
        h = Pct(h, V1(c.skill));
      }
    }
    if (Has(a, 231) && HitFieldU32(d.GetParamRecord(), kBsFlag) != 0) h = Pct(h, V1(231));
    if (Has(d, 231) && HitFieldU32(a.GetParamRecord(), kBsFlag) != 0) h = Pct(h, V2(231));
    if (Has(a, 324) && Qualifies324(d)) h = Pct(h, V1(324));
    if (Has(d, 324) && Qualifies324(a)) h = Pct(h, V2(324));
    if (Has(a, 168) && EnemyType6(d)) h = Pct(h, V1(168));
    if (Has(d, 168) && EnemyType6(a)) h = Pct(h, V1(168));
    if (Has(a, 109) && Qualifies109(d)) h = Pct(h, V1(109));
    if (Has(d, 109) && Qualifies109(a)) h = Pct(h, V2(109));
    if (Has(d, 330)) {
      const float v = V1(330);
      // A value of 0 or below would divide by nothing: the row is skipped.
      if (v > 0.0f && float(sd.GetTp()) >= v) {
        // The TP cost is only reported for the caller to apply. With value 10 and at least 10 TP,
        // an h of 500 becomes 50 and tpLoss is 10.
        out.tpLoss = SaturateToInt(v);
        h = h / v;
      }
    }
    if (in.defenderInArte && Has(a, 10)) h = Pct(h, V1(10));
  }
  // These three also act on fixed damage. Skill 21 comes last and replaces h, discarding every
  // factor before it.
  if (Has(a, 19)) h = Pct(h, V1(19));
  if (Has(a, 20)) h = Pct(h, V1(20));
  if (Has(a, 21)) h = V1(21);
  if (fixed == 0) {
    // A rate can be below 0 from the absorption above or from the caller's own elemental rate.
    const bool absorbing = rP < 0.0f || rA < 0.0f;
    if (absorbing && h <= 0.0f) {
      // An absorbed hit heals at least 1, as an ordinary hit below costs at least 1.
      if (h == 0.0f) h = -1.0f;
    } else {
      h = std::max(1.0f, h);
      // Follows the minimum of 1 on purpose of order: put before it, the 0 would be raised back to
      // 1.
      if (d.GetSide() == 1 && sd.GetGaugeLevel() > 3) h = 0.0f;
    }
    out.weakCounter = a.GetSide() == 1 && (rP <= 0.5f || rA <= 0.5f);
    out.absorbed = absorbing;
  }
  out.h = h;
  return out;
}

int32_t ReflectedDamage(const CBtlUnitChara& d, const uint8_t* ma, float h, bool blockedByGuard) {
  float o = 0.0f;
  // Both amounts are percentages of the same h and are added as floats before the single
  // truncation. Only skill 13 excludes kind 13.
  if (Has(d, 13) && Kind(ma) != 13) o = Pct(h, V1(13));
  if (Has(d, 40) && blockedByGuard) o = o + Pct(h, V1(40));
  return SaturateToInt(o);
}

std::vector<CoverShare> CoverShares(const CBtlUnitChara& d, const uint8_t* as, float* h) {
  std::vector<CoverShare> shares;
  if (!h || HitFieldI32(as, as::kFixedDamage) != 0) return shares;
  const int32_t side = d.GetSide();
  for (int32_t i = 0, n = GetSideUnitCount(side); i < n; ++i) {
    CBtlUnitChara* u = GetSideUnit(side, i);
    if (!u || u == &d || u->GetLifeState() != 0 || !Has(*u, 327)) continue;
    // An ally at exactly the range still covers.
    if (Vec3Distance(u->GetPosition(), d.GetPosition()) > V1(327)) continue;
    // Each share is taken of what earlier allies left: at 50 percent, 1000 gives 500 and then 250.
    // Shares below 1, or leaving less than 1, are passed over; the absolute values make this hold
    // for a negative h as well.
    const float o = Pct(*h, V2(327));
    if (std::fabs(o) < 1.0f || std::fabs(*h - o) < 1.0f) continue;
    shares.push_back({u, SaturateToInt(o)});
    *h -= o;
  }
  return shares;
}

int32_t TpDrain(const CBtlUnitChara& a, const uint8_t* ma, float h) {
  if (!Has(a, 232) || Kind(ma) != 0) return 0;
  // Truncates h first, then multiplies in 64 bits: 999.9 at 10 percent is 999 x 10 / 100 = 99,
  // returned as -99. The lower bound is INT32_MIN + 1 so that the negated result still fits; a
  // negative h yields a gain.
  const int64_t v = int64_t(SaturateToInt(h)) * SaturateToInt(V1(232)) / 100;
  return int32_t(-std::max<int64_t>(INT32_MIN + 1, std::min<int64_t>(INT32_MAX, v)));
}

OverLimitGain OverLimitPoints(const CBtlUnitChara& a) {
  auto special = [](int32_t id) { return id == 668 || id == 1121 || id == 1667 || id == 1668; };
  int32_t n = 0;
  // Walks back from the newest entry and stops at the first step between two different,
  // non-special ids. The chain 1 2 3 3 3 gives 2, and a chain of one entry or none gives 0.
  for (int32_t i = a.GetParam33() - 1; i >= 1; --i) {
    const int32_t x = a.GetChainHistoryEntry(i), y = a.GetChainHistoryEntry(i - 1);
    if (x != y && !special(x) && !special(y)) break;
    ++n;
  }
  // With 0 steps the defender gets 0.1 and the attacker 0.3. With more steps the defender's points
  // rise and the attacker's fall: 2 steps give about 0.254 and 0.271.
  const float u = std::pow(1.05f, float(n)), t = std::pow(0.95f, float(n));
  return {n, (u * 0.3f - 0.3f) * 5.0f + 0.1f, t * 0.3f};
}

}  // namespace BTL
