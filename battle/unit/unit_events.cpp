// Notices to a unit's AI script: a battle message record of the notice's
// kind (the leader-down notice, kind 7, carries the leader's id; the
// given-up approach, kind 12, nothing), handed to the AI runner's event
// entry as the argument pair {6, the record's script handle}.
#include <cstring>

#include "battle/core/main_root.h"
#include "battle/unit/unit_chara.h"
#include "script/drema/drema_handles.h"

namespace BTL {
namespace {

bool SendAiNotice(CAIBase& ai, int32_t kind, bool force, int32_t value160) {
  if (!ai.IsLoaded()) return false;
  BtlMessageRecord* r = AllocBtlMessageRecord();
  if (!r) return false;
  const auto store = [r](size_t at, int32_t v) { std::memcpy(r->bytes + at, &v, 4); };
  store(0, kind);
  if (kind == 7) store(160, value160);
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(r));
  store(288, 6);
  store(292, int32_t(handle));
  const uint64_t slots[2] = {6, handle};
  ai.CallEvent(2, slots, force);
  return true;
}

}  // namespace

bool CBtlUnitChara::SendLeaderDownEvent(int32_t value) { return SendAiNotice(GetAIRunner(), 7, true, value); }

bool CBtlUnitChara::SendApproachEvent() { return SendAiNotice(GetAIRunner(), 12, false, 0); }

}  // namespace BTL
