// The hostile hit resolution, in the order a hit is taken: refusals, the
// weak point and the over-limit attacker, angle, counter, critical and
// guard, the damage, the element display, stagger and guard break, the
// outcome and its spark, reflection, cover, break gauges and TP drain, HP,
// the guarded-damage skills, ailments, survival, script events, records,
// the HUD, the per-hit skills and counters, the blocked voice and the
// voice action.
#include "battle/action/hostile_hit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/action/break_gauge.h"
#include "battle/action/damage.h"
#include "battle/action/hit_present.h"
#include "battle/action/hostile_hit_hooks.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_root.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"

namespace BTL {
using namespace rules;
namespace {

HostileHitHooks gHooks;

constexpr int32_t kComboMax = 999999;
constexpr int32_t kDisplayFrames = 180;
constexpr int32_t kGuardVoiceFrames = 240;
constexpr int32_t kSystemFlagControlLock = 11;
constexpr uint32_t kReflectedStatus = 1394;

bool Running(CBtlUnitChara& u, int32_t slot) {
  const AilmentSlot* s = u.GetAilmentSlot(slot);
  return s && s->duration > 0;
}
// -v without overflow (the lowest integer gives the highest).
int32_t Negate(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }
// Keeps at least 1 HP.
void KeepOne(CBtlUnitChara& u) {
  if (St(u).GetHp() < 1) St(u).SetHp(1);
}
// The last-arte value (of the last hit taken) cleared.
void ClearLastArte(CBtlUnitChara& u) { u.SetLastHitBy(u.GetLastHitUnit(), 0); }

void ShowDamage(const CBtlUnitChara& u, int32_t value) { ShowHitDamage(u.GetUnitId(), value); }
void Panel(int32_t mode, const CBtlUnitChara& u, int32_t value) { NotifyHitPanel(mode, u.GetUnitId(), value); }
// A TP gain of a skill, shown on the party panel as the TP it gave.
void GainTp(CBtlUnitChara& u, int32_t amount) {
  const int32_t before = St(u).GetTp();
  St(u).AddTp(amount);
  Panel(1, u, St(u).GetTp() - before);
}
void Voice(CBtlUnitChara& u, int32_t cue, int32_t priority) {
  if (gHooks.playVoice) gHooks.playVoice(u, cue, priority);
}
// The units this hit asked to react (the defender, the attacker of a
// reflected hit).
CBtlUnitChara* gReacting[2] = {};
void Reaction(CBtlUnitChara& x, const CBtlUnitChara& y, const Vec3& origin, uint8_t flag, const uint8_t* as) {
  if (gHooks.requestHitReaction) gHooks.requestHitReaction(x, y, origin, flag, as);
  for (CBtlUnitChara*& r : gReacting) {
    if (r == &x) break;
    if (!r) {
      r = &x;
      break;
    }
  }
}
// A reaction this hit asked for and left pending in the book becomes the
// unit's hit-reaction request (1024); the state reads the book.
void RaiseReactions() {
  for (CBtlUnitChara*& r : gReacting) {
    CBtlUnitBase* unit = r ? r->AsUnit() : nullptr;
    if (unit && r->HitBook().reaction.Pending()) unit->SetRequestBits(req::kHit);
    r = nullptr;
  }
}
void Rise(CBtlUnitChara& u, int32_t skill, int32_t level) {
  if (gHooks.riseOverLimit) gHooks.riseOverLimit(u, skill, level);
}
void Count(CBtlMainState* ms, int32_t counter) {
  if (ms) ms->AddCounter(counter, 1);
}

// Step 1-6's refusals; false refuses the hit. `as` may be replaced by the
// defender's override status.
bool Refused(CBtlUnitChara& d, const HitContact& c, const uint8_t* as) {
  const uint32_t flags = HitFieldU32(as, as::kFlags);
  const int32_t state = d.GetActionState();
  if (HitFieldI32(c.arte, ma::kPower) == 0 || GetSystemFlag(kSystemFlagControlLock) || d.GetParam118() ||
      d.GetLifeState() != 0 || state == 22)
    return true;
  // The unit performing its mystic arte; then the protections.
  const CBtlMainState* ms = GetBtlMainState();
  if (ms && ms->GetMysticSuspendAct() && ms->GetMysticCharaNo() == d.GetUnitId() && !(flags & asf::kSelfAndMystic))
    return true;
  return false;
}

// The invulnerability timer: the unit's seventh state counter, which the
// states set (a revival, skills 144 and 272) and the status update counts
// down.
constexpr int32_t kInvulnerabilityCounter = 6;

bool Protected(CBtlUnitChara& d, const uint8_t* ma, const uint8_t* as) {
  const int32_t kind = HitFieldI32(ma, ma::kKind);
  const uint32_t flags = HitFieldU32(as, as::kFlags);
  const int32_t state = d.GetActionState();
  const bool exempt = ((kind == 12 || kind == 13) && state == 21) || d.TestFreezeBit(3) ||
                      ((flags & asf::kThroughProtection) && state == 21);
  return !exempt && (Running(d, 25) || d.GetParam35() == 0 || d.GetStateCounter(kInvulnerabilityCounter) != 0);
}

bool SkillRefused(CBtlUnitChara& d, const uint8_t* ma) {
  const int32_t kind = HitFieldI32(ma, ma::kKind);
  const int32_t id = HitFieldI32(ma, ma::kId);
  if (Has(d, 142) && (IsK1Kind(kind) || id == 1116 || id == 1505)) return true;
  if (Has(d, 208) && St(d).GetTp() > 0 && IsK1Kind(kind)) return true;
  if (Has(d, 210) && d.GetActionState() == 12) {
    // A missing record of the defender's current arte skips the test.
    const uint8_t* own = CKz5BtlFileMA::GetRecordById(uint32_t(d.GetArtsId()));
    if (own && HitFieldI32(own, 180) == HitFieldI32(ma, 180)) return true;
  }
  return false;
}

// Step 12: the element display and knowledge.
void ElementDisplay(CBtlUnitChara& d, CBtlUnitChara& a, const uint8_t* ma, float rP, float rA, UnitHitBook& ab) {
  const int32_t kind = HitFieldI32(ma, ma::kKind);
  if (a.GetTargetId() != d.GetUnitId() || kind == 0 || (kind >= 12 && kind <= 15)) return;
  const float sA = std::max(0.0f, float(HitFieldI32(ma, ma::kArteShare)) * 0.01f);
  const float sP = std::max(0.0f, float(HitFieldI32(ma, ma::kPhysicalShare)) * 0.01f);
  const float c = rA * sA + rP * sP;
  if (a.GetSide() == 1) {
    int32_t bits = 0;
    for (int32_t i = 0; i < 7; ++i) {
      const int32_t rank = St(d).GetElementResistRank(i);
      if (rank <= 3 || rank > 5) bits |= 1 << i;
    }
    a.AddElementMemory(d.GetCharacterId(), bits);
  }
  if (c <= 0.5f && !(ab.weak && ab.weakTimer > 0)) {
    ab.resisted = 1;
    ab.resistedTimer = kDisplayFrames;
  } else if (c >= 1.5f && !(ab.resisted && ab.resistedTimer > 0)) {
    ab.weak = 1;
    ab.weakTimer = kDisplayFrames;
  }
}

// Step 17's cover: every covering ally takes its share.
void ApplyCover(CBtlUnitChara& d, const uint8_t* as, float* h) {
  const uint32_t flags = HitFieldU32(as, as::kFlags);
  for (const CoverShare& s : CoverShares(d, as, h)) {
    St(*s.unit).AddHp(Negate(s.damage));
    ShowDamage(*s.unit, s.damage);
    ClearLastArte(*s.unit);
    if (s.unit->GetParam121() || (flags & asf::kNeverKills)) KeepOne(*s.unit);
  }
}

// Step 26.3: the kill skills of the attacker.
void KillSkills(CBtlUnitChara& a, int32_t kind, int32_t hpBefore) {
  if (Has(a, 228) && IsK1Kind(kind)) GainTp(a, hpBefore);
  struct Row {
    int32_t skill;
    bool (*of)(int32_t);
  };
  static const Row kRows[] = {
      {390, [](int32_t k) { return k == 4 || k == 5 || k == 9; }},
      {391, [](int32_t k) { return k == 1 || k == 2 || k == 3 || k == 8; }},
      {392, [](int32_t k) { return k == 6 || k == 7 || k == 10 || k == 11; }},
  };
  for (const Row& r : kRows)
    if (Has(a, r.skill) && r.of(kind)) AddOverLimitsPoint(a.GetUnitId(), V1(r.skill));
}

}  // namespace

void SetHostileHitHooks(const HostileHitHooks& hooks) { gHooks = hooks; }
const HostileHitHooks& GetHostileHitHooks() { return gHooks; }

bool ResolveHit(const HitContact& c) {
  if (!c.defender || !c.attacker) return false;
  const uint32_t flags = HitFieldU32(c.attackStatus, as::kFlags);
  const auto friendly = [&] { return gHooks.friendlyHit && gHooks.friendlyHit(c); };
  if (c.defender->GetSide() != c.attacker->GetAllySide(true)) return ApplyHostileHit(c);
  if (flags & (asf::kAllies | asf::kSelfAndMystic)) {
    const bool hostile = ApplyHostileHit(c);
    const bool friendlyTaken = friendly();
    return hostile || friendlyTaken;
  }
  return friendly();
}

void FillUnitHitContext(const CBtlUnitChara& d, const CBtlUnitChara& a, HitContext* ctx) {
  const int32_t ad = a.GetUnitId(), dd = d.GetUnitId();
  ctx->gaugeBonus[0] = EvalSideGaugeLevels(ad, 0);
  ctx->gaugeBonus[1] = EvalSideGaugeLevels(dd, 1);
  ctx->gaugeBonus[2] = EvalSideGaugeLevels(ad, 2);
  ctx->gaugeBonus[3] = EvalSideGaugeLevels(dd, 3);
  ctx->defenderFloating = IsFreeState(d);
  ctx->defence402[0] = d.HitBook().defence402[0];
  ctx->defence402[1] = d.HitBook().defence402[1];
}

bool ApplyHostileHit(const HitContact& c) {
  if (!c.defender || !c.attacker) return false;
  CBtlUnitChara& d = *c.defender;
  CBtlUnitChara& a = *c.attacker;
  const uint8_t* ma = c.arte;
  const uint8_t* as = c.attackStatus;
  CBtlMainState* ms = GetBtlMainState();
  UnitHitBook& db = d.HitBook();
  UnitHitBook& ab = a.HitBook();
  gReacting[0] = gReacting[1] = nullptr;

  // 1-3. Refusals.
  if (Refused(d, c, as) || Protected(d, ma, as) || SkillRefused(d, ma)) return false;
  // 4. The state bit and area byte cleared; the defender's override status.
  d.ClearFreezeBit(1);
  d.SetAreaFlag(4, 0);
  if (d.GetParam114() != 0) {
    if (const uint8_t* over = CKz5BtlFileAS::GetRecordById(uint32_t(d.GetParam114()))) as = over;
  }
  const uint32_t flags = HitFieldU32(as, as::kFlags);
  const int32_t kind = HitFieldI32(ma, ma::kKind);
  const int32_t fixed = HitFieldI32(as, as::kFixedDamage);
  // 5-6. Weak point and the over-limit attacker.
  const bool weak = c.weakPoint != 0 && d.GetParam89() != 0;
  const bool overLimit = St(a).GetGaugeLevel() > 1;
  if (!overLimit && d.GetActionState() == 20 && !(flags & asf::kStateTwenty) && kind != 12) return false;
  const uint8_t olFlag = overLimit ? 1 : 0;

  HitContext ctx;
  FillUnitHitContext(d, a, &ctx);
  if (gHooks.context) gHooks.context(d, a, &ctx);
  HitDraws& draws = ctx.draws ? *ctx.draws : BattleDraws();

  // 7-10. Angle, counter ailment, critical, guard.
  const float angle = gHooks.hitAngle ? gHooks.hitAngle(d, c.origin) : 0.0f;
  const bool inArte = d.GetActionState() == 11;
  const bool counter = gHooks.extendCounterAilment && gHooks.extendCounterAilment(d, a);
  const bool critical = IsCriticalHit(d, a, draws);
  int32_t g = gHooks.guardResult ? gHooks.guardResult(d, a, ma) : 0;
  if (g != 0) {
    if (flags & asf::kEmptiesGuard) d.SetParam172(0.0f);
    if (flags & asf::kUnguardable) g = 0;
  }

  // 11. Damage.
  const float rP = CalcElementRate(d, a, ma);
  const float rA = CalcArteElementRate(d, a, ma);
  CombineInput in;
  in.physical = CalcDamage(d, a, ma, as, angle, critical, g, ctx);
  in.arte = CalcDamage2(d, a, ma, as, critical, g, ctx);
  in.physicalRate = rP;
  in.arteRate = rA;
  in.g = g;
  in.halving = gHooks.damageHalving ? gHooks.damageHalving() : 0;
  in.defenderInArte = inArte;
  in.chainBytes = ab.chainBytes;
  const CombineResult combined = CombineDamage(d, a, ma, as, in, ctx);
  float h = combined.h;
  if (combined.tpLoss != 0) St(d).AddTp(-combined.tpLoss);
  if (combined.overLimit != 0.0f) AddOverLimitsPoint(a.GetUnitId(), combined.overLimit);
  if (combined.tpPercent != 0.0f) St(a).AddTpPercent(SaturateToInt(combined.tpPercent), false);
  if (combined.weakCounter) Count(ms, 6);
  // The rates the events report: -1 for an absorbed part.
  float eventP = rP, eventA = rA;
  if (fixed == 0 && d.GetParam150() > 0 && (kind == 4 || kind == 5 || kind == 7 || kind == 9 || kind == 11))
    eventP = -1.0f;
  if (fixed == 0 && d.GetParam151() > 0 && IsK1Kind(kind)) eventA = -1.0f;

  // 12. Element display.
  ElementDisplay(d, a, ma, rP, rA, ab);

  // 13-14. Stagger, guard break, outcome and spark.
  const bool stagger = gHooks.testStagger && gHooks.testStagger(d, a, ma, as, angle, h, draws);
  const bool broken = gHooks.testGuardBreak && gHooks.testGuardBreak(d, a, ma, as, g, h);
  bool blocked = false;
  bool guardReaction = false;
  int32_t spark = kSparkPlain;
  if (g != 0 && broken) {
    d.SetParam90b(0);
    ++db.guardBreakCount;
    spark = kSparkGuardBreak;
    guardReaction = true;
  } else if (g != 0) {
    d.SetParam90b(0);
    spark = kSparkGuard;
    if (flags & asf::kGuardNotBlocked) {
      guardReaction = true;
    } else {
      blocked = true;
      const float px = HitFieldF32(as, 72), pz = HitFieldF32(as, 76);
      if (!inArte && (px != 0.0f || pz != 0.0f)) {
        Vec3 dir = {d.GetPosition()->x - c.origin.x, 0.0f, d.GetPosition()->z - c.origin.z};
        const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        if (len > 0.0f) dir = {dir.x / len, 0.0f, dir.z / len};
        d.SetDirection(dir);
        d.SetParam37({px, pz});
      }
    }
  } else if (stagger) {
    if (d.GetParam153()) {
      d.SetParam90b(0);
      spark = kSparkAfterUnstaggered;
    } else {
      spark = critical ? kSparkCritical : (rP <= 0.5f || rA <= 0.5f) ? kSparkResisted : kSparkPlain;
    }
    Reaction(d, a, c.origin, olFlag, as);
    const int32_t hitType = HitFieldI32(as, as::kHitType);
    if (fixed == 0 && Has(d, 32) && std::fabs(h) >= 2.0f && (hitType == 3 || hitType == 4)) h *= 0.5f;
  } else {
    d.SetParam90b(1);
    spark = kSparkUnstaggered;
  }
  if (guardReaction) {
    if (d.GetParam145())
      Reaction(d, a, c.origin, olFlag, as);
    else
      db.reaction.flags |= kReactionGuardHold;
  }

  // 15-16. Sparks; no damage; the reaction cancelled.
  if (gHooks.startHitEffects) gHooks.startHitEffects(d, a, c.point, spark, as);
  if (flags & asf::kNoDamage) h = 0.0f;
  if ((flags & asf::kNoReaction) || counter || (ms && ms->IsTimeStop(d.GetSide())))
    db.reaction.flags &= ~kReactionPending;

  // 17. Reflection (from h before the cover), cover, skill 147, break
  // gauges, TP drain.
  const int32_t reflected = ReflectedDamage(d, ma, h, blocked);
  ApplyCover(d, as, &h);
  if (blocked && Has(d, 147)) St(d).AddTp(SaturateToInt(float(St(d).GetMaxTp()) * (V1(147) * 0.01f)));
  BreakHit bh;
  bh.angle = angle;
  bh.arte = inArte;
  bh.critical = critical;
  bh.g = g;
  bh.h = h;
  bh.reactionPending = (db.reaction.flags & kReactionPending) != 0;
  bh.attackerBoost = ab.boost != 0;
  const BreakResult br = UpdateBreakGauges(d, a, ma, as, bh, &db.breakState, ms);
  // The unit shows a broken gauge as its charge and a warned one as its
  // hit aura, both in the gauge's variation.
  for (int32_t i = 0; i < 3; ++i) {
    if (br.broke[i]) d.StartCharge(i);
    if (br.warned[i]) d.StartHitAura(i);
  }
  if (const int32_t drain = TpDrain(a, ma, h)) St(d).AddTp(drain);

  // 18. HP.
  const int32_t hpBefore = St(d).GetHp();
  const int32_t rateBefore = St(d).GetHpRate();
  const int32_t change = Negate(SaturateToInt(h));
  St(d).AddHp(change);
  if (reflected != 0) {
    St(a).AddHp(Negate(reflected));
    ClearLastArte(a);
    if (a.GetParam121()) KeepOne(a);
  }
  const bool dealt = change < 0;
  const int32_t p = Negate(change);

  // 19. Guarded-damage skills; ailments cleared by the damage.
  if (dealt) {
    struct Guarded {
      int32_t skill, counter;
      bool applies;
    };
    const Guarded rows[2] = {{398, 0, g == 1 || g == 2}, {399, 1, g == 3}};
    for (const Guarded& r : rows) {
      if (!Has(d, r.skill) || !blocked || !r.applies) continue;
      int32_t& n = db.guardedDamage[r.counter];
      n = int32_t(std::min<int64_t>(int64_t(n) + p, INT32_MAX));
      if (float(n) >= V1(r.skill)) {
        n = 0;
        Rise(d, r.skill, 1);
      }
    }
    if (St(d).TestGuardBits(1024)) d.ClearAilment(16);
    if (St(d).TestGuardBits(0x400000) && stagger) d.ClearAilment(19);
  }

  // 20. Ailments, unless blocked or healed.
  const bool healed = (eventP < 0.0f || eventA < 0.0f || rP < 0.0f || rA < 0.0f) && h <= 0.0f;
  if (!blocked && !healed && gHooks.inflictAilments) gHooks.inflictAilments(d, a, c.effect, ma, as, draws);

  // 21. Survival.
  if (Has(d, 148) && blocked) KeepOne(d);
  if (Has(d, 137) && blocked && g == 2)
    Reaction(a, d, *d.GetPosition(), 0, CKz5BtlFileAS::GetRecordById(kReflectedStatus));
  if (flags & asf::kNeverKills) {
    KeepOne(d);
  } else if (flags & asf::kKills) {
    if (!(d.GetSide() == 2 && HitFieldU32(d.GetEnemyRecord(), kEmstFlag) == 0)) St(d).SetHp(0);
  }
  if (St(d).GetHp() <= 0) {
    if (d.GetParam121()) {
      St(d).SetHp(1);
    } else if (a.GetSide() == 1 && d.GetSide() == 2 && HitFieldU32(d.GetEnemyRecord(), kEmstFlag) != 0 &&
               CountLiveSideUnits(2) > 1 && draws.Int(100) < 20) {
      Voice(a, 43, 2);
    }
  }

  // 22-24. Script events, hit values, attacker records, undamaged flag.
  if (gHooks.postDamageEvents) gHooks.postDamageEvents(d, a, ma, as, angle, p, weak, blocked, eventP, eventA);
  if (gHooks.postAttackEvents) gHooks.postAttackEvents(d, a, ma, as, blocked);
  const int32_t value1 = std::max(0, HitFieldI32(as, 28));
  const float value2 = HitFieldF32(as, 60);
  db.hitValue1 = ab.hitValue1 = value1;
  db.hitValue2 = ab.hitValue2 = value2;
  d.RecordAttacker(a.GetUnitId(), 0, h);
  a.RecordAttacker(d.GetUnitId(), 0, -h);
  if (dealt) d.SetUndamaged(0);

  // 25. HUD.
  if (!(flags & asf::kNoDamage)) {
    ShowDamage(d, p);
    if (reflected != 0) ShowDamage(a, reflected);
  }

  // 26. What a hit that dealt damage feeds.
  if (dealt) {
    const bool pending = (db.reaction.flags & kReactionPending) != 0;
    if (kind != 0) ab.arteHit = 1;
    if (pending) {
      if (p >= (St(d).GetMaxHp() >> 3) && gHooks.voiceNotifyHit) gHooks.voiceNotifyHit(d);
      if (kind == 0) St(a).AddTp(1);
    }
    if (St(d).GetHp() <= 0) KillSkills(a, kind, hpBefore);
    if (Has(a, 196) && critical) GainTp(a, SaturateToInt(V1(196)));
    if (Has(a, 377) && c.effect) {
      const int32_t before = St(a).GetHp();
      St(a).AddHp(SaturateToInt(V1(377)));
      Panel(0, a, St(a).GetHp() - before);
    }
    if (Has(a, 378) && c.effect) GainTp(a, SaturateToInt(V1(378)));
    if (Has(d, 225) && IsK1Kind(kind) && float(draws.Int(100)) < V1(225)) GainTp(d, HitFieldI32(ma, 40));
    if (Has(d, 87)) {
      // An integer value of 0 would divide by nothing: the row is skipped.
      const int32_t v = SaturateToInt(V1(87));
      if (v != 0) d.SetSkillHealCounter(0, (p / 2) / v);
    }
    if (d.GetSide() == 1) GetGameData().AddDamageTaken(p);
    if (a.GetSide() == 1) GetGameData().AddDamageDealt(p);
    if (d.GetSide() == 1) {
      const bool physical = HitFieldI32(ma, ma::kPhysicalShare) >= HitFieldI32(ma, ma::kArteShare);
      if (blocked && physical && (g == 1 || g == 2 || (g == 3 && Has(d, 362)))) Count(ms, 4);
      if (blocked && !physical && g == 3) Count(ms, 5);
      Count(ms, 3);
    }
    if (HitFieldI32(ma, ma::kId) != 1708) {
      db.lastDamage = p;
      db.largestDamage = std::max(db.largestDamage, p);
      db.accumulatedDamage = int32_t(std::min<int64_t>(int64_t(db.accumulatedDamage) + p, INT32_MAX));
      if (a.GetSide() == 1 && ms && db.accumulatedDamage > ms->GetMaxDamage()) ms->SetMaxDamage(db.accumulatedDamage);
    }
    if (pending) {
      if (d.GetHitCount() < kComboMax) d.AddHitCount(1);
      const int32_t combo = d.GetHitCount();
      if (d.GetSide() == 1 && combo % 5 == 0) Count(ms, 21);
      db.largestCombo = std::max(db.largestCombo, combo);
      if (a.GetSide() == 1 && ms && db.largestCombo > ms->GetMaxComboHits()) ms->SetMaxComboHits(db.largestCombo);
    }
    d.SetHitTimer(8);
    a.SetHitTimer(6);
    const OverLimitGain gain = OverLimitPoints(a);
    AddOverLimitsPoint(d.GetUnitId(), ScaleOverLimitGain(d.GetUnitId(), gain.defender));
    AddOverLimitsPoint(a.GetUnitId(), ScaleOverLimitGain(a.GetUnitId(), gain.attacker));
  }

  // 27. The blocked voice.
  if (blocked) {
    if (db.blockedCount == 0 && db.guardVoiceCooldown == 0) {
      Voice(d, 4 + int32_t(draws.Int(2)), 2);
      db.guardVoiceCooldown = kGuardVoiceFrames;
    }
    ++db.blockedCount;
  }

  // 28. The voice action.
  if (gHooks.voiceNotify) gHooks.voiceNotify(d, rateBefore, St(d).GetHpRate());
  RaiseReactions();
  return true;
}

}  // namespace BTL
