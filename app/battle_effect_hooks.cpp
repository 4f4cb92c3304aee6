/*
 * Connects the battle effects, the hit processing and the AI to the running game by implementing
 * the interfaces they call. Calls arrive with a plain unit id, object handle or task slot, which
 * is looked up afresh for each call; when nothing answers to it, the result is a neutral one such
 * as false, 0 or an empty view. The three adapter classes hold no state of their own: what they
 * read and write lives in the effect object records, the units and the effect tasks. The hit
 * adapter goes from a slot to its task and from there to scene objects, sharing the bone helpers
 * with the other two. InstallBattleEffectHooks registers it all and has to run before the battle
 * can reach any of it.
 */
#include "app/battle_effect_hooks.h"

#include <cmath>
#include <cstring>
#include <string>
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
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/scene_objects.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_attach.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/features/stencil_order.h"
#include "gfx/render/named_camera.h"

namespace {

// Scene-object kinds: a pack's model, a reference to another object.
constexpr uint8_t kSceneKindModel = 1, kSceneKindReference = 2;

// A scene object's skeleton (a kind-1 model's), null for any other.
const Skeleton* SceneSkeleton(uint64_t object) {
  // The skeleton returned is the model instance's own, so it is good only while that instance
  // lives; callers here use it at once and do not keep it.
  ModelInstance* mi = SceneObjectGetModelInstance(object);
  return mi != nullptr && mi->skeleton ? &*mi->skeleton : nullptr;
}

// A bone of a scene object's skeleton by id: its matrix x the object's
// world matrix; false when the object has no such bone.
bool SceneBoneMatrix(uint64_t object, int32_t bone, Matrix4* out) {
  const Skeleton* s = SceneSkeleton(object);
  // A missing skeleton and a missing bone both end up as -1, so the one index test below covers
  // both.
  const int index = s != nullptr ? s->FindBone(uint32_t(bone), -1) : -1;
  Matrix4 world, local;
  // Leaving before anything is written keeps `out` untouched on failure, which ChildBoneMatrix
  // relies on while it tries one child after another.
  if (index < 0 || !SceneObjectGetMatrix(object, &world)) return false;
  s->GetBoneMatrix(&local, index);
  // Translation sits in row 3, so the bone's matrix comes first and the world second: a bone one
  // unit up in an object at (100, 0, 50) lands at (100, 1, 50). Swapping the operands would turn
  // and scale the object's place by the bone.
  MtxMultiply(out, &local, &world);
  return true;
}

// The first child of an effect object that is no link and whose skeleton
// has the bone.
bool ChildBoneMatrix(uint64_t effect, int32_t bone, Matrix4* out) {
  EffectChildIterator it;
  for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
    const uint64_t child = EffectChildIteratorHandle(&it);
    const EffectParam* p = SceneObjectGetParams(child);
    // A child without the bone does not end the search; the walk goes on to the next one.
    if (p != nullptr && p->kind != kSceneKindReference && SceneBoneMatrix(child, bone, out)) return true;
  }
  return false;
}

