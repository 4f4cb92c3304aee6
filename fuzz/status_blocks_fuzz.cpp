// Arbitrary bytes as a stored "PC_STATUSk" block and a "CUSTOM_DATA" block
// of any size: the load callbacks copy only what fits, and a recompute and
// the record's accessors stay in their ranges afterwards.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/state/config_data.h"
#include "game/state/pc_status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(block, data, size);
  const uint32_t n = uint32_t(size);
  const int32_t k = 1 + int32_t(size % 9);
  MemberStatusSaveCallback(1, nullptr, block, n, uint64_t(k));
  CustomDataCallback(1, nullptr, block, n, 0);
  CPCStatus* s = GetPCStatus(k);
  s->Recompute(true, true);
  s->GetFullName();
  s->GetSkillStyle();
  s->GetArtsTpCost(s->GetArtsValue(0, 0));
  s->GetSkillLearnProgress(s->GetArtsPairFirst(1, 1));
  s->SetLevel(s->GetLevel());
  s->HpPercentAdd(s->GetTp(), false);
  CConfigData* c = CConfigData::Get();
  c->StepMessageSpeed(c->GetBattleRank(), true);
  c->IsBattleRankEnabled(c->GetBattleRank());
  c->GetKeyAssign(c->GetNaviStateA(), c->GetNaviStateB());
  std::free(block);
  return 0;
}
