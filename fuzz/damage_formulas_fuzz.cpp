// The damage formulas and break gauges over units, MA, AS and EMST records
// and skill values built from the input. Each record is exactly as long as
// its stored length, so a read past it trips the sanitizer. Checks: the
// critical roll and the part formulas draw only in their ranges, h of the
// combination is never 0 without fixed damage unless the defender is a
// party unit above gauge level 3, and the gauges stay within 0..maximum
// with at most one break per hit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/action/break_gauge.h"
#include "battle/action/damage.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/hit_fuzz_support.h"
#include "tools/btl_pack_writer.h"
#include "tools/status_writer.h"

namespace {

using hit_fuzz::Check;
using hit_fuzz::InputDraws;

// The list is used twice: LoadSkillValues gets it, and Fill reads one input byte for each id to
// decide whether the unit has the skill. Adding or moving an id shifts the meaning of the input
// bytes after it.
const int32_t kSkills[] = {7,   10,  13,  19,  20,  21,  31,  33,  38,  40,  43,  56,  89,  90,  99,
                           100, 101, 109, 134, 139, 140, 141, 166, 167, 168, 177, 178, 202, 203, 204,
                           207, 231, 232, 268, 269, 324, 327, 328, 329, 330, 362, 365, 402, 446};

// Sets up one unit from the input, for the defender first and then the attacker. Several fields
// take further reads only when a flag byte is odd, so the number of bytes used differs between
// units.
void Fill(fuzz::FuzzInput* in, BTL::CBtlUnitChara* u) {
  CPCStatus* s = u->GetStatus();
  hit_fuzz::FillStats(in, s);
  s->b.guard = in->Byte();
  s->b.equip[4] = 470 + in->Byte() % 40;
  s->b.tp = in->Int();
  // Levels 0 to 5, so that both sides of the level 3 limit in the zero damage check are reached.
  s->SetGaugeLevel(in->Byte() % 6);
  // Skill k is bit k % 32 of word k / 32: 446 is bit 30 of word 13.
  for (int32_t k : kSkills)
    if (in->Byte() & 1) s->b.skillSet[k / 32] |= 1u << (k % 32);
  for (int32_t t : {8, 9, 10, 11, 12, 13, 14, 15, 28, 31})
    if (in->Byte() & 1) *u->GetAilmentSlot(t) = {in->Int(), in->Int(), in->Int(), 0};
  for (int32_t k = 0; k < 16; ++k)
    if (in->Byte() & 1) u->SetChainMultiplier(k, in->Float());
  for (uint8_t n = in->Byte() % 10; n > 0; --n) u->StartMagicArts(in->Byte() % 4 == 0 ? 668 : in->Byte() % 6);
  u->SetActionState(in->Byte() % 32);
  u->SetHitCount(in->Int());
  u->SetParam150(in->Byte() % 120);
  u->SetParam151(in->Byte() % 120);
  u->SetParam51(in->Byte() & 1);
  u->SetUndamaged(in->Byte() & 1);
  u->SetSupported(in->Byte() & 1);
  u->SetPosition({float(in->Byte()), 0, float(in->Byte())});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara storage[4];
  BTL::CBtlUnitChara* const units[4] = {&storage[0], &storage[1], &storage[2], &storage[3]};
  fuzz::FuzzInput in{data, size};

  hit_fuzz::LoadSkillValues(&in, kSkills);
  hit_fuzz::RegisterUnits(&in, units, 4);
  BTL::CBtlUnitChara* d = units[0];
  BTL::CBtlUnitChara* a = units[1];
  Fill(&in, d);
  Fill(&in, a);
  // Lengths go up in steps of 4, from 4 to 400 bytes for MA and from 4 to 240 for AS, so very
  // short records are tried too. EMST has at least 328, enough for the fields cleared below, which
  // end at 256.
  const std::vector<uint8_t> ma = hit_fuzz::Record(&in, 4 + 4 * (in.Byte() % 100), 24);
  const std::vector<uint8_t> as = hit_fuzz::Record(&in, 4 + 4 * (in.Byte() % 60), 24);
  std::vector<uint8_t> emst = hit_fuzz::Record(&in, 328 + 4 * (in.Byte() % 4), 24);
  // Text fields hold the pointers a table load fixes up: none here.
  for (uint32_t at : {12u, 20u, 32u, 232u, 248u}) std::memset(emst.data() + at, 0, 8);
  d->SetEnemyRecord(emst.data());

  InputDraws draws(&in);
  BTL::HitContext ctx;
  ctx.draws = &draws;
  static const char* const kWeather[] = {nullptr, "", "default", "rain_cloud", "midnight", "sunset", "storm"};
  ctx.weather = kWeather[in.Byte() % 7];
  ctx.attackerArte = in.Byte() & 1;
  ctx.defenderFloating = in.Byte() & 1;
  ctx.damageBonus = in.Int();
  for (int32_t& g : ctx.gaugeBonus) g = in.Int();
  ctx.defence402[0] = in.Int();
  ctx.defence402[1] = in.Int();

  // The critical roll is made once and, like g and the angle, passed on to the damage and break
  // gauge calls, so that they judge the same hit.
  const bool critical = BTL::IsCriticalHit(*d, *a, draws);
  const int32_t g = in.Byte() % 5;
  const float angle = in.Float();
  BTL::CombineInput ci;
  ci.physical = BTL::CalcDamage(*d, *a, ma.data(), as.data(), angle, critical, g, ctx);
  ci.arte = BTL::CalcDamage2(*d, *a, ma.data(), as.data(), critical, g, ctx);
  ci.physicalRate = BTL::CalcElementRate(*d, *a, ma.data());
  ci.arteRate = BTL::CalcArteElementRate(*d, *a, ma.data());
  ci.g = g;
  ci.halving = in.Byte() & 1;
  ci.defenderInArte = in.Byte() & 1;
  uint8_t bytes[3] = {};
  ci.chainBytes = bytes;
  const BTL::CombineResult r = BTL::CombineDamage(*d, *a, ma.data(), as.data(), ci, ctx);
  const bool fixed = BTL::HitFieldI32(as.data(), BTL::as::kFixedDamage) != 0;
  const bool zeroAllowed = d->GetSide() == 1 && d->GetStatus()->GetGaugeLevel() > 3;
  // Skill 21 on the attacker also lifts the rule that h is not 0. A side 1 defender at gauge level
  // 4 or 5 may take 0; at level 3 it may not.
  if (!fixed && !a->GetStatus()->IsSkillActive(21) && !std::isnan(r.h)) Check(r.h != 0.0f || zeroAllowed);
  float h = r.h;
  BTL::ReflectedDamage(*d, ma.data(), h, in.Byte() & 1);
  // CoverShares gets the address of h, so TpDrain and the break hit use the value it leaves, not
  // r.h.
  BTL::CoverShares(*d, as.data(), &h);
  BTL::TpDrain(*a, ma.data(), h);
  const BTL::OverLimitGain ol = BTL::OverLimitPoints(*a);
  // With a param 33 of 3 the steps may be 0, 1 or 2; with 0 the bound becomes 1, so only 0 steps
  // pass.
  Check(ol.steps >= 0 && ol.steps < a->GetParam33() + (a->GetParam33() == 0));

  BTL::CBtlMainState battle;
  battle.SetPartBreakActive(in.Byte() & 1);
  battle.SetBattleTime(in.Int());
  BTL::BreakState state;
  state.windowTimer = in.Byte() % 2 ? 0 : in.Int();
  state.count = in.Int();
  CPCStatus* sd = d->GetStatus();
  // Gauge and maximum are drawn apart, so the input can ask for a gauge of 200 with a maximum of
  // 50.
  for (int i = 0; i < 3; ++i) {
    sd->SetSubGaugeMax(i, (in.Byte() & 1) ? in.Float() : float(in.Byte()));
    sd->SetSubGauge(i, (in.Byte() & 1) ? in.Float() : float(in.Byte()));
  }
  BTL::BreakHit hit;
  hit.angle = angle;
  hit.arte = in.Byte() & 1;
  hit.critical = critical;
  hit.g = g;
  hit.h = h;
  hit.reactionPending = in.Byte() & 1;
  hit.attackerBoost = in.Byte() & 1;
  d->SetParam131(in.Byte() % 8);
  const BTL::BreakResult br = BTL::UpdateBreakGauges(*d, *a, ma.data(), as.data(), hit, &state, &battle);
  Check(int(br.broke[0]) + int(br.broke[1]) + int(br.broke[2]) <= 1);
  for (int i = 0; i < 3; ++i) {
    const float v = sd->GetSubGauge(i), m = sd->GetSubGaugeMax(i);
    // The comparisons are negated so that a NaN passes. The upper bound counts only for a maximum
    // of 0 or more: 5 of 4 fails, 5 of -1 does not.
    Check(!(v < 0.0f) && !(v > m && m >= 0.0f));
    Check(!(br.broke[i] && br.warned[i]));
  }
  BTL::ClearUnitRegistry();
  return 0;
}
