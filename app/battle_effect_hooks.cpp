#include "app/battle_effect_hooks.h"
#include "app/retired_models.h"

#include <cstring>
#include <memory>
#include <vector>

#include "battle/action/ai_commands.h"
#include "battle/action/arte_commands.h"
#include "battle/action/damage.h"
#include "battle/action/main_hit.h"
#include "battle/core/main_root.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/camera_task.h"
#include "battle/present/effect_manager.h"
#include "battle/present/effect_sound.h"
#include "battle/present/effect_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_voice_action.h"
#include "engine/file/load_file.h"
#include "engine/file/fps4.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/skeleton.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/named_camera.h"

namespace {

// The effect objects' models as the scene objects would draw them: the
// first member of an object's pack is a model put into the render model
// manager, placed each frame at the object's world matrix, hidden while
// the object is, and taken out once the object is gone (queue 1, after the
// effects' post update at 13).
// Its render key: draw value 1, the main pass's group (bits 12-15) with
// pass bit 4, as a model of the scene.
using Manager = KW::CRenderModelManager;
constexpr uint32_t kEffectModelKey = 0x10002004u;

struct EffectModel {
  uint64_t object = 0;
  std::unique_ptr<CSysModelData> data;
  std::unique_ptr<CSysModelObj> obj;
  Manager::Handle handle = 0;
};
std::vector<EffectModel> gEffectModels;
TaskHandle gEffectModelTask = 0;

void ReleaseEffectModel(EffectModel& m) {
  RetireSceneModel(m.handle, std::move(m.data), std::move(m.obj));
  m.handle = 0;
}

void PlaceEffectModels(TaskHandle) {
  Manager* mm = Manager::Get();
  for (auto it = gEffectModels.begin(); it != gEffectModels.end();) {
    const EffectObjectRecord* r = EffectObjectIsActive(it->object) ? EffectObjectGet(it->object) : nullptr;
    if (r == nullptr) {
      ReleaseEffectModel(*it);
      it = gEffectModels.erase(it);
      continue;
    }
    if (mm != nullptr) {
      it->obj->SetFrame(0.0f);
      mm->SetMatrix(it->handle, r->arg.matrix);
      mm->SetHidden(it->handle, (r->arg.flags & 0x20u) != 0);
    }
    ++it;
  }
}

void MakeEffectModel(uint64_t object, const void* pack, size_t size) {
  Manager* mm = Manager::Get();
  if (mm == nullptr) return;
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(pack), static_cast<const uint8_t*>(pack) + size);
  FPS4Reader reader;
  reader.Init(bytes.data(), bytes.size(), bytes.data(), bytes.size(), nullptr, 0, true);
  const void* member = reader.valid && reader.GetEntryCount() > 1 ? reader.GetEntryData(0) : nullptr;
  if (member == nullptr) return;
  EffectModel m;
  m.object = object;
  m.data = std::make_unique<CSysModelData>();
  base::Status made = m.data->Create(member, reader.GetEntrySize(0), nullptr, 0, 0);
  m.obj = std::make_unique<CSysModelObj>();
  if (made) made = m.obj->Create(m.data.get());
  const char* name = reader.GetEntryName(0);
  if (!made) {
    DebugPrintf("battle effects: model %s: %s\n", name ? name : "?", made.error().ToString().c_str());
    if (m.data) m.data->Release();
    return;
  }
  m.handle = mm->CreateModelInstance(&m.obj->instance()->model, kEffectModelKey, 0);
  if (m.handle == 0) {
    ReleaseEffectModel(m);
    return;
  }
  DebugPrintf("battle effects: model %s drawn\n", name ? name : "?");
  if (!gEffectModelTask) TaskCreate(&gEffectModelTask, 1, PlaceEffectModels, 12, nullptr, "TaskWorkBtlEffectModels");
  gEffectModels.push_back(std::move(m));
  PlaceEffectModels(0);
}

