// Arbitrary bytes as a stored "PARTY_DATA" or member block of any size: the
// load callbacks copy only what fits, and the record's operations stay in
// their ranges afterwards.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/state/game_data.h"
#include "game/state/pc_status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(block, data, size);
  const uint32_t n = uint32_t(size);
  PartyDataSaveCallback(1, nullptr, block, n, 0);
  MemberStatusSaveCallback(1, nullptr, block, n, 1 + size % 9);
  CGameData& g = GetGameData();
  // Ids and positions taken from the loaded record itself.
  g.PartyOut(int32_t(g.data.leader));
  g.PartyIn(int32_t(g.data.party[0]));
  g.SetPartyOrder(int32_t(g.data.party[1]), int32_t(g.data.party[2]));
  g.PopOrder(g.data.orderSlots[0][0] % 3, 0);
  g.AddItemCount(g.data.held[0], g.data.held[1]);
  g.AddDolm(g.data.money);
  g.SetGradeBonus(g.data.counters[0], true);
  g.FrameTick();
  std::free(block);
  return 0;
}
