// The damage formulas of a hostile hit: the critical roll, the physical and
// arte parts, the elemental rates, their combination into the HP change h,
// and the amounts computed beside it (reflection, cover shares, TP drain,
// over-limit points). Everything here computes; the hit resolution applies
// the results to the units in its own order.
//
// Units are read through their data (CBtlUnitChara) and status records;
// what the formulas take from beyond a unit's own data and status (the
// stage weather, the side gauge bonuses, the arte flag, floating, the
// skill-402 bonuses) comes in a HitContext filled by the caller. Table fields
// are read at fixed offsets, and a field beyond its record's stored length
// reads 0. Random draws go through HitDraws so that tests can script them.
#pragma once
#include <cstdint>
#include <vector>

class CPCStatus;

namespace BTL {

class CBtlUnitChara;

// ---- record fields -------------------------------------------------------------
// The word at `at` of a record that begins with its own length; 0 for a null
// record or a field that does not lie wholly inside the stored length.
uint32_t HitFieldU32(const uint8_t* record, uint32_t at);
int32_t HitFieldI32(const uint8_t* record, uint32_t at);
float HitFieldF32(const uint8_t* record, uint32_t at);
// Value k (1-3) of skill s's SK record; 0 without the record.
float SkillValue(int32_t s, int32_t k);

// Shorthands the hit rules share.
namespace rules {
// The unit's status.
::CPCStatus& St(const CBtlUnitChara& u);
// Whether the unit has skill s on.
bool Has(const CBtlUnitChara& u, int32_t s);
// Value 1 or 2 of skill s.
float V1(int32_t s);
float V2(int32_t s);
}  // namespace rules

// MA (arte) fields.
namespace ma {
constexpr uint32_t kId = 8, kKind = 36, kPower = 44, kElements = 48, kArteShare = 172, kTargetType = 188,
                   kTypeColumns = 192, kClassColumns = 228, kPhysicalShare = 324, kBreakGauge = 340,
                   kWeatherColumns = 344;
}
// AS (attack status) fields.
namespace as {
constexpr uint32_t kFlags = 56, kHitType = 20, kBreakPower = 36, kValue52 = 52, kPower = 68, kFixedDamage = 196;
}
// EMST (enemy status) and BS (parameter set) fields.
constexpr uint32_t kEmstType = 108, kEmstClass = 112, kEmstFlag = 240, kBsFlag = 92;

// ---- draws ---------------------------------------------------------------------
// The three battle draws a formula takes. The default forwards to the
// battle's random operations.
class HitDraws {
 public:
  virtual ~HitDraws() = default;
  // Uniform in [a, b].
  virtual float Range(float a, float b);
  // 0 to x.
  virtual float Float(float x);
  // Integer 0 to n - 1.
  virtual uint32_t Int(uint32_t n);
};
HitDraws& BattleDraws();

// ---- inputs no unit keeps --------------------------------------------------------
struct HitContext {
  // Null: the battle's draws.
  HitDraws* draws = nullptr;
  // The stage's weather name; null counts as none.
  const char* weather = nullptr;
  // The attacker's arte flag (in the arte state or action state 16).
  bool attackerArte = false;
  bool defenderFloating = false;
  // The attacker's damage bonus percent.
  int32_t damageBonus = 0;
  // The side gauge bonuses (integer percent): attacker physical, defender
  // physical, attacker arte, defender arte.
  int32_t gaugeBonus[4] = {};
  // The defender's skill-402 defence bonuses (physical, arte).
  int32_t defence402[2] = {};
};

// ---- the formulas ------------------------------------------------------------------
// Guard results: 0 none, 1 guarded, 2 guarded at the precise moment, 3
// guarded against artes.
bool IsCriticalHit(const CBtlUnitChara& d, const CBtlUnitChara& a, HitDraws& draws);
float CalcDamage(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle,
                 bool critical, int32_t g, const HitContext& ctx);
float CalcDamage2(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, bool critical,
                  int32_t g, const HitContext& ctx);
float CalcElementRate(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma);
float CalcArteElementRate(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma);

// The percentage column of an MA record for the defender's enemy type and
// class; 100 for a type above 8 or a class above 3 (or below 0).
int32_t EnemyTypeColumn(const uint8_t* ma, const uint8_t* emst);
int32_t EnemyClassColumn(const uint8_t* ma, const uint8_t* emst);
// The weather column of an MA record: the first of "default", "cloud",
// "mist", "night", "rain", "snow", "storm", "sunset" found inside the name;
// 100 when none is.
int32_t WeatherColumn(const uint8_t* ma, const char* weather);

// ---- combination -----------------------------------------------------------------
struct CombineInput {
  float physical = 0.0f, arte = 0.0f;          // dP, dA
  float physicalRate = 1.0f, arteRate = 1.0f;  // rP, rA
  int32_t g = 0;
  // The battle main state's damage-halving value.
  int32_t halving = 0;
  // The defender was in action state 11 when hit.
  bool defenderInArte = false;
  // The attacker's three chain-skill bytes (skills 99, 100, 101); a skill
  // fires only while its byte is clear and sets it. Null: none fires.
  uint8_t* chainBytes = nullptr;
};
struct CombineResult {
  float h = 0.0f;
  bool absorbed = false;     // rP or rA counted as -1
  int32_t tpLoss = 0;        // the defender's TP spent by skill 330
  float overLimit = 0.0f;    // the attacker's points from skill 100
  float tpPercent = 0.0f;    // the attacker's TP gain (percent of maximum) by skill 101
  bool weakCounter = false;  // battle result counter 6 grows by 1
};
// Steps 1-22 of the combination; the hit resolution takes -(h truncated)
// from the defender's HP.
CombineResult CombineDamage(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as,
                            const CombineInput& in, const HitContext& ctx);

// ---- side amounts -------------------------------------------------------------------
// The HP the attacker loses by reflection, from h before any cover.
int32_t ReflectedDamage(const CBtlUnitChara& d, const uint8_t* ma, float h, bool blockedByGuard);
struct CoverShare {
  CBtlUnitChara* unit;
  int32_t damage;
};
// The covering allies of the defender (live units of its side other than
// it with skill 327 within that skill's value 1) in side order, each taking
// value 2 % of what is left; h is lowered by every share taken. None with
// fixed damage.
std::vector<CoverShare> CoverShares(const CBtlUnitChara& d, const uint8_t* as, float* h);
// The change of the defender's TP by the attacker's skill 232 (kind 0 only).
int32_t TpDrain(const CBtlUnitChara& a, const uint8_t* ma, float h);
// Over-limit points before each unit's own scaling: the defender's
// (1.05^n x 0.3 - 0.3) x 5 + 0.1 and the attacker's 0.95^n x 0.3, n the
// repeating steps at the end of the attacker's chain.
struct OverLimitGain {
  int32_t steps;
  float defender, attacker;
};
OverLimitGain OverLimitPoints(const CBtlUnitChara& a);

}  // namespace BTL
