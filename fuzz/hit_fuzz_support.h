// What the fuzz targets of the hit code share: a check that aborts, table
// records exactly as long as their stored length with words from the
// input, battle draws from the input, each checked against its range, and
// the skill table, units and unit stats set up from the input.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/action/damage.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "fuzz/fuzz_input.h"
#include "tools/btl_pack_writer.h"
#include "tools/status_writer.h"

namespace hit_fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// A record of `length` bytes (at least 4) with up to `maxWords` - 1 words
// from the input.
inline std::vector<uint8_t> Record(fuzz::FuzzInput* in, uint32_t length, uint8_t maxWords) {
  std::vector<uint8_t> r(length, 0);
  std::memcpy(r.data(), &length, 4);
  for (uint8_t n = in->Byte() % maxWords; n > 0; --n) {
    const uint32_t at = 4 * (uint32_t(in->Byte()) % (length / 4));
    if (at == 0) continue;
    const int32_t v = (in->Byte() & 1) ? int32_t(in->Byte()) - 16 : in->Int();
    std::memcpy(r.data() + at, &v, 4);
  }
  return r;
}

struct InputDraws : BTL::HitDraws {
  fuzz::FuzzInput* in;
  explicit InputDraws(fuzz::FuzzInput* i) : in(i) {}
  float Range(float a, float b) override {
    Check(a < b);
    return a + (b - a) * float(in->Byte()) / 255.0f;
  }
  float Float(float x) override { return x * float(in->Byte()) / 255.0f; }
  uint32_t Int(uint32_t n) override { return n ? uint32_t(in->Byte()) % n : 0; }
};

// The SK table with values 1, 2 and 3 of each skill from the input, some
// of them 0 or negative.
template <size_t N>
void LoadSkillValues(fuzz::FuzzInput* in, const int32_t (&skills)[N]) {
  std::vector<tools::SkillRow> rows;
  for (int32_t k : skills) {
    tools::SkillRow r;
    r.id = k;
    r.value1 = (in->Byte() & 1) ? in->Float() : float(int32_t(in->Byte()) - 20);
    r.value2 = float(int32_t(in->Byte()) - 20);
    r.value3 = (in->Byte() & 1) ? in->Float() : float(in->Byte());
    rows.push_back(r);
  }
  static tools::Bytes member;
  member = tools::WriteBtlMember({{"ALL", tools::WriteSkillSet(rows)}});
  BTL::CKz5BtlFileSK::Load(member.data(), member.size());
}

// Units 9000 + i reset and registered, with sides, characters and HP (of
// 1000) from the input.
inline void RegisterUnits(fuzz::FuzzInput* in, BTL::CBtlUnitChara* const* units, int32_t count) {
  BTL::ClearUnitRegistry();
  for (int32_t i = 0; i < count; ++i) {
    BTL::CBtlUnitChara* u = units[i];
    u->ResetStatus();
    u->SetUnitId(9000 + i);
    u->StoreSide(1 + in->Byte() % 3);
    u->GetStatus()->SetCharaId(in->Byte() % 10);
    u->GetStatus()->SetBaseMaxHp(1000);
    u->GetStatus()->Recompute(false, false);
    u->GetStatus()->SetHp(int32_t(in->Byte()) * 3);
    BTL::RegisterUnitChara(u);
  }
}

// A unit's nine parameters, attack elements and element resistances from
// the input.
inline void FillStats(fuzz::FuzzInput* in, CPCStatus* s) {
  for (int i = 0; i < 9; ++i) s->b.param[i] = (in->Byte() & 1) ? in->Int() : int32_t(in->Byte()) * 40;
  for (int i = 0; i < 7; ++i) {
    s->b.attack[i] = in->Byte() & 1;
    s->b.element[i] = (in->Byte() & 1) ? in->Int() : int32_t(in->Byte());
  }
}

}  // namespace hit_fuzz
