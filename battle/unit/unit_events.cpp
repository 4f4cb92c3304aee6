// Notices to a unit's scripts: a battle message record of the notice's
// kind carrying its values, handed to the AI or arte runner's event entry
// as the argument pair {6, the record's script handle}. Kind 0 tells the
// arte script of the arte's end (the call flag set), kind 3 of a landing;
// kind 6 tells the AI of a withdrawn order, kind 7 of the leader going
// down (the call flag set), kind 8 of an arte's start, kind 9 of a state
// event, kind 10 of an item order withdrawn, kind 12 of a given-up
// approach.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "battle/core/main_root.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "script/drema/drema_handles.h"

namespace BTL {
namespace {

bool SendEvent(script::runners::UnitRunner& ai, int32_t kind, std::initializer_list<std::pair<size_t, int32_t>> fields,
               bool call) {
  if (!ai.IsLoaded()) return false;
  BtlMessageRecord* r = AllocBtlMessageRecord();
  if (!r) return false;
  const auto store = [r](size_t at, int32_t v) { std::memcpy(r->bytes + at, &v, 4); };
  store(0, kind);
  for (const auto& [at, v] : fields) store(at, v);
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(r));
  store(288, 6);
  store(292, int32_t(handle));
  const uint64_t slots[2] = {6, handle};
  ai.CallEvent(2, slots, call);
  return true;
}

}  // namespace

bool CBtlUnitChara::SendLeaderDownEvent(int32_t value) { return SendEvent(GetAIRunner(), 7, {{160, value}}, true); }

bool CBtlUnitChara::SendStateEvent(int32_t a, int32_t b) {
  return SendEvent(GetAIRunner(), 9, {{204, a}, {208, b}}, false);
}

bool CBtlUnitChara::SendArteStartEvent(int32_t unitId, int32_t arteId) {
  return SendEvent(GetAIRunner(), 8, {{180, unitId}, {184, arteId}}, false);
}

bool CBtlUnitChara::SendApproachEvent() { return SendEvent(GetAIRunner(), 12, {}, false); }

bool CBtlUnitChara::SendCancelOrderEvent() { return SendEvent(GetAIRunner(), 6, {}, false); }

bool CBtlUnitChara::CancelItemOrder() { return GetParam133() != 0 && SendEvent(GetAIRunner(), 10, {}, false); }

bool CBtlUnitBase::SendLandingEvent() { return !Book().arteFinished && SendEvent(GetArtsRunner(), 3, {}, false); }

bool CBtlUnitBase::SendEndArteEvent() { return !Book().arteFinished && SendEvent(GetArtsRunner(), 0, {}, true); }

}  // namespace BTL