// Effect objects of field/object: the battle's parameter block is kept in
// the object's (world, colour, flags, the slot in user word 0).
class GameEffectObjects : public BTL::EffectObjectPort {
 public:
  uint64_t Create(const void* data, size_t size, const BTL::EffectObjectParams& p) override {
    EffectArg params;
    // Defaults go in first, so the fields not set below still have a defined value.
    InitEffectParams(&params);
    params.matrix = p.world;
    std::memcpy(params.colour, p.colour, sizeof params.colour);
    params.flags = p.flags;
    // User word 0 holds the slot and GetParams reads it back from there; SetUserWord writes word
    // 1, so the two do not collide.
    params.user[0] = p.slot;
    params.userFactor = p.userFactor;
    uint64_t h = 0;
    // On failure, whatever handle the call left in `h` is given up, and the caller sees 0, which
    // stands for no object.
    if (!CreateEffectFromData(&h, data, size, &params, 0)) {
      EffectObjectRelease(&h, true);
      return 0;
    }
    // The group is kept in the object's record, not in its parameter block, so it can be set only
    // once the object exists.
    EffectObjectSetGroup(h, int32_t(p.group));
    // The pack's models are the object's child scene objects, which draw
    // them.
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, h); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it)) {
      const EffectParam* c = SceneObjectGetParams(EffectChildIteratorHandle(&it));
      if (c != nullptr && c->kind == kSceneKindModel && c->name != nullptr)
        DebugPrintf("battle effects: model %s made\n", c->name);
    }
    return h;
  }
  bool IsAlive(uint64_t h) const override { return EffectObjectGet(h) != nullptr; }
  // A released object is handed to the battle's kept effects first, which
  // the tear-down waits on.
  void Release(uint64_t h, bool releasing) override {
    // The flag is raised while the record can still be looked up. EffectObjectRelease must stay
    // last, and it gets the address of the local copy, so the caller's own handle variable keeps
    // its value.
    if (EffectObjectRecord* r = EffectObjectGet(h); r != nullptr && releasing) r->arg.flags |= kReleasing;
    if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) root->KeepEffectObject(h, false);
    EffectObjectRelease(&h, false);
  }
  void SetColour(uint64_t h, const float rgba[4]) override {
    // The size is taken from the record's array because `rgba` is a pointer here, and its sizeof
    // would be that of a pointer, not of four floats.
    if (EffectObjectRecord* r = EffectObjectGet(h)) std::memcpy(r->arg.colour, rgba, sizeof r->arg.colour);
  }
  void SetFlag(uint64_t h, uint32_t flag, bool on) override {
    // Changes just the bits in `flag`: flags 5 with flag 4 switched off become 1, and switched on
    // again 5.
    if (EffectObjectRecord* r = EffectObjectGet(h)) r->arg.flags = on ? r->arg.flags | flag : r->arg.flags & ~flag;
  }
  void SetScriptFlag(uint64_t h, bool on) override { EffectObjectSetScriptFlag(h, on ? 1 : 0); }
  // Points into the live record, so writing through it changes the object's own matrix. Fetch it
  // again for each use rather than keeping it, since it does not outlive the record.
  Matrix4* GetMatrix(uint64_t h) override {
    EffectObjectRecord* r = EffectObjectGet(h);
    return r ? &r->arg.matrix : nullptr;
  }
  // The reverse of Create: the same fields are read back from the record. When the object is gone,
  // `out` is left as it was.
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
  void GetChildren(uint64_t h, std::vector<uint64_t>* out) override {
    EffectChildIterator it;
    // Handles are added to what the vector already holds, and references are included; a caller
    // that wants just this object's children passes an empty vector.
    for (EffectChildIteratorBegin(&it, h); !EffectChildIteratorAtEnd(&it); EffectChildIteratorNext(&it))
      out->push_back(EffectChildIteratorHandle(&it));
  }
  std::string GetChildPartName(uint64_t child) override {
    const EffectParam* p = SceneObjectIsActive(child) ? SceneObjectGetParams(child) : nullptr;
    if (p == nullptr || p->name == nullptr) return {};
    // Only what follows the last slash is the part name: "FX/PART" gives "PART", while "LOOSE",
    // having no slash, gives an empty string.
    const char* slash = std::strrchr(p->name, '/');
    return slash != nullptr ? std::string(slash + 1) : std::string();
  }
  // A model's play time in seconds (the hit processing picks its attack
  // records by it); a reference's, that of the object it refers to.
  float GetSceneObjectSpeed(uint64_t child) override {
    const EffectParam* p = SceneObjectIsActive(child) ? SceneObjectGetParams(child) : nullptr;
    if (p != nullptr && p->kind == kSceneKindReference) {
      // A reference is followed one step only. One that points to itself, to an inactive object or
      // to another reference gives 0, so a ring of references cannot loop.
      const uint64_t target = p->kindData;
      p = target != child && SceneObjectIsActive(target) ? SceneObjectGetParams(target) : nullptr;
      child = p != nullptr ? target : 0;
    }
    return p != nullptr && p->kind != kSceneKindReference ? SceneObjectGetMotionTime(child) : 0.0f;
  }
  bool GetSceneMatrix(uint64_t object, Matrix4* out) override {
    return SceneObjectIsActive(object) && SceneObjectGetMatrix(object, out);
  }
  bool GetChildBoneMatrix(uint64_t h, int32_t bone, Matrix4* out) override { return ChildBoneMatrix(h, bone, out); }
  int32_t FindSceneBone(uint64_t object, int32_t bone) override {
    const Skeleton* s = SceneObjectIsActive(object) ? SceneSkeleton(object) : nullptr;
    return s != nullptr ? s->FindBone(uint32_t(bone), -1) : -1;
  }
  bool GetSceneBoneMatrix(uint64_t object, int32_t index, Matrix4* out) override {
    const Skeleton* s = SceneObjectIsActive(object) ? SceneSkeleton(object) : nullptr;
    Matrix4 world, local;
    // `index` is expected to come from FindSceneBone for the same object; the -1 it gives for a
    // missing bone is turned away here.
    if (s == nullptr || index < 0 || !SceneObjectGetMatrix(object, &world)) return false;
    s->GetBoneMatrix(&local, index);
    MtxMultiply(out, &local, &world);
    return true;
  }
  // A ground marker's height is its parameter block's y.
  void SetSceneHeight(uint64_t object, float height) override {
    // This changes the parameter block alone. The object is not marked as changed, so
    // UpdateFlaggedSceneObjects will not pose it again on account of this call.
    if (EffectParam* p = SceneObjectIsActive(object) ? SceneObjectGetParams(object) : nullptr) p->position[1] = height;
  }
  // The unit's character object anchors the shape's stencil order.
  bool RegisterStencil(int32_t unit, uint64_t shape, int32_t value) override {
    // Any kind of unit will do as an anchor, so the lookup is by base unit; the handle is checked
    // as well, because a unit can be without a character.
    const BTL::CBtlUnitBase* u = unit != 0 ? BTL::GetUnitById(unit) : nullptr;
    const CharaHandle chara = u != nullptr ? u->GetCharaHandle() : 0;
    return chara != 0 && IsCharaValid(&chara) && RegisterStencilOrderForObject(shape, chara, value);
  }
  bool RegisterStencilWithObject(uint64_t shape, uint64_t anchor, int32_t value) override {
    return RegisterStencilOrderForObjectAlt(shape, anchor, value);
  }
  // The shape's entry of an effect (kind 1) takes the ground clip.
  void FindStencil(uint64_t shape, bool option) override { SetStencilOrderClipFlag(shape, 1, option); }
  // The leading `::` picks the global function; without it the method would call itself without
  // end.
  void UpdateFlaggedSceneObjects() override { ::UpdateFlaggedSceneObjects(); }
};

