// Guard, stagger, guard break, the counter ailment, hit reactions, hit
// sparks and ailment infliction.
#include "battle/action/guard.h"

#include <algorithm>

#include "battle/action/damage.h"
#include "battle/core/battle_math.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"

namespace BTL {
using namespace rules;
namespace {

// Hit angles are passed around in radians; this is for TestStagger, which compares against a limit
// in degrees.
constexpr float kRadToDeg = 57.295776f;
constexpr float kPi = 3.14159265f;
constexpr int32_t kFlagBit550 = 550;
constexpr uint32_t kConfusionBit = 0x8000, kCounterBit = 0x400000;

int32_t Kind(const uint8_t* ma) { return HitFieldI32(ma, ma::kKind); }
// The MA record's physical share is above its arte share.
int32_t PhysicalShare(const uint8_t* ma) { return HitFieldI32(ma, ma::kPhysicalShare); }
int32_t ArteShare(const uint8_t* ma) { return HitFieldI32(ma, ma::kArteShare); }
// A missing slot counts as not running. The cast is there to call the non-const getter on a const
// unit; the slot is only read.
bool Running(const CBtlUnitChara& u, int32_t slot) {
  const AilmentSlot* s = const_cast<CBtlUnitChara&>(u).GetAilmentSlot(slot);
  return s && s->duration > 0;
}
bool OnGround(const CBtlUnitChara& u) { return u.IsSupported() != 0; }
bool InStates(const CBtlUnitChara& u, std::initializer_list<int32_t> states) {
  return std::find(states.begin(), states.end(), u.GetActionState()) != states.end();
}
// The kind of the arte D performs; -1 without a record.
int32_t CurrentArteKind(const CBtlUnitChara& u) {
  // The -1 for a missing record matches none of the kinds compared below, so a unit without an
  // arte record passes no test on its arte kind.
  const uint8_t* r = CKz5BtlFileMA::GetRecordById(uint32_t(u.GetArtsId()));
  return r ? HitFieldI32(r, ma::kKind) : -1;
}
int32_t WeaponForm(const CBtlUnitChara& u) { return u.HitBook().weaponForm; }
// Wins when the draw is below the skill's value 1: with 30, a draw of 29 wins and 30 loses. Each
// call takes one draw, so callers put it last in their conditions.
bool Chance(HitDraws& draws, int32_t skill) { return float(draws.Int(100)) < V1(skill); }

}  // namespace

bool IsK1Kind(int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 8 || kind == 10; }

// Height is dropped from the vector to the origin, so an attack from above counts by its ground
// direction. With a level facing, 0 means straight ahead and about 3.14 straight behind.
float GetHitAngle(const CBtlUnitChara& d, const Vec3& origin) {
  const Vec3* p = d.GetPosition();
  Vec3 v = {origin.x - p->x, 0.0f, origin.z - p->z};
  BTL::Vec3Normalize(&v, &v);
  return Vec3AngleBetween(d.GetDirection(), &v);
}

// Works in two steps: the action state, or failing that held guards and skills, proposes a result;
// then the hit's physical and arte shares decide whether it stands. State 4 proposes 1, for
// example, but shares of 30 physical and 70 arte turn it into 0.
int32_t GetGuardResult(const CBtlUnitChara& d, const CBtlUnitChara&, const uint8_t* ma) {
  const bool flag550 = d.TestFlagBit(kFlagBit550);
  // -1 means the state has decided nothing, which is kept apart from 0 so that the fallback below
  // still runs.
  int32_t g = -1;
  switch (d.GetActionState()) {
    case 4: g = 1; break;
    case 5:
      // Both ends of the window count. Outside it g stays -1, so parameter 109 or a skill can
      // still yield an ordinary guard in state 5.
      if (d.GetParam85() >= 8 && d.GetParam85() <= 25) g = 2;
      break;
    case 6:
      // Returns before the shares are compared, so with skill 362 this guard also holds against
      // physical hits. Flag 550 cancels it.
      if (Has(d, 362)) return flag550 ? 0 : 3;
      g = 3;
      break;
    default: break;
  }
  if (g < 0) {
    // The override and the skills are alternatives: any one of them is enough, and none can take
    // away what another has granted.
    bool hold = d.HitBook().guardOverride != 0;
    if (Has(d, 352)) {
      const int32_t k = CurrentArteKind(d);
      hold = hold || k == 6 || k == 7 || k == 10 || k == 11;
    }
    if (Has(d, 354)) hold = hold || d.GetActionState() == 25;
    if (Has(d, 397)) hold = hold || InStates(d, {12, 13, 15});
    // The condition groups as (parameter 109 or hold), then picks 1 or 0.
    g = d.GetParam109() != 0 || hold ? 1 : 0;
  }
  // Equal shares go to the else branch and count as physical here, while the strict comparison in
  // TestStagger counts them as arte. Guards 1 and 2 fail against mainly arte hits, guard 3 against
  // the rest.
  if (PhysicalShare(ma) < ArteShare(ma)) {
    if (g == 1 || g == 2 || (g == 3 && flag550)) g = 0;
  } else if (g == 3) {
    g = 0;
  }
  return g;
}

// Checks run from unconditional stagger, through the refusals, to the wearing down of parameter
// 160. A refusal returns before the subtraction, so a refused hit leaves the resistance as it was.
bool TestStagger(CBtlUnitChara& d, const CBtlUnitChara&, const uint8_t* ma, const uint8_t* as, float angle, float h,
                 HitDraws& draws) {
  const int32_t kind = Kind(ma);
  // Must stay ahead of the immunities, since these kinds stagger even a defender that is otherwise
  // immune.
  if (kind == 13 || kind == 14) return true;
  if (Running(d, 24) || d.GetParam90() != 0 || St(d).GetGaugeLevel() >= 4 || d.HitBook().staggerImmunity != 0)
    return false;
  const bool physical = PhysicalShare(ma) > ArteShare(ma);
  const int32_t form = WeaponForm(d);
  if (Has(d, 294) && d.HitBook().freeRunHeld && InStates(d, {7, 8})) return false;
  // The draw is taken only when the skill and share conditions hold. Reordering these terms, or
  // the tests themselves, would shift which draw each later test receives.
  if (physical && Has(d, 34) && Chance(draws, 34)) return false;
  if (!physical && Has(d, 35) && Chance(draws, 35)) return false;
  if (Has(d, 271) && !OnGround(d)) return false;
  if (Has(d, 39) && d.GetActionState() == 10) return false;
  // Skill 112 works with any weapon form, skill 426 only with forms 1 and 3. Either one also needs
  // parameter 33 above 1 and a kind 4 arte in progress.
  if ((Has(d, 112) || (Has(d, 426) && (form == 1 || form == 3))) && d.GetParam33() > 1 && CurrentArteKind(d) == 4)
    return false;
  if (Has(d, 113) && OnGround(d)) return false;
  // The same pattern for states 12, 13 and 15: skill 206 alone, or skill 425 with form 2 or 3.
  // Form 3 therefore satisfies both this test and the one for skill 426.
  if ((Has(d, 206) || (Has(d, 425) && (form == 2 || form == 3))) && InStates(d, {12, 13, 15})) return false;
  if (Has(d, 145) && angle * kRadToDeg >= 100.0f && Chance(draws, 145)) return false;
  // Written as a negation so that NaN is refused along with negative values.
  if (!(h >= 0.0f)) return false;
  // A hit for 0 still wears the resistance as if it had done 1.
  if (h == 0.0f) h = 1.0f;
  // Emptying the resistance first means the hit staggers whatever was left of it.
  if (d.TestFlagBit(kFlagBit550)) d.SetParam160(0.0f);
  // With a resistance of 10 and a stagger power of 0.5, a hit for 10 leaves 5 and a second one
  // leaves 0, which staggers.
  d.AddParam160(-(h * HitFieldF32(as, as::kStaggerPower)));
  return d.GetParam160() <= 0.0f;
}

// Works like the end of TestStagger, but on parameter 172 and with skill factors on the power. A
// hit that doesn't qualify returns false with the durability untouched.
bool TestGuardBreak(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, int32_t g,
                    float h) {
  const int32_t kind = Kind(ma);
  // Of the kinds 0 to 11, this lets through 0, 4, 5, 7, 9 and 11. Result 2 never wears the guard,
  // and result 3 does so only for a defender with skill 362.
  if (!(g == 1 || (g == 3 && Has(d, 362))) || IsK1Kind(kind) || kind > 11) return false;
  float x = HitFieldF32(as, as::kStaggerPower);
  // Percentages that multiply together: the attacker's skill 164 at 50 makes a hit for 250 at
  // power 1 take 125, and the defender's skill 349 scales what remains.
  if (Has(a, 164)) x *= V1(164) * 0.01f;
  if (Has(d, 349)) x *= V1(349) * 0.01f;
  if (d.TestFlagBit(kFlagBit550)) d.SetParam172(0.0f);
  // Unlike in TestStagger, a hit for 0 isn't raised to 1 here and so wears nothing.
  d.AddParam172(-(x * h));
  return d.GetParam172() <= 0.0f;
}

// The mark in the defender's hit book makes this work once: later calls return false until
// something clears it.
bool ExtendCounterAilment(CBtlUnitChara& d, const CBtlUnitChara& a) {
  UnitHitBook* book = &d.HitBook();
  if (!Has(a, 175) || d.GetActionState() != 27 || !St(d).TestGuardBits(kCounterBit) || book->skill175) return false;
  AilmentSlot* slot = d.GetAilmentSlot(19);
  // The sum is formed in 64 bits and capped, so a duration near the int32 limit can't wrap to a
  // negative one.
  slot->duration = int32_t(std::min<int64_t>(int64_t(slot->duration) + 180, INT32_MAX));
  book->skill175 = 1;
  return true;
}

// Only leaves a request in X's hit book; nothing is moved here. A second request overwrites the
// direction, attack status and flag of the first.
void RequestHitReaction(CBtlUnitChara& x, const CBtlUnitChara& y, const Vec3& origin, uint8_t flag, const uint8_t* as) {
  UnitHitBook* book = &x.HitBook();
  Vec3 dir;
  if (HitFieldU32(as, as::kFlags) & asf::kAttackerFacing) {
    dir = *y.GetDirection();
  } else {
    const Vec3* p = x.GetPosition();
    dir = {p->x - origin.x, p->y - origin.y, p->z - origin.z};
    BTL::Vec3Normalize(&dir, &dir);
  }
  HitReaction& r = book->reaction;
  // Set with OR so that other bits in the flags survive.
  r.flags |= kReactionPending;
  r.attackStatus = HitFieldI32(as, as::kId);
  // The direction was normalised with its height, and only x and z are kept. An offset of (3, 4,
  // 0) thus gives x = 0.6, not 1, so a steep hit has a shorter horizontal part.
  r.x = dir.x;
  r.z = dir.z;
  r.overLimit = flag;
}

// Entry 0 of the table is the default and entry i + 1 belongs to kClasses[i]. Class 13 is at index
// 4, so it reads entry 5 at offset 128 + 20 = 148. The order of kClasses is therefore tied to the
// record layout.
int32_t WeaponHitEffect(const uint8_t* as, int32_t weaponClass) {
  static constexpr int32_t kClasses[] = {1, 2, 51, 4, 13, 5, 6, 7, 52, 12, 14, 15, 53};
  uint32_t at = as::kWeaponEffects;
  for (uint32_t i = 0; i < sizeof kClasses / sizeof kClasses[0]; ++i)
    if (kClasses[i] == weaponClass) at = as::kWeaponEffects + 4 * (i + 1);
  return HitFieldI32(as, at);
}

HitSparks BuildHitSparks(const CBtlUnitChara& d, const CBtlUnitChara& a, const Vec3& point, int32_t e,
                         const uint8_t* as) {
  HitSparks s;
  s.defender = d.GetUnitId();
  s.weaponEffect = WeaponHitEffect(as, St(a).GetWeaponValue());
  if (!(HitFieldU32(as, as::kFlags) & asf::kNoSparks)) {
    // Indexed by spark mode. Index 0 is only a filler, since mode 0 adds no second effect.
    static constexpr int32_t kSecond[8] = {0, 438, 439, 440, 438, 439, 440, 1050};
    const int32_t mode = HitFieldI32(as, as::kSparkMode);
    // Mode 0 shows e alone, modes 1 to 3 the second effect alone, and 4 to 7 both, e first. Other
    // modes show nothing, and the range test also guards the index into kSecond.
    if (mode == 0 || (mode >= 4 && mode <= 7)) s.effects[s.effectCount++] = e;
    if (mode >= 1 && mode <= 7) s.effects[s.effectCount++] = kSecond[mode];
  }
  // The group's own matrix turned half round, then the hit's direction.
  const Vec3* p = d.GetPosition();
  Vec3 angles;
  DirectionToAngles(&angles, point.x - p->x, point.y - p->y, point.z - p->z);
  Matrix4 m, t;
  MtxRotationY(&m, kPi);
  // Appends a transform on the right, so the steps act in the order they are written. MtxMultiply
  // gets m as both output and left operand and has to allow that.
  const auto then = [&m](const Matrix4& next) { MtxMultiply(&m, &m, &next); };
  then(*MtxRotationZ(&t, 0.0f));
  Vec3 at = point;
  // Effects 99 and 100 follow the defender: they turn only about the vertical axis, take its scale
  // and keep a minimum height. The others also tilt with the hit, take the attacker's scale and
  // are marked shared.
  if (e == 99 || e == 100) {
    const Vec3* sc = d.GetScale();
    then(*MtxRotationY(&t, angles.y));
    then(*MtxScaling(&t, sc->x, sc->y, sc->z));
    // With a vertical scale of 2 the sparks sit at 200 or higher, so a hit point at height 30 is
    // raised to 200.
    at.y = std::max(at.y, 100.0f * sc->y);
  } else {
    const Vec3* sc = a.GetScale();
    then(*MtxRotationX(&t, angles.x));
    then(*MtxRotationY(&t, angles.y));
    then(*MtxScaling(&t, sc->x, sc->y, sc->z));
    s.shared = true;
  }
  // Comes last so that the position is neither rotated nor scaled by the steps before it.
  then(*MtxTranslation(&t, at.x, at.y, at.z));
  s.matrix = m;
  return s;
}

void StartHitEffects(const CBtlUnitChara& d, const CBtlUnitChara& a, const Vec3& point, int32_t e, const uint8_t* as) {
  const HitPresentHooks& hooks = GetHitPresentHooks();
  if (hooks.startSparks) hooks.startSparks(BuildHitSparks(d, a, point, e, as));
}

// Rolls the attacker's skills first, then the three rows of the attack record, then compares the
// defender with its state beforehand. The return value reports any change that took, while
// newAilment needs a newly set ailment bit, so the two can differ.
bool InflictAilments(CBtlUnitChara& d, const CBtlUnitChara& a, bool effect, const uint8_t* ma, const uint8_t* as,
                     HitDraws& draws) {
  CPCStatus& ds = St(d);
  // Both snapshots must be taken before the first status change, or the comparisons at the end
  // would miss what this hit added.
  const uint32_t lastingBefore = ds.GetAilmentBits();
  const bool confusionBefore = ds.TestGuardBits(kConfusionBit);
  const int32_t kind = Kind(ma);
  const bool artKind = kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 11;
  // Rolled once and shared by skill 321 and all three rows; skill 376 passes 0 instead. The draw
  // comes last, so it is used up only if every other condition holds.
  const uint8_t boost =
      Has(a, 194) && d.GetSide() == a.GetOpponentSide(true) && artKind && draws.Float(100) < V1(194) ? 1 : 0;
  bool applied = false;
  // The compound OR still makes the call when applied is already true, so an earlier success
  // doesn't suppress a later change.
  if (Has(a, 321) && kind == 0 && draws.Float(100) < V1(321)) applied |= d.ApplyStatusChange(3, 0, 0, boost, 0);
  if (Has(a, 376) && effect && HitFieldU32(d.GetParamRecord(), kBsFlag) != 0 && draws.Float(100) < V1(376))
    applied |= d.ApplyStatusChange(19, 180, 0, 0, 0);
  const bool physical = PhysicalShare(ma) > ArteShare(ma);
  for (uint32_t i = 0; i < 3; ++i) {
    const int32_t id = HitFieldI32(as, as::kAilmentIds + 4 * i);
    float chance = float(HitFieldI32(as, as::kAilmentChances + 4 * i));
    // A percentage of the chance, not points off it: with value 50 a chance of 60 becomes 30.
    if (id >= 1 && id <= 7 && Has(d, 36)) chance *= V1(36) * 0.01f;
    if (id == 19) {
      // For id 19 the attacker's skill adds points to the chance: skill 8 when the physical share
      // is higher, skill 9 otherwise.
      const int32_t skill = physical ? 8 : 9;
      if (Has(a, skill)) chance += V1(skill);
    }
    // The strict comparison means a chance of 0 fails even on a draw of 0. Each of the three rows
    // takes a draw, even an empty one, so the number of draws doesn't depend on how many rows are
    // filled.
    if (chance > draws.Float(100))
      applied |= d.ApplyStatusChange(id, HitFieldI32(as, as::kAilmentValues1 + 4 * i),
                                     HitFieldI32(as, as::kAilmentValues2 + 4 * i), boost, 0);
  }
  UnitHitBook* book = &d.HitBook();
  // Keeps only bits that were clear before: going from 0x1 to 0x3 leaves 0x2. Renewing an ailment
  // the defender already had doesn't count as new.
  if ((ds.GetAilmentBits() & ~lastingBefore) != 0) {
    if (Has(d, 402)) {
      book->skill402Timer = SaturateToInt(SkillValue(402, 3));
      const int32_t physicalBase = ds.GetBaseParam(3), arteBase = ds.GetBaseParam(4);
      // Stores the difference from the base, not the raised stat, so a value of 100 gives 0. The
      // product is taken in 64 bits because a large base times a percentage could exceed int32.
      book->defence402[0] = int32_t(int64_t(physicalBase) * SaturateToInt(V1(402)) / 100 - physicalBase);
      book->defence402[1] = int32_t(int64_t(arteBase) * SaturateToInt(SkillValue(402, 2)) / 100 - arteBase);
    }
    book->newAilment = 1;
  }
  // Set when the bit changes in either direction, so both the start and the end of the state are
  // reported.
  if (ds.TestGuardBits(kConfusionBit) != confusionBefore) book->confusionChanged = 1;
  return applied;
}

}  // namespace BTL
