// Arbitrary bytes as the level, skill and arts members of the battle data
// pack (split in three by the first two bytes) behind the status hooks: a member initialised, levelled,
// taught every skill and arts and recomputed reads only inside the records.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

namespace {
game::state::TableRecord AsRecord(const uint8_t* r) {
  return r ? game::state::TableRecord{r, BTL::BtlLength(r)} : game::state::TableRecord{};
}

void Install() {
  game::state::StatusHooks h;
  h.levelTable = [] { return AsRecord(BTL::CKz5BtlFileLV::GetFirstRecord()); };
  h.skillCount = [] { return int32_t(BTL::CKz5BtlFileSK::GetCount()); };
  h.skillAt = [](int32_t i) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordByIndex(uint32_t(i))); };
  h.skillById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id))); };
  h.artsCount = [] { return int32_t(BTL::CKz5BtlFileMA::GetCount()); };
  h.artsAt = [](int32_t i) { return AsRecord(BTL::CKz5BtlFileMA::GetRecordByIndex(uint32_t(i))); };
  h.artsById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileMA::GetRecordById(uint32_t(id))); };
  h.randomFloat = [](float range) { return range * 0.5f; };
  game::state::SetStatusHooks(h);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = (Install(), true);
  (void)installed;
  if (size < 2) return 0;
  const size_t a = std::min<size_t>(size - 2, size_t(data[0]) * 64);
  const size_t b = std::min<size_t>(size - 2 - a, size_t(data[1]) * 64);
  const uint8_t* p = data + 2;
  // The tables keep pointers into their members (and fix them up in place).
  static std::vector<uint8_t> sk, ma, lv;
  sk.assign(p, p + a);
  ma.assign(p + a, p + a + b);
  lv.assign(p + a + b, data + size);
  (void)BTL::CKz5BtlFileSK::Load(sk.data(), sk.size());
  (void)BTL::CKz5BtlFileMA::Load(ma.data(), ma.size());
  (void)BTL::CKz5BtlFileLV::Load(lv.data(), lv.size());
  CPCStatus s;
  s.Init(1 + int32_t(size % 9));
  s.SetLevel(int32_t(size % 13));
  s.LearnAllSkills(true);
  s.AutoSetSkills(false);
  s.AddSkillLearnPoints(int32_t(size));
  s.LearnAllArts(true);
  for (int32_t i = 0; i < int32_t(BTL::CKz5BtlFileMA::GetCount()) && i < 32; ++i) {
    const game::state::TableRecord r = game::state::ArtsAt(i);
    s.CanLearnArts(r.Word(2));
    s.GetArtsTpCost(r.Word(2));
  }
  s.GetSkillStyle();
  s.Recompute(true, true);
  s.GetLevelProgress();
  return 0;
}
