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
#include "field/map/map_pool.h"
#include "field/object/effect_objects.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/named_camera.h"

namespace {

EffectObjectRecord* Effect(BTL::StageObjectKind kind, uint64_t h) {
  // Effect objects have no scene objects of their own here: only the
  // effect itself is faded.
  return kind == BTL::StageObjectKind::kEffect ? EffectObjectGet(h) : nullptr;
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
    EffectObjectRelease(out, true);
    return false;
  };
  h.releaseEffect = [](uint64_t effect, int32_t mode) { EffectObjectRelease(&effect, mode != 0); };
  h.objectIsLive = [](BTL::StageObjectKind kind, uint64_t o) { return Effect(kind, o) != nullptr; };
  // An effect's alpha is its colour's fourth value.
  h.objectAlpha = [](BTL::StageObjectKind kind, uint64_t o) {
    const EffectObjectRecord* e = Effect(kind, o);
    return e ? e->arg.colour[3] : 0.0f;
  };
  h.setObjectAlpha = [](BTL::StageObjectKind kind, uint64_t o, float a) {
    if (EffectObjectRecord* e = Effect(kind, o)) e->arg.colour[3] = a;
  };
  h.objectFlags = [](BTL::StageObjectKind kind, uint64_t o) {
    const EffectObjectRecord* e = Effect(kind, o);
    return e ? e->arg.flags : 0u;
  };
  h.setObjectFlags = [](BTL::StageObjectKind kind, uint64_t o, uint32_t f) {
    if (EffectObjectRecord* e = Effect(kind, o)) e->arg.flags = f;
  };
  h.objectPosition = [](BTL::StageObjectKind kind, uint64_t o, Vec3* p) {
    const EffectObjectRecord* e = Effect(kind, o);
    if (!e) return false;
    *p = Vec3{e->arg.matrix.m[3][0], 0.0f, e->arg.matrix.m[3][2]};
    return true;
  };
  BTL::SetBtlStageMapHooks(h);
  BTL::BtlStageSceneHooks s;
  s.clearSky = [] { gSceneClearColor[0] = gSceneClearColor[1] = gSceneClearColor[2] = 0.0f; };
  BTL::SetBtlStageSceneHooks(s);
}

// The stage maps' ground models as the map renderer would draw them: each
// shown part of a live stage map is a model (its model file in the part's
// entry, its texture file in the named entry of the part's name; none
// without) put into the render model manager
// in the ground's group (pass bit 0x20: it takes the units' shadows), and
// taken out once its map or part is gone.
using Manager = KW::CRenderModelManager;
constexpr uint32_t kGroundKey = 0x10002020u;

struct StagePartModel {
  uint64_t map = 0;
  int32_t part = 0;
  std::unique_ptr<CSysModelData> data;
  std::unique_ptr<CSysModelObj> obj;
  Manager::Handle handle = 0;
  bool seen = false;
};
std::vector<StagePartModel> gPartModels;
TaskHandle gDrawTask = 0;

void ReleasePartModel(StagePartModel& m) {
  RetireSceneModel(m.handle, std::move(m.data), std::move(m.obj));
  m.handle = 0;
}

bool MakePartModel(StagePartModel& m) {
  const MapPart* part = MapGetPartRecord(m.map, m.part);
  uint32_t textureSize = 0;
  const uint8_t* texture = part ? MapFindPackEntry(m.map, part->modelName, &textureSize) : nullptr;
  Manager* mm = Manager::Get();
  if (!part || !mm) return false;
  m.data = std::make_unique<CSysModelData>();
  base::Status made = m.data->Create(part->data, part->size, texture, 0, texture ? textureSize : 0);
  m.obj = std::make_unique<CSysModelObj>();
  if (made) made = m.obj->Create(m.data.get());
  if (!made) {
    DebugPrintf("battle stage: map %s part %s: %s\n", MapGetPackName(m.map), part->modelName,
                made.error().ToString().c_str());
    return false;
  }
  m.handle = mm->CreateModelInstance(&m.obj->instance()->model, kGroundKey, 0);
  if (m.handle) DebugPrintf("battle stage: map %s part %s drawn\n", MapGetPackName(m.map), part->modelName);
  return m.handle != 0;
}

void DrawStageMaps(TaskHandle) {
  for (StagePartModel& m : gPartModels) m.seen = false;
  const BTL::CBtlBgTask* stage = BTL::GetBtlStageTask();
  const BTL::CBtlBgMapTask* maps[3] = {};
  if (stage) maps[0] = stage->GetMainMap(), maps[1] = stage->GetBlackoutStage(), maps[2] = stage->GetMysticStage();
  for (const BTL::CBtlBgMapTask* t : maps) {
    const uint64_t map = t ? t->GetMapHandle() : 0;
    for (int32_t i = 0, n = MapIsActive(map) ? MapGetPartCount(map) : 0; i < n; ++i) {
      if (!MapGetPartVisible(map, i)) continue;
      StagePartModel* found = nullptr;
      for (StagePartModel& m : gPartModels)
        if (m.map == map && m.part == i) found = &m;
      if (!found) {
        gPartModels.push_back({map, i, nullptr, nullptr, 0, false});
        found = &gPartModels.back();
        MakePartModel(*found);  // a part that cannot be made stays undrawn
      }
      found->seen = true;
    }
  }
  Manager* mm = Manager::Get();
  for (auto it = gPartModels.begin(); it != gPartModels.end();) {
    if (!it->seen) {
      ReleasePartModel(*it);
      it = gPartModels.erase(it);
      continue;
    }
    if (it->handle && mm) {
      it->obj->SetFrame(0.0f);
      const MapPart* part = MapGetPartRecord(it->map, it->part);
      if (part) mm->SetMatrix(it->handle, part->world);
    }
    ++it;
  }
}

}  // namespace

void InstallBattleStageHooks(BTL::BtlStepHooks* steps) {
  InstallMapHooks();
  // The maps' task starts with the first battle's stage, after the task
  // system is up (queue 1, after the stage's own update at 19).
  steps->createStage = [] {
    if (!gDrawTask) TaskCreate(&gDrawTask, 1, DrawStageMaps, 18, nullptr, "TaskWorkBtlStageMaps");
    BTL::CreateBtlStage();
  };
  steps->isStageReady = BTL::IsBtlStageStepReady;
  steps->killStage = BTL::KillBtlStage;
  steps->isStageGone = BTL::IsBtlStageGone;
}

void StopBattleStageHooks() {
  // The game threads have stopped: nothing is on the draw side any more.
  Manager* mm = Manager::Get();
  for (StagePartModel& m : gPartModels) {
    if (mm && m.handle) mm->ReleaseModelInstance(m.handle);
    if (m.obj) m.obj->ReleaseNow();
  }
  gPartModels.clear();
  if (gDrawTask) TaskKill(&gDrawTask);
  gDrawTask = 0;
}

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
