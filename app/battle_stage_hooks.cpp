/*
 * Connects the battle's stage tasks to the field code that owns maps, effects, scene objects and
 * cameras. The battle side holds 64-bit handles and calls through hook tables; the functions here
 * look each handle up again on every call, so no record pointer is kept between calls. Installing
 * fills the map, scene and map-model tables and then the step hooks that create, poll and remove
 * the stage. The render key and the ground lookup both ask the live stage task for its maps, so
 * they follow whatever stage is up at that moment.
 */
#include "app/battle_stage_hooks.h"
#include "app/retired_models.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/stage/stage_task.h"
#include "battle/core/step_hooks.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "field/map/map_models.h"
#include "field/map/map_pool.h"
#include "field/object/effect_objects.h"
#include "field/object/model_kinds.h"
#include "field/object/scene_objects.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/named_camera.h"

namespace {

// Gives null for the other kind as well as for a handle that no longer resolves. The hooks below
// can therefore try this and Scene in turn, and at most one of them answers.
EffectObjectRecord* Effect(BTL::StageObjectKind kind, uint64_t h) {
  return kind == BTL::StageObjectKind::kEffect ? EffectObjectGet(h) : nullptr;
}

// A stage gadget's borrowed models (kind-2 scene objects) fade by their
// parameter colour and keep their flags in their parameter block.
EffectParam* Scene(BTL::StageObjectKind kind, uint64_t h) {
  return kind == BTL::StageObjectKind::kSceneObject && SceneObjectIsActive(h) ? SceneObjectGetParams(h) : nullptr;
}

void InstallMapHooks() {
  BTL::BtlStageMapHooks h;
  h.createMap = [](uint64_t* out, const uint8_t* image, size_t size) { return CreateMap(out, image, size, true); };
  h.releaseMap = [](uint64_t* map, int32_t mode) { ReleaseMap(map, mode != 0); };
  h.mapIsActive = MapIsActive;
  h.partCount = MapGetPartCount;
  h.partName = MapGetPartName;
  h.getPartParam = [](uint64_t map, int32_t part, int32_t type) { return MapGetPartParam(map, part, type, nullptr); };
  h.setPartParam = [](uint64_t map, int32_t part, int32_t type, float v) { MapSetPartParam(map, part, type, v); };
  h.setPartVisible = MapSetPartVisible;
  h.partMaterials = MapGetPartMaterials;
  // Packs the live effects together, so a position in the output is not a slot number: with slots
  // 0 and 3 live, they land in out[0] and out[1]. An unknown map gives 0.
  h.mapEffects = [](uint64_t map, uint64_t* out, int32_t max) {
    const MapRecord* m = MapGetRecord(map);
    int32_t n = 0;
    for (int i = 0; m && i < kMapEffectSlots && n < max; ++i)
      if (m->effects[i] && EffectObjectGet(m->effects[i])) out[n++] = m->effects[i];
    return n;
  };
  h.getCurrentCamera = [] { return gCurrentFieldCamera; };
  h.setCurrentCamera = [](uint64_t camera) { gCurrentFieldCamera = camera; };
  h.cameraIsValid = CameraIsValid;
  // When the current camera has no view block, both outputs stay untouched and the result is
  // false.
  h.cameraView = [](Vec3* eye, Vec3* focus) {
    CameraView v;
    if (!CameraGetViewBlock(gCurrentFieldCamera, &v)) return false;
    *eye = Vec3{v.eye[0], v.eye[1], v.eye[2]};
    *focus = Vec3{v.look[0], v.look[1], v.look[2]};
    return true;
  };
  h.createEffect = [](uint64_t* out, const void* data, size_t size, uint32_t) {
    EffectArg p;
    InitEffectParams(&p);
    if (CreateEffectFromData(out, data, size, &p, 0)) return true;
    // A failed creation may leave a handle behind, so it is released before the failure is
    // reported.
    EffectObjectRelease(out, true);
    return false;
  };
  // The handle arrives by value, so the release works on a local copy and the caller's own
  // variable keeps the old number.
  h.releaseEffect = [](uint64_t effect, int32_t mode) { EffectObjectRelease(&effect, mode != 0); };
  h.objectIsLive = [](BTL::StageObjectKind kind, uint64_t o) {
    return Effect(kind, o) != nullptr || Scene(kind, o) != nullptr;
  };
  h.effectSceneObjects = [](uint64_t effect, uint64_t* out, int32_t max) {
    int32_t n = 0;
    EffectChildIterator it;
    for (EffectChildIteratorBegin(&it, effect); !EffectChildIteratorAtEnd(&it) && n < max;
         EffectChildIteratorNext(&it)) {
      const uint64_t child = EffectChildIteratorHandle(&it);
      const EffectParam* p = SceneObjectGetParams(child);
      if (p && p->kind == 2) out[n++] = child;
    }
    return n;
  };
  // An effect's alpha is its colour's fourth value.
  h.objectAlpha = [](BTL::StageObjectKind kind, uint64_t o) {
    // A dead object reads as 0, the same as one fully faded out; objectIsLive tells the two apart.
    const EffectObjectRecord* e = Effect(kind, o);
    const EffectParam* p = Scene(kind, o);
    return e ? e->arg.colour[3] : p ? p->colour[3] : 0.0f;
  };
  h.setObjectAlpha = [](BTL::StageObjectKind kind, uint64_t o, float a) {
    if (EffectObjectRecord* e = Effect(kind, o)) e->arg.colour[3] = a;
    if (EffectParam* p = Scene(kind, o)) p->colour[3] = a;
  };
  h.objectFlags = [](BTL::StageObjectKind kind, uint64_t o) {
    const EffectObjectRecord* e = Effect(kind, o);
    const EffectParam* p = Scene(kind, o);
    return e ? e->arg.flags : p ? p->flags : 0u;
  };
  // Replaces the whole flag word. To change one bit, read objectFlags first and write back the
  // combined value.
  h.setObjectFlags = [](BTL::StageObjectKind kind, uint64_t o, uint32_t f) {
    if (EffectObjectRecord* e = Effect(kind, o)) e->arg.flags = f;
    if (EffectParam* p = Scene(kind, o)) p->flags = f;
  };
  // Answers for effects only and flattens the height to 0; a scene object gives false and leaves
  // the output alone.
  h.objectPosition = [](BTL::StageObjectKind kind, uint64_t o, Vec3* p) {
    const EffectObjectRecord* e = Effect(kind, o);
    if (!e) return false;
    *p = Vec3{e->arg.matrix.m[3][0], 0.0f, e->arg.matrix.m[3][2]};
    return true;
  };
  BTL::SetBtlStageMapHooks(h);
  BTL::BtlStageSceneHooks s;
  s.clearSky = [] { gSceneClearColor[0] = gSceneClearColor[1] = gSceneClearColor[2] = 0.0f; };
  s.updateFlaggedSceneObjects = UpdateFlaggedSceneObjects;
  BTL::SetBtlStageSceneHooks(s);
}

// The stage maps' grounds are drawn as every map's parts are
// (field/map/map_models.h), in the ground's group (pass bit 0x20: they take
// the units' shadows).
constexpr uint32_t kGroundKey = 0x10002020u;

bool IsStageMap(uint64_t map) {
  const BTL::CBtlBgTask* stage = BTL::GetBtlStageTask();
  // Handle 0 is refused first, otherwise it would match a stage task whose own map handle is still
  // 0.
  if (!stage || map == 0) return false;
  for (const BTL::CBtlBgMapTask* t : {stage->GetMainMap(), stage->GetBlackoutStage(), stage->GetMysticStage()})
    if (t && t->GetMapHandle() == map) return true;
  return false;
}

}  // namespace