// Units of battle/unit and the battle camera.
class GameEffectUnits : public BTL::EffectUnitPort {
 public:
  // Id 0 means no unit and is answered without asking the registry. GameHitEffects uses this
  // lookup for an effect's owner too.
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
    // This is the unit's move target: a unit aiming at 9002 with 9001 as its move target reports
    // 9002 as target and 9001 here.
    out->subTarget = u->GetParam83();
    return true;
  }
  int32_t GetArteTargetKind(int32_t arte) const override {
    // Arte 0 and an arte without a record both give 0.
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
    // The layer time is read before the base motion is started and put back afterwards, so the
    // motion carries on from the same moment whatever PlayMotionNo does to the time.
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
    // The side is tested before the status is touched, so units of other sides give 0 without
    // being asked for one. A side 1 unit needs its status in place by then.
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
    // A missing unit counts as 1, the same answer as for a value above zero; only a unit whose
    // value is zero or less gives 0.
    return u == nullptr ? 1 : u->GetParam172() > 0.0f ? 1 : 0;
  }
  bool GetBodyCentre(int32_t unit, Vec3* out) const override { return Centre(U(unit), 0.5f, out); }
  bool GetAimPoint(int32_t unit, Vec3* out) const override {
    BTL::CBtlUnitChara* u = U(unit);
    // The aim point is normally half way up the body, but a quarter of the way up in action state
    // 20: for a height of 180 that is 90 or 45 above the unit's position.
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
  // A bone in the unit's frame: with a part, the bone `partBone` of the
  // first child scene object of the unit's part model of that id whose
  // skeleton has it (in that object's world); then, with unitBone, times
  // the bone found by id in the unit's skeleton.
  bool GetBoneMatrix(int32_t unit, int32_t part, int32_t partBone, bool unitBone, int32_t bone,
                     Matrix4* out) const override {
    const BTL::CBtlUnitChara* u = U(unit);
    if (u == nullptr) return false;
    // Starting from identity makes the unit bone's product right when there is no part, and is
    // itself the answer when neither is asked for. `out` is therefore already overwritten if a
    // later step fails, so callers must go by the return value.
    MtxIdentity(out);
    if (part >= 0 && !PartBoneMatrix(*u, part, partBone, out)) return false;
    // Returning before the skeleton is looked at lets a unit without one still answer for a part
    // bone.
    if (!unitBone) return true;
    const auto* skeleton = static_cast<const Skeleton*>(u->GetSkeleton());
    const int index = skeleton != nullptr ? skeleton->FindBone(uint32_t(bone), -1) : -1;
    if (index < 0) return false;
    // `out` is both an input and the result of the product, so its first value is copied before
    // the multiplication writes over it.
    Matrix4 unitBoneMatrix, first = *out;
    skeleton->GetBoneMatrix(&unitBoneMatrix, index);
    MtxMultiply(out, &first, &unitBoneMatrix);
    return true;
  }
  // Party member 5 carries the arrows (its weapon's attachment row ending
  // in "01"), member 6 the spear (the row ending in "00").
  bool GetGadget(int which, int32_t* weapon, base::ByteView* data) const override {
    if (which != 0 && which != 1) return false;
    const CPCStatus* s = GetGameData().GetPCStatus(which == 0 ? 5 : 6);
    // True means the party member's status was found, not that there is a gadget: `data` is still
    // empty when no attachment row matches.
    if (s == nullptr) return false;
    *weapon = s->GetWeapon();
    *data = FindWeaponGadget(s->GetEquipAttachId(0), s->GetModelName().c_str(), which == 0 ? "01" : "00");
    return true;
  }

 private:
  static bool PartBoneMatrix(const BTL::CBtlUnitChara& unit, int32_t part, int32_t bone, Matrix4* out) {
    const CharaHandle chara = unit.GetCharaHandle();
    if (chara == 0) return false;
    CharaPartIterator it;
    for (CharaPartIterator::Init(&it, &chara); !CharaPartIterator::IsEnd(&it); CharaPartIterator::Next(&it)) {
      uint64_t effect = 0;
      // A part with the right id but no effect is passed over, and the search continues with the
      // parts after it.
      if (CharaPartIterator::GetPartId(&it) != part || !CharaPartIterator::Get(&it, &effect)) continue;
      // The first part that has both the id and an effect decides: if none of its children has the
      // bone, the result is false and later parts are not tried.
      return ChildBoneMatrix(effect, bone, out);
    }
    return false;
  }
  static bool Centre(const BTL::CBtlUnitChara* u, float share, Vec3* out) {
    if (u == nullptr) return false;
    *out = *u->GetPosition();
    // The height is measured up from the unit's position, not from the lower bound. Bounds from
    // -10 to 170 with scale 1.5 and share 0.5 raise the point by 180 * 1.5 * 0.5 = 135.
    out->y += (u->GetBoundsMax()->y - u->GetBoundsMin()->y) * u->GetScale()->y * share;
    return true;
  }
};

