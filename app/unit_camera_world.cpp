// The battle as the camera's world: the units (ids in creation order, and
// per unit its side, transform, box, control mode, HP, targets and states),
// the marked unit and the main root's mode word of target selection, the
// configuration's camera switch, the stage ground, the effects, the bones
// and the active pad with the result orbit's held actions.
#include "app/unit_camera_world.h"

#include <cmath>

#include "app/battle_stage_hooks.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/camera_world.h"
#include "battle/present/effect_manager.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "engine/user_tables.h"
#include "field/map/map_pool.h"
#include "game/state/config_data.h"
#include "gfx/model/skeleton.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/input.h"

namespace app {
namespace {

// The parameter record's camera values of a unit focus.
constexpr uint32_t kBsCameraOffset = 212, kBsCameraDistance = 224;

bool ActionHeldOnUiDevice(int32_t action) {
  VBindingInfoMgr* b = GetBindingManager();
  return b && b->IsHeld(action, CSysInput::GetInstance().GetUiInputDevice());
}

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
    // The unit kept beside the target: the ally an arte or item is aimed at.
    out->subTarget = u->GetParam83();
    out->cameraKind = u->GetCameraKind();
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
  // The unit choosing a target while the main root is in target selection.
  int32_t MarkedUnitId() const override { return BTL::CountPadUnits(); }
  uint32_t MainRootControlMode() const override {
    const BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
    return root ? uint32_t(root->GetPauseMask()) : 0;
  }
  bool ConfigCameraSwitch() const override { return CConfigData::Get()->IsBattleCameraFlag(); }
  // The bone's place relative to the unit: its bone matrix turned by the
  // unit's model matrix without the translation.
  bool BoneOffset(int32_t unitId, int32_t boneId, Vec3* out) const override {
    const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
    const auto* skeleton = u ? static_cast<const Skeleton*>(u->GetSkeleton()) : nullptr;
    const int bone = skeleton ? skeleton->FindBone(uint32_t(boneId), -1) : -1;
    if (bone < 0 || !out) return false;
    Matrix4 m, turn = u->GetWorldMatrix(), placed;
    turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
    skeleton->GetBoneMatrix(&m, bone);
    MtxMultiply(&placed, &m, &turn);
    *out = {placed.m[3][0], placed.m[3][1], placed.m[3][2]};
    return true;
  }
  bool FindEffect(uint64_t handle, Vec3* position, float* facing) const override {
    const BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
    return m && m->FindEffectPlacement(handle, position, facing);
  }
  bool FindEffectSlot(int32_t slot, Vec3* position) const override {
    const BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
    return m && m->FindEffectSlotPosition(slot, position);
  }
  // The ground of the stage map under the point.
  bool GroundHeight(const Vec3& p, float* height) const override {
    const uint64_t map = BattleStageMapAt(p);
    return map && QueryMapGroundHit(map, p.x, p.y, p.z, 0.0f, height);
  }
  // The player slot of the active device.
  int32_t ActivePad() const override {
    const int32_t pad = gScriptPadBits[kActiveUserWord];
    return pad >= 0 && pad < 4 ? pad : -1;
  }
  bool IsCameraAngleHeld(int32_t) const override { return ActionHeldOnUiDevice(ACTION_Change_Camera_Angle_Btl); }
  bool IsCameraZoomHeld(int32_t) const override { return ActionHeldOnUiDevice(ACTION_Change_Camera_Zoom_Btl); }
};

UnitCameraWorld gWorld;

}  // namespace

void InstallUnitCameraWorld() { BTL::SetCameraWorld(&gWorld); }

}  // namespace app
