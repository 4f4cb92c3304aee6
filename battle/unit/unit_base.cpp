// The unit's slot operations and their hooks.
#include "battle/unit/unit_base.h"

namespace BTL {
namespace {
UnitBaseHooks gHooks;
}

void SetUnitBaseHooks(const UnitBaseHooks& hooks) { gHooks = hooks; }
const UnitBaseHooks& GetUnitBaseHooks() { return gHooks; }

void CBtlUnitBase::Setup() {
  ResetStatus();
  pathTurn_ = 0;
}

void CBtlUnitBase::Release() {
  if (gHooks.release) gHooks.release(this);
}

bool CBtlUnitBase::Spawn(const UnitSpawnArgs& a) {
  StoreSide(a.side);
  SetLeader(a.leader);
  SetCreationCost(a.cost);
  SetTacticsRow(a.tacticsRow);
  GetStatus()->SetCharaId(a.charaId);
  if (gHooks.spawn && !gHooks.spawn(this, a)) {
    SetUnitId(0);
    return false;
  }
  SetUnitId(a.unitId);
  return true;
}

void CBtlUnitBase::Remove() {
  if (gHooks.remove) gHooks.remove(this);
}

void CBtlUnitBase::Tick() {
  if (GetUnitId() != 0 && gHooks.tick) gHooks.tick(this);
}

void CBtlUnitBase::Draw() {
  if (GetUnitId() != 0 && gHooks.draw) gHooks.draw(this);
}

void CBtlUnitBase::Control() {
  if (gHooks.control) gHooks.control(this);
}

}  // namespace BTL
