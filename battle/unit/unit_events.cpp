// The leader-down notice to a unit's AI script: a battle message record of
// kind 7 carrying the leader's id, handed to the AI runner's event entry as
// the argument pair {6, the record's script handle}.
#include <cstring>

#include "battle/core/main_root.h"
#include "battle/unit/unit_chara.h"
#include "script/drema/drema_handles.h"

namespace BTL {

bool CBtlUnitChara::SendLeaderDownEvent(int32_t value) {
  CAIBase& ai = GetAIRunner();
  if (!ai.IsLoaded()) return false;
  BtlMessageRecord* r = AllocBtlMessageRecord();
  if (!r) return false;
  const auto store = [r](size_t at, int32_t v) { std::memcpy(r->bytes + at, &v, 4); };
  store(0, 7);
  store(160, value);
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(r));
  store(288, 6);
  store(292, int32_t(handle));
  const uint64_t slots[2] = {6, handle};
  ai.CallEvent(2, slots, true);
  return true;
}

}  // namespace BTL
