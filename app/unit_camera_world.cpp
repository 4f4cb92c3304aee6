// The battle units as the camera's world: ids in creation order, and per
// unit its side, transform, box, control mode, HP, targets and states.
#include "app/unit_camera_world.h"

#include <cmath>

#include "battle/core/tables/table_view.h"
#include "battle/present/camera_world.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"

namespace app {
namespace {

// The parameter record's camera values of a unit focus.
constexpr uint32_t kBsCameraOffset = 212, kBsCameraDistance = 224;

class UnitCameraWorld final : public BTL::CameraWorld {
 public:
  int32_t PriorityPlayerId() const override { return BTL::GetPriorityPlayerNo(); }
  int32_t UnitCount() const override { return BTL::GetUnitCount(); }
  int32_t UnitIdAt(int32_t index) const override {
    const BTL::CBtlUnitChara* u = BTL::GetUnitCharaByIndex(index);
    return u ? u->GetUnitId() : 0;
  }
  bool FindUnit(int32_t id, BTL::CameraUnitView* out) const override {
    const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(id);
    if (!u || !out) return false;
    const CPCStatus* s = u->GetStatus();
    out->id = u->GetUnitId();
    out->side = u->GetSide();
    out->position = *u->GetPosition();
    out->facing = u->GetRotation()->y;
    out->boxMin = *u->GetBoundsMin();
    out->boxMax = *u->GetBoundsMax();
    out->scale = *u->GetScale();
    out->controlMode = s->GetControlMode();
    out->hp = s->GetHp();
    out->target = u->GetTargetId();
    out->freeRunHeld = u->IsPadControlled();
    out->lifeState = u->GetLifeState();
    out->actionState = u->GetActionState();
    out->charaId = u->GetCharacterId();
    // A unit focus frames the unit from its parameter record's camera
    // offset and distance.
    if (const uint8_t* bs = u->GetParamRecord()) {
      out->focusOffset = {BTL::BtlF32(bs, kBsCameraOffset), BTL::BtlF32(bs, kBsCameraOffset + 4),
                          BTL::BtlF32(bs, kBsCameraOffset + 8)};
      out->focusDistance = BTL::BtlF32(bs, kBsCameraDistance);
    }
    return true;
  }
};

UnitCameraWorld gWorld;

}  // namespace

void InstallUnitCameraWorld() { BTL::SetCameraWorld(&gWorld); }

}  // namespace app