// What the hit processing reads of the effect tasks.
class GameHitEffects : public BTL::HitEffectPort {
 public:
  static BTL::CBtlEffectTask* Task(int32_t slot) {
    BTL::CBtlEffectManagerTask* m = BTL::GetEffectManager();
    // Negative slots are refused before the cast, which would turn -1 into 4294967295.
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
    // The hit option chooses whose place counts as the origin: the owner unit's, or else that of
    // the effect's own object. Either way it is read from row 3 of the matrix.
    if (t->GetHitOption()) {
      const BTL::CBtlUnitChara* owner = GameEffectUnits::U(t->GetOwnerId());
      at = owner != nullptr ? owner->GetModelInstance() : nullptr;
    } else {
      at = t->GetObjectMatrix();
    }
    // Without a matrix the origin is (0, 0, 0) and the call still succeeds, so `placed` and
    // `objectActive` are what tell a real origin from this one.
    out->origin = at != nullptr ? Vec3{at->m[3][0], at->m[3][1], at->m[3][2]} : Vec3{0, 0, 0};
    out->shapeCount = t->GetHitShapeCount();
    return true;
  }
  // A shape's scene object scales its spheres by its world matrix's
  // scaling (|M (1, 1, 1)| / |(1, 1, 1)|); one with a skeleton places its
  // points on its bones in its world.
  bool GetShape(int32_t slot, uint32_t k, BTL::HitEffectShape* out) override {
    BTL::CBtlEffectTask* t = Task(slot);
    if (t == nullptr || k >= t->GetHitShapeCount()) return false;
    out->object = t->GetHitShape(k);
    out->atSet = t->GetHitShapeAt(k);
    // Seconds become frames at 60 a second: a play time of 0.5 gives frame 30.
    out->frame = t->GetSceneObjectSpeed(out->object) * 60.0f;
    out->scale = 1.0f;
    out->skinned = SceneObjectIsActive(out->object) && SceneSkeleton(out->object) != nullptr;
    Matrix4 world;
    if (SceneObjectIsActive(out->object) && SceneObjectGetMatrix(out->object, &world)) {
      Vec3 one{1, 1, 1}, turned;
      // With the translation cleared, only rotation and scaling act on the vector; otherwise an
      // object far from the world's origin would seem hugely scaled.
      world.m[3][0] = world.m[3][1] = world.m[3][2] = 0.0f;
      Vec3TransformPoint(&turned, &one, &world);
      // A uniform scale of 2 turns (1, 1, 1) into a vector of squared length 12, and sqrt(12 / 3)
      // = 2. Uneven scaling gives a mean: 1, 2 and 3 give sqrt(14 / 3), about 2.16.
      out->scale = std::sqrt(Vec3Dot(&turned, &turned) / 3.0f);
    }
    return true;
  }
  // The point on its bone (the object's world without one).
  Vec3 PlaceShapePoint(int32_t slot, uint32_t k, int32_t bone, const Vec3& offset) override {
    BTL::CBtlEffectTask* t = Task(slot);
    const uint64_t object = t != nullptr && k < t->GetHitShapeCount() ? t->GetHitShape(k) : 0;
    Matrix4 m;
    // The bone is tried first, then the object's world matrix; with neither, the offset comes back
    // unchanged. On an unturned, unscaled bone at (100, 1, 50), the offset (0, 2, 0) becomes (100,
    // 3, 50).
    if (!SceneBoneMatrix(object, bone, &m) && !(SceneObjectIsActive(object) && SceneObjectGetMatrix(object, &m)))
      return offset;
    Vec3 out;
    Vec3TransformPoint(&out, &offset, &m);
    return out;
  }
  bool HasHitRecord(int32_t slot, uint64_t object, int32_t defender, int32_t hitId) override {
    BTL::CBtlEffectTask* t = Task(slot);
    // An effect that is gone answers as if the hit were already recorded, so a caller that hits
    // only where no record exists adds none for it.
    return t == nullptr || t->HasHitRecord(object, defender, hitId);
  }
  void AddHitRecord(int32_t slot, uint64_t object, int32_t defender, int32_t hitId) override {
    if (BTL::CBtlEffectTask* t = Task(slot)) t->AddHitRecord(object, defender, hitId, true);
  }
};

