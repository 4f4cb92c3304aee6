// The guard and stagger rules, hit reactions, sparks, ailments, hit events
// and the friendly hit resolution over units, MA and AS records and skill
// values built from the input. Checks: a guard result of 0-3, HP never
// raised above the maximum, the stagger resistance and the guard durability
// within their ranges, at most two spark effects, the healing counters
// within their cap and a reaction direction of length at most 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "battle/action/friendly_hit.h"
#include "battle/action/guard.h"
#include "battle/action/hit_book.h"
#include "battle/action/hit_events.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/hit_fuzz_support.h"

namespace {

using hit_fuzz::Check;

const int32_t kSkills[] = {8,   9,   34,  35,  36,  39,  97,  102, 103, 104, 112, 113, 142, 145, 156,
                           159, 164, 175, 189, 191, 194, 206, 271, 285, 294, 321, 349, 352, 354, 359,
                           360, 361, 362, 370, 371, 376, 380, 381, 396, 397, 402, 425, 426, 445};

void Fill(fuzz::FuzzInput* in, BTL::CBtlUnitChara* u) {
  CPCStatus* s = u->GetStatus();
  s->b.guard = uint32_t(in->Int());
  s->b.ailments = in->Byte();
  s->b.equip[4] = (in->Byte() & 1) ? 503 : 0;
  s->SetBaseMaxTp(in->Byte() * 4);
  s->Recompute(false, false);
  s->SetTp(in->Byte());
  s->SetGaugeLevel(in->Byte() % 5);
  s->SetGauge(in->Float());
  for (int32_t k : kSkills)
    if (in->Byte() & 1) s->b.skillSet[k / 32] |= 1u << (k % 32);
  for (int32_t t : {19, 24, 27})
    if (in->Byte() & 1) *u->GetAilmentSlot(t) = {in->Int(), in->Int(), in->Int(), 0};
  u->SetActionState(in->Byte() % 32);
  u->SetStateCounter(0, in->Byte() % 40);
  u->SetParam109(in->Byte() & 1);
  u->SetParam90(in->Byte() & 1);
  if (in->Byte() & 1) u->SetParam27(550);
  u->SetParam161(in->Float());
  u->SetParam160(in->Float());
  u->SetParam172(in->Float());
  u->SetSupported(in->Byte() & 1);
  u->SetPosition({in->Float(), in->Float(), in->Float()});
  u->SetFacing({in->Float(), 0, in->Float()});
  u->SetParam115(in->Float());
  for (uint8_t n = in->Byte() % 4; n > 0; --n) u->StartMagicArts(in->Byte());
  BTL::UnitHitBook* b = BTL::GetHitBook(u->GetUnitId());
  b->guardOverride = in->Byte() & 1;
  b->staggerImmunity = in->Byte() & 1;
  b->freeRunHeld = in->Byte() & 1;
  b->weaponForm = in->Byte() % 4;
  b->landedHits = (in->Byte() & 1) ? in->Int() : in->Byte();
  b->airHitCount = in->Int();
  b->healCounters[0] = in->Byte() * 1000;
  b->skill396 = in->Byte() & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara storage[4];
  BTL::CBtlUnitChara* const units[4] = {&storage[0], &storage[1], &storage[2], &storage[3]};
  fuzz::FuzzInput in{data, size};

  hit_fuzz::LoadSkillValues(&in, kSkills);
  BTL::ClearHitBooks();
  hit_fuzz::RegisterUnits(&in, units, 4);
  BTL::CBtlUnitChara& d = storage[0];
  BTL::CBtlUnitChara& a = storage[1];
  Fill(&in, &d);
  Fill(&in, &a);
  const std::vector<uint8_t> ma = hit_fuzz::Record(&in, 4 + 4 * (in.Byte() % 100), 24);
  const std::vector<uint8_t> as = hit_fuzz::Record(&in, 4 + 4 * (in.Byte() % 60), 24);
  hit_fuzz::InputDraws draws(&in);
  const Vec3 origin = {in.Float(), in.Float(), in.Float()};
  const Vec3 point = {in.Float(), in.Float(), in.Float()};
  const float h = (in.Byte() & 1) ? in.Float() : float(in.Byte());

  // What the set-up left (a recompute may leave HP above a lowered maximum).
  const int32_t hpCeiling[2] = {std::max(d.GetStatus()->GetHp(), d.GetStatus()->GetMaxHp()),
                                std::max(a.GetStatus()->GetHp(), a.GetStatus()->GetMaxHp())};
  const float angle = BTL::GetHitAngle(d, origin);
  const int32_t g = BTL::GetGuardResult(d, a, ma.data());
  Check(g >= 0 && g <= 3);
  BTL::ExtendCounterAilment(d, a);
  BTL::TestStagger(d, a, ma.data(), as.data(), angle, h, draws);
  Check(d.GetParam160() >= 0.0f && !(d.GetParam160() > d.GetParam161() && d.GetParam161() >= 0.0f));
  BTL::TestGuardBreak(d, a, ma.data(), as.data(), g, h);
  Check(d.GetParam172() >= 0.0f && d.GetParam172() <= d.GetEnduranceCap());
  BTL::RequestHitReaction(d, a, origin, in.Byte() & 1, as.data());
  const BTL::HitReaction& r = BTL::GetHitBook(d.GetUnitId())->reaction;
  // An offset whose squares fall below the normal floats (under about
  // 1e-19) is normalised only roughly: its length is not checked.
  const Vec3* at = d.GetPosition();
  const float offset =
      std::max({std::fabs(at->x - origin.x), std::fabs(at->y - origin.y), std::fabs(at->z - origin.z)});
  if (std::isfinite(r.x) && std::isfinite(r.z) && offset >= 1e-18f &&
      !(BTL::HitFieldU32(as.data(), BTL::as::kFlags) & BTL::asf::kAttackerFacing))
    Check(r.x * r.x + r.z * r.z <= 1.0001f);
  const BTL::HitSparks sparks = BTL::BuildHitSparks(d, a, point, 88 + in.Byte() % 13, as.data());
  Check(sparks.effectCount >= 0 && sparks.effectCount <= 2);
  BTL::InflictAilments(d, a, in.Byte() & 1, ma.data(), as.data(), draws);
  BTL::PostDamageEvents(d, a, ma.data(), as.data(), angle, in.Int(), in.Byte() & 1, in.Byte() & 1, 1, 1);
  BTL::PostAttackEvents(d, a, ma.data(), as.data(), in.Byte() & 1);
  BTL::ApplyFriendlyHit(d, a, 0, in.Byte() & 1, point, origin, ma.data(), as.data(), draws);
  for (int32_t i = 0; i < 2; ++i) {
    const BTL::CBtlUnitChara* u = &storage[i];
    const CPCStatus* s = u->GetStatus();
    Check(s->GetHp() >= 0 && s->GetHp() <= hpCeiling[i]);
    Check(s->GetGaugeLevel() >= 0 && s->GetGaugeLevel() <= 4);
    for (int32_t c : BTL::GetHitBook(u->GetUnitId())->healCounters) Check(c >= 0 && c <= BTL::kHealCounterMax);
  }
  BTL::ClearUnitRegistry();
  return 0;
}