// Effect objects of field/object: the battle's parameter block is kept in
// the object's (world, colour, flags, the slot in user word 0).
class GameEffectObjects : public BTL::EffectObjectPort {
 public:
  uint64_t Create(const void* data, size_t size, const BTL::EffectObjectParams& p) override {
    EffectArg params;
    InitEffectParams(&params);
    params.matrix = p.world;
    std::memcpy(params.colour, p.colour, sizeof params.colour);
    params.flags = p.flags;
    params.user[0] = p.slot;
    params.userFactor = p.userFactor;
    uint64_t h = 0;
    if (!CreateEffectFromData(&h, data, size, &params, 0)) {
      EffectObjectRelease(&h, true);
      return 0;
    }
    EffectObjectSetGroup(h, int32_t(p.group));
    MakeEffectModel(h, data, size);
    return h;
  }
  bool IsAlive(uint64_t h) const override { return EffectObjectGet(h) != nullptr; }
  // A released object is handed to the battle's kept effects first, which
  // the tear-down waits on.
  void Release(uint64_t h, bool releasing) override {
    if (EffectObjectRecord* r = EffectObjectGet(h); r != nullptr && releasing) r->arg.flags |= kReleasing;
    if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) root->KeepEffectObject(h, false);
    EffectObjectRelease(&h, false);
  }
  void SetColour(uint64_t h, const float rgba[4]) override {
    if (EffectObjectRecord* r = EffectObjectGet(h)) std::memcpy(r->arg.colour, rgba, sizeof r->arg.colour);
  }
  void SetFlag(uint64_t h, uint32_t flag, bool on) override {
    if (EffectObjectRecord* r = EffectObjectGet(h)) r->arg.flags = on ? r->arg.flags | flag : r->arg.flags & ~flag;
  }
  void SetScriptFlag(uint64_t h, bool on) override { EffectObjectSetScriptFlag(h, on ? 1 : 0); }
  Matrix4* GetMatrix(uint64_t h) override {
    EffectObjectRecord* r = EffectObjectGet(h);
    return r ? &r->arg.matrix : nullptr;
  }
  bool GetParams(uint64_t h, BTL::EffectObjectParams* out) override {
    const EffectObjectRecord* r = EffectObjectGet(h);
    if (r == nullptr) return false;
    out->world = r->arg.matrix;
    std::memcpy(out->colour, r->arg.colour, sizeof out->colour);
    out->flags = r->arg.flags;
    out->slot = r->arg.user[0];
    out->userFactor = r->arg.userFactor;
    out->group = uint32_t(r->group);
    return true;
  }
  void SetUserWord(uint64_t h, uint32_t value) override {
    if (EffectObjectRecord* r = EffectObjectGet(h)) r->arg.user[1] = value;
  }
};