// The ports are handed out as raw pointers to these objects, so they must live as long as the
// program; locals in InstallBattleEffectHooks would leave the pointers dangling.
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
    // The length test has to come first: for the name "1" and the suffix "01" the pointer would
    // start before the name. "ARROW_01" is compared from its seventh character on and matches.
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
  // The manager is looked up when the hook runs, not when it is installed, so the hooks can be set
  // before a manager exists and do not hold on to one that has been deleted.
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
    // `i` counts through the manager's effects in the range effectCount gives; it is not the slot
    // that GameHitEffects works with.
    const BTL::CBtlEffectTask* t = m && i >= 0 ? m->GetEffectByIndex(uint32_t(i)) : nullptr;
    if (t == nullptr) return false;
    out->owner = t->GetOwnerId();
    out->arteId = t->GetArteId();
    out->target = t->GetTargetId();
    // The matrix is asked for only once the effect has been generated. Until then `placed` is
    // false and `position` is not written, so a reader has to check `placed` first.
    const Matrix4* w = t->IsGenerated() ? t->GetObjectMatrix() : nullptr;
    out->placed = w != nullptr;
    if (w != nullptr) out->position = {w->m[3][0], w->m[3][1], w->m[3][2]};
    return true;
  };
  ai.showAutoItemRequest = [](int32_t requester, int32_t item, int32_t target) {
    // Without a HUD the request is simply dropped; nothing is queued for later.
    if (BTL::CBtl2DManagerTask* hud = BTL::Get2DManager()) hud->ShowAutoItemRequest(requester, item, target);
  };
  BTL::SetAiCommandHooks(ai);
}
