// The hit resolution over units, MA, AS and EMST records, skill values and
// guard, stagger and break answers built from the input; ailments, events
// and the over-limit rise are the battle's own. Each record is exactly as
// long as its stored length, so a read past it trips the sanitizer.
// Checks: every unit's HP stays within 0..maximum, a taken hit starts
// exactly one spark, a refused one none, and a hit of an attack status
// that never kills leaves the defender alive (unless it hit its own user).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/action/damage.h"
#include "battle/action/hit_book.h"
#include "battle/action/hostile_hit.h"
#include "battle/action/hostile_hit_hooks.h"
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

// The answers of the hooks for one run.
struct Run {
  fuzz::FuzzInput* in = nullptr;
  hit_fuzz::InputDraws draws{nullptr};
  int32_t sparks = 0;
};
Run* gRun = nullptr;

const int32_t kSkills[] = {13,  19,  21,  32,  40,  87,  137, 142, 147, 148, 175, 196, 208, 210,
                           225, 228, 232, 327, 330, 362, 365, 377, 378, 390, 391, 392, 398, 399};

void Fill(fuzz::FuzzInput* in, BTL::CBtlUnitChara* u) {
  CPCStatus* s = u->GetStatus();
  hit_fuzz::FillStats(in, s);
  s->b.guard = (in->Byte() & 1) ? uint32_t(in->Int()) : in->Byte();
  s->b.maxTp = int32_t(in->Byte()) * 4;
  s->b.tp = int32_t(in->Byte()) * 4;
  s->SetGaugeLevel(in->Byte() % 6);
  for (int32_t k : kSkills)
    if (in->Byte() & 1) s->b.skillSet[k / 32] |= 1u << (k % 32);
  for (int32_t t : {16, 19, 25, 28, 31})
    if (in->Byte() & 1) *u->GetAilmentSlot(t) = {in->Int(), in->Int(), in->Int(), 0};
  u->SetActionState(in->Byte() % 32);
  u->SetHitCount((in->Byte() & 1) ? in->Int() : 999999);
  u->SetUnitFlag3(in->Byte() % 4 != 0);  // hittable (parameter 35)
  u->SetParam89(in->Byte() & 1);
  u->SetParam90b(in->Byte() & 1);
  u->SetParam114(in->Byte() % 4 == 0 ? in->Int() : 0);
  u->SetParam121(in->Byte() & 1);
  u->SetParam145(in->Byte() & 1);
  u->SetParam150(in->Byte() % 120);
  u->SetParam151(in->Byte() % 120);
  u->SetTarget(9000 + in->Byte() % 4);
  u->SetPosition({float(in->Byte()), 0, float(in->Byte())});
}

BTL::HostileHitHooks Hooks() {
  BTL::HostileHitHooks h;
  h.hitAngle = [](const BTL::CBtlUnitChara&, const Vec3&) { return gRun->in->Float(); };
  h.guardResult = [](const BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&, const uint8_t*) {
    return int32_t(gRun->in->Byte() % 5);
  };
  h.extendCounterAilment = [](BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&) { return (gRun->in->Byte() & 1) != 0; };
  h.testStagger = [](BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&, const uint8_t*, const uint8_t*, float, float,
                     BTL::HitDraws&) { return (gRun->in->Byte() & 1) != 0; };
  h.testGuardBreak = [](BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&, const uint8_t*, const uint8_t*, int32_t,
                        float) { return (gRun->in->Byte() & 1) != 0; };
  h.startHitEffects = [](const BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&, const Vec3&, int32_t, const uint8_t*) {
    ++gRun->sparks;
  };
  h.context = [](const BTL::CBtlUnitChara&, const BTL::CBtlUnitChara&, BTL::HitContext* ctx) {
    ctx->draws = &gRun->draws;
    ctx->damageBonus = gRun->in->Int();
  };
  h.damageHalving = [] { return int32_t(gRun->in->Byte() & 1); };
  h.friendlyHit = [](const BTL::HitContact&) { return false; };
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BTL::CBtlUnitChara storage[4];
  fuzz::FuzzInput in{data, size};
  Run run;
  run.in = &in;
  run.draws.in = &in;
  gRun = &run;
  BTL::SetHostileHitHooks(Hooks());

  hit_fuzz::LoadSkillValues(&in, kSkills);
  BTL::ClearHitBooks();

  BTL::CBtlMainState battle;
  battle.SetMysticCharaNo(9000 + in.Byte() % 4);
  battle.SetMysticSuspendAct(in.Byte() % 4 == 0);
  battle.SetPartBreakActive(in.Byte() & 1);
  BTL::SetBtlMainState(&battle);

  BTL::CBtlUnitChara* const units[4] = {&storage[0], &storage[1], &storage[2], &storage[3]};
  hit_fuzz::RegisterUnits(&in, units, 4);
  BTL::CBtlUnitChara* d = &storage[0];
  BTL::CBtlUnitChara* a = &storage[in.Byte() % 2 ? 1 : 0];
  Fill(&in, d);
  if (a != d) Fill(&in, a);
  const std::vector<uint8_t> ma = hit_fuzz::Record(&in, 4 + 4 * (in.Byte() % 100), 32);
  const std::vector<uint8_t> as = hit_fuzz::Record(&in, 4 + 4 * (in.Byte() % 60), 32);
  std::vector<uint8_t> emst = hit_fuzz::Record(&in, 328 + 4 * (in.Byte() % 4), 32);
  // Text fields hold the pointers a table load fixes up: none here.
  for (uint32_t at : {12u, 20u, 32u, 232u, 248u}) std::memset(emst.data() + at, 0, 8);
  d->SetEnemyRecord(emst.data());
  d->GetStatus()->SetHp(int32_t(in.Byte()) * 3);

  BTL::HitContact c;
  c.defender = d;
  c.attacker = a;
  c.weakPoint = in.Byte() & 1;
  c.effect = in.Byte() & 1;
  c.point = {in.Float(), in.Float(), in.Float()};
  c.origin = {in.Float(), in.Float(), in.Float()};
  c.arte = ma.data();
  c.attackStatus = as.data();
  const bool taken = BTL::ResolveHit(c);

  Check(run.sparks == (taken ? 1 : 0));
  for (const BTL::CBtlUnitChara& u : storage) {
    const CPCStatus* s = u.GetStatus();
    Check(s->GetHp() >= 0 && s->GetHp() <= s->GetMaxHp());
  }
  const uint32_t flags = BTL::HitFieldU32(as.data(), BTL::as::kFlags);
  // A self-hit also runs the attacker's own HP skills after the survival
  // rule (skills 377 and 396, whose values may be negative here).
  if (taken && a != d && d->GetParam114() == 0 && (flags & BTL::asf::kNeverKills)) Check(d->GetStatus()->GetHp() >= 1);

  BTL::ClearUnitRegistry();
  BTL::SetBtlMainState(nullptr);
  BTL::SetHostileHitHooks({});
  gRun = nullptr;
  return 0;
}