void InstallBattleStageHooks(BTL::BtlStepHooks* steps) {
  InstallMapHooks();
  MapModelHooks models;
  models.retire = RetireSceneModel;
  // Key 0 is the answer for maps outside the stage. The test runs at each call, so a map counts as
  // ground only while a stage task holds it.
  models.renderKey = [](uint64_t map, int32_t) { return IsStageMap(map) ? kGroundKey : 0u; };
  SetMapModelHooks(models);
  steps->createStage = BTL::CreateBtlStage;
  steps->isStageReady = BTL::IsBtlStageStepReady;
  steps->killStage = BTL::KillBtlStage;
  steps->isStageGone = BTL::IsBtlStageGone;
}

void StopBattleStageHooks() {
  // The game threads have stopped: nothing is on the draw side any more.
  ReleaseAllMapModelsNow();
}

// The main map is asked before the blackout stage, so it wins where both have ground at the point.
// The mystic stage is not searched, although IsStageMap counts it. The result is 0 without a stage
// or a hit, and the height found is dropped.
uint64_t BattleStageMapAt(const Vec3& p) {
  const BTL::CBtlBgTask* stage = BTL::GetBtlStageTask();
  if (!stage) return 0;
  for (const BTL::CBtlBgMapTask* m : {stage->GetMainMap(), stage->GetBlackoutStage()}) {
    const uint64_t map = m ? m->GetMapHandle() : 0;
    float height = 0.0f;
    if (map && QueryMapGroundHit(map, p.x, p.y, p.z, 0.0f, &height)) return map;
  }
  return 0;
}