// Units of battle/unit and the battle camera.
class GameEffectUnits : public BTL::EffectUnitPort {
 public:
  static BTL::CBtlUnitChara* U(int32_t id) { return id != 0 ? BTL::GetUnitCharaById(id) : nullptr; }
  int32_t FindUnit(int32_t raw) const override {
    BTL::CBtlUnitChara* u = U(raw);
    return u ? u->GetUnitId() : 0;
  }
  bool IsVoiceActionRunning() const override {
    const BTL::CBtlUnitVoiceAction* a = BTL::GetUnitVoiceAction();
    return a && a->IsReady();
  }
  bool GetPlace(int32_t unit, BTL::EffectPlaceUnit* out) const override {
    BTL::CBtlUnitChara* u = U(unit);
    if (u == nullptr) return false;
    out->position = *u->GetPosition();
    out->rotation = *u->GetRotation();
    return true;
  }
  bool GetOwnerState(int32_t unit, BTL::EffectOwnerState* out) const override {
    BTL::CBtlUnitChara* u = U(unit);
    if (u == nullptr) return false;
    out->arte = u->GetArtsId();
    out->side = u->GetSide();
    out->attackStatus = u->GetParam24();
    out->target = u->GetTargetId();
    out->subTarget = u->GetParam83();
    return true;
  }
  int32_t GetArteTargetKind(int32_t arte) const override {
    const uint8_t* r = arte != 0 ? BTL::FindArteRecord(arte) : nullptr;
    return r ? BTL::BtlI32(r, BTL::ma::kTargetType) : 0;
  }
  bool GetMotion(int32_t unit, int32_t* motion, float* layerTime) const override {
    const BTL::CBtlUnitBase* u = unit != 0 ? BTL::GetUnitById(unit) : nullptr;
    if (u == nullptr) return false;
    *motion = u->GetMotionNo();
    *layerTime = u->GetMotionLayerTime();
    return true;
  }
  void ReplayBaseMotion(int32_t unit) override {
    BTL::CBtlUnitBase* u = unit != 0 ? BTL::GetUnitById(unit) : nullptr;
    if (u == nullptr) return;
    u->ClearHoldBit(2);
    const float time = u->GetMotionLayerTime();
    u->PlayMotionNo(u->GetBaseMotionNo(), 0.0f);
    u->SetMotionLayerTime(time);
  }
  bool GetView(Matrix4* out) const override {
    const uint64_t camera = BTL::ProjectionCamera(0);
    if (!::CameraIsValid(camera)) return false;
    ::CameraGetViewMatrix(camera, out);
    return true;
  }
  int32_t GetWeaponValue(int32_t unit) const override {
    const BTL::CBtlUnitChara* u = U(unit);
    return u != nullptr && u->GetSide() == 1 ? u->GetStatus()->GetWeaponValue() : 0;
  }
  int32_t GetActionState(int32_t unit) const override {
    BTL::CBtlUnitChara* u = U(unit);
    return u ? u->GetActionState() : -1;
  }
  bool GetColour(int32_t unit, float rgba[4]) const override {
    BTL::CBtlUnitChara* u = U(unit);
    const float* c = u ? u->GetMainColour() : nullptr;
    if (c == nullptr) return false;
    std::memcpy(rgba, c, 4 * sizeof(float));
    return true;
  }
  int32_t GetParam172(int32_t unit) const override {
    BTL::CBtlUnitChara* u = U(unit);
    return u == nullptr ? 1 : u->GetParam172() > 0.0f ? 1 : 0;
  }
  bool GetBodyCentre(int32_t unit, Vec3* out) const override { return Centre(U(unit), 0.5f, out); }
  bool GetAimPoint(int32_t unit, Vec3* out) const override {
    BTL::CBtlUnitChara* u = U(unit);
    return u != nullptr && Centre(u, u->GetActionState() == 20 ? 0.25f : 0.5f, out);
  }
  bool GetWorldMatrix(int32_t unit, Matrix4* out) const override {
    BTL::CBtlUnitChara* u = U(unit);
    if (u == nullptr) return false;
    *out = u->GetWorldMatrix();
    return true;
  }
  bool GetCamera(Vec3* rotation, Vec3* eye) const override {
    BTL::CBtlCameraTask* c = BTL::GetCameraTask();
    if (c == nullptr) return false;
    *rotation = *c->GetCameraRot();
    *eye = c->GetEyePoint();
    return true;
  }
  // A bone in the unit's frame, found by id in the unit's skeleton. A part
  // bone would come from the skeleton of one of the part's scene objects;
  // the parts' scene objects carry no skeleton yet, so none is found.
  bool GetBoneMatrix(int32_t unit, int32_t part, int32_t partBone, bool unitBone, int32_t bone,
                     Matrix4* out) const override {
    (void)partBone;
    const BTL::CBtlUnitChara* u = U(unit);
    if (u == nullptr || part >= 0) return false;
    if (!unitBone) {
      MtxIdentity(out);
      return true;
    }
    const auto* skeleton = static_cast<const Skeleton*>(u->GetSkeleton());
    const int index = skeleton != nullptr ? skeleton->FindBone(uint32_t(bone), -1) : -1;
    if (index < 0) return false;
    skeleton->GetBoneMatrix(out, index);
    return true;
  }
  // Party member 5 carries the arrows (its weapon's attachment row ending
  // in "01"), member 6 the spear (the row ending in "00").
  bool GetGadget(int which, int32_t* weapon, base::ByteView* data) const override {
    if (which != 0 && which != 1) return false;
    const CPCStatus* s = GetGameData().GetPCStatus(which == 0 ? 5 : 6);
    if (s == nullptr) return false;
    *weapon = s->GetWeapon();
    *data = FindWeaponGadget(s->GetEquipAttachId(0), s->GetModelName().c_str(), which == 0 ? "01" : "00");
    return true;
  }

 private:
  static bool Centre(const BTL::CBtlUnitChara* u, float share, Vec3* out) {
    if (u == nullptr) return false;
    *out = *u->GetPosition();
    out->y += (u->GetBoundsMax()->y - u->GetBoundsMin()->y) * u->GetScale()->y * share;
    return true;
  }
};

