// How a hit lands besides its HP: the angle it comes from, the defender's
// guard, stagger and guard break, the counter ailment of skill 175, the hit
// reaction request handed to the defender's state machine, the hit sparks
// and the ailments the attack inflicts. The hit resolutions call these in
// their own order.
//
// Names: D the defender, A the attacker, M the MA record, S the AS record.
// Chance tests draw through HitDraws (the battle's draws by default).
#pragma once
#include <cstdint>

#include "battle/action/damage.h"
#include "battle/action/hit_present.h"
#include "engine/math.h"

namespace BTL {

class CBtlUnitChara;

// AS fields read here beside damage.h's.
namespace as {
constexpr uint32_t kId = 8, kStaggerPower = 32, kAilmentIds = 80, kAilmentChances = 92, kAilmentValues1 = 104,
                   kAilmentValues2 = 116, kWeaponEffects = 128, kSparkMode = 192;
}
// AS flags (+56) the hit resolutions and these rules test.
namespace asf {
constexpr uint32_t kNeverKills = 0x2, kStateTwenty = 0x4, kUnguardable = 0x8, kNoDamage = 0x10, kGuardNotBlocked = 0x20,
                   kNoSparks = 0x40, kEmptiesGuard = 0x80, kNoReaction = 0x100, kSelfAndMystic = 0x800, kKills = 0x2000,
                   kAllies = 0x4000, kThroughProtection = 0x8000, kAttackerFacing = 0x10000;
}

// The K1 kinds (1, 2, 3, 6, 8, 10).
bool IsK1Kind(int32_t kind);

// Radians between D's facing and the horizontal direction from D to the
// attack origin.
float GetHitAngle(const CBtlUnitChara& d, const Vec3& origin);

// 0 none, 1 guarded, 2 guarded at the precise moment, 3 guarded against
// artes.
int32_t GetGuardResult(const CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma);

// Lowers D's stagger resistance by the hit; true when D staggers.
bool TestStagger(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, float angle, float h,
                 HitDraws& draws = BattleDraws());
// Lowers D's guard durability by the hit; true when the guard breaks.
bool TestGuardBreak(CBtlUnitChara& d, const CBtlUnitChara& a, const uint8_t* ma, const uint8_t* as, int32_t g, float h);

// Skill 175's counter: D's ailment slot 19 grows by 180 frames once; true
// when it did (the caller then cancels D's hit reaction).
bool ExtendCounterAilment(CBtlUnitChara& d, const CBtlUnitChara& a);

// Asks X's state machine for a hit reaction away from `origin` (or along
// Y's facing when S says so).
void RequestHitReaction(CBtlUnitChara& x, const CBtlUnitChara& y, const Vec3& origin, uint8_t flag, const uint8_t* as);

// The sparks of a hit with spark id e at `point`; StartHitEffects hands
// them to the presentation.
HitSparks BuildHitSparks(const CBtlUnitChara& d, const CBtlUnitChara& a, const Vec3& point, int32_t e,
                         const uint8_t* as);
void StartHitEffects(const CBtlUnitChara& d, const CBtlUnitChara& a, const Vec3& point, int32_t e, const uint8_t* as);
// The effect of S's table for a weapon class (the default for a class the
// table lacks).
int32_t WeaponHitEffect(const uint8_t* as, int32_t weaponClass);

// The ailments of S's rows and of A's skills 321 and 376; true when any
// status change took hold.
bool InflictAilments(CBtlUnitChara& d, const CBtlUnitChara& a, bool effect, const uint8_t* ma, const uint8_t* as,
                     HitDraws& draws = BattleDraws());

}  // namespace BTL