// What the hit processing reads of the effect tasks.
class GameHitEffects : public BTL::HitEffectPort {
 public:
  static BTL::CBtlEffectTask* Task(int32_t slot) {
    BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
    return m != nullptr && slot >= 0 ? m->GetEffectTaskBySlot(uint32_t(slot)) : nullptr;
  }
  bool GetEffect(int32_t slot, BTL::HitEffectInfo* out) override {
    BTL::CBtlEffectTask* t = Task(slot);
    if (t == nullptr) return false;
    out->placed = t->IsGenerated();
    out->objectActive = t->IsObjectAlive();
    out->owner = t->GetOwnerId();
    out->arte = t->GetArteId();
    out->attackStatus = t->GetAttackStatusId();
    out->target = t->GetTargetId();
    out->effectStyle = t->GetHitStyle() != 0;
    const Matrix4* at = nullptr;
    if (t->GetHitOption()) {
      const BTL::CBtlUnitChara* owner = GameEffectUnits::U(t->GetOwnerId());
      at = owner != nullptr ? owner->GetModelInstance() : nullptr;
    } else {
      at = t->GetObjectMatrix();
    }
    out->origin = at != nullptr ? Vec3{at->m[3][0], at->m[3][1], at->m[3][2]} : Vec3{0, 0, 0};
    out->shapeCount = t->GetHitShapeCount();
    return true;
  }
  // Scene objects carry no skeleton, scale or rotation of their own yet:
  // the shape's points are its records' offsets.
  bool GetShape(int32_t slot, uint32_t k, BTL::HitEffectShape* out) override {
    BTL::CBtlEffectTask* t = Task(slot);
    if (t == nullptr || k >= t->GetHitShapeCount()) return false;
    out->object = t->GetHitShape(k);
    out->atSet = t->GetHitShapeAt(k);
    out->frame = t->GetSceneObjectSpeed(out->object) * 60.0f;
    out->scale = 1.0f;
    out->skinned = false;
    return true;
  }
  Vec3 PlaceShapePoint(int32_t, uint32_t, int32_t, const Vec3& offset) override { return offset; }
  bool HasHitRecord(int32_t slot, uint64_t object, int32_t defender, int32_t hitId) override {
    BTL::CBtlEffectTask* t = Task(slot);
    return t == nullptr || t->HasHitRecord(object, defender, hitId);
  }
  void AddHitRecord(int32_t slot, uint64_t object, int32_t defender, int32_t hitId) override {
    if (BTL::CBtlEffectTask* t = Task(slot)) t->AddHitRecord(object, defender, hitId, true);
  }
};

GameEffectObjects gObjects;
GameEffectUnits gUnits;
GameHitEffects gHitEffects;

}  // namespace

base::ByteView FindWeaponGadget(int32_t attachSet, const char* model, const char* suffix) {
  if (attachSet < 0 || model == nullptr || suffix == nullptr) return {};
  const size_t k = std::strlen(suffix);
  for (int32_t n = 0, count = CountAttachments(attachSet, model); n < count; ++n) {
    const char* name = GetAttachmentName(attachSet, model, n);
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length >= k && std::strcmp(name + length - k, suffix) == 0) return GetAttachmentData(attachSet, model, n);
  }
  return {};
}

void InstallBattleEffectHooks() {
  BTL::EffectPorts p;
  p.objects = &gObjects;
  p.units = &gUnits;
  p.sounds = BTL::MakeEffectSePool;
  p.registerHit = BTL::RegisterHitEffect;
  BTL::SetEffectPorts(p);
  BTL::SetHitEffectPort(&gHitEffects);
  // An arte's end ends the effects its unit owns.
  BTL::ArteCommandHooks arte;
  arte.arteEnded = [](int32_t unitId) {
    if (BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager()) m->EndMagicArts(unitId);
  };
  BTL::SetArteCommandHooks(arte);
  // The AI's spell guard check looks at the battle's live effects; a party
  // member's item request shows on the HUD.
  BTL::AiCommandHooks ai;
  ai.effectCount = [] {
    const BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
    return m ? int32_t(m->GetEffectCount()) : 0;
  };
  ai.effectAt = [](int32_t i, BTL::AiEffectView* out) {
    const BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
    const BTL::CBtlEffectTask* t = m && i >= 0 ? m->GetEffectByIndex(uint32_t(i)) : nullptr;
    if (t == nullptr) return false;
    out->owner = t->GetOwnerId();
    out->arteId = t->GetArteId();
    out->target = t->GetTargetId();
    const Matrix4* w = t->IsGenerated() ? t->GetObjectMatrix() : nullptr;
    out->placed = w != nullptr;
    if (w != nullptr) out->position = {w->m[3][0], w->m[3][1], w->m[3][2]};
    return true;
  };
  ai.showAutoItemRequest = [](int32_t requester, int32_t item, int32_t target) {
    if (BTL::CBtl2DManagerTask* hud = BTL::Get2DManager()) hud->ShowAutoItemRequest(requester, item, target);
  };
  BTL::SetAiCommandHooks(ai);
}
