// The render models of the maps' parts.
#include "field/map/map_models.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/map/environment_slots.h"
#include "field/map/light_data.h"
#include "field/map/map_pool.h"
#include "field/map/map_work.h"
#include "field/map/post_effect_data.h"
#include "field/map/weather.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/motion_clip.h"

namespace {
using Manager = KW::CRenderModelManager;

// One entry per drawn map part, found by map handle and part index. Its handle stays 0 for a 2D
// part and for a part whose model could not be made; the entry itself remains, so a failed part is
// not tried again each frame.
struct PartModel {
  uint64_t map = 0;
  int32_t part = 0;
  std::unique_ptr<CSysModelData> data;
  std::unique_ptr<CSysModelObj> obj;
  Manager::Handle handle = 0;
  bool seen = false;
  bool flat = false;  // a 2D part: drawn by TaskDraw2D, not a render instance
};
std::vector<PartModel> gModels;
MapModelHooks gHooks;

// Ends a model's life in one of two ways: the hook takes ownership of data and object and decides
// when they go, or both instance and object are released on the spot. The caller erases the entry
// afterwards.
void Retire(PartModel& m) {
  if (m.handle == 0 && !m.obj) return;  // a part whose model was not made
  if (gHooks.retire) {
    gHooks.retire(m.handle, std::move(m.data), std::move(m.obj));
  } else {
    Manager* mm = Manager::Get();
    // The instance goes first because it was created on the description inside the object.
    if (mm && m.handle) mm->ReleaseModelInstance(m.handle);
    if (m.obj) m.obj->ReleaseNow();
  }
  m.handle = 0;
}

// Needs a ready manager for parts that are not flat, since mm is used unchecked; UpdateMapModels
// calls it only then. False leaves the handle at 0.
bool Make(PartModel& m, const MapPart& part) {
  Manager* mm = Manager::Get();
  uint32_t textureSize = 0;
  const uint8_t* texture = MapFindPackEntry(m.map, part.modelName, &textureSize);
  m.data = std::make_unique<CSysModelData>();
  // A missing texture is no failure: the model is created with a null texture and size 0.
  base::Status made = m.data->Create(part.data, part.size, texture, 0, texture ? textureSize : 0);
  m.obj = std::make_unique<CSysModelObj>();
  if (made) made = m.obj->Create(m.data.get());
  if (!made) {
    DebugPrintf("map %s part %s: %s\n", MapGetPackName(m.map), part.modelName, made.error().ToString().c_str());
    // The object was created from the data's pointer, so it is dropped before the data.
    m.obj.reset();
    m.data.reset();
    return false;
  }
  if (m.flat) return true;
  const uint32_t key = gHooks.renderKey ? gHooks.renderKey(m.map, m.part) : 0;
  m.handle = mm->CreateModelInstance(&m.obj->instance()->model, key ? key : part.renderFlags, int32_t(part.sortId));
  if (m.handle) DebugPrintf("map %s part %s drawn\n", MapGetPackName(m.map), part.modelName);
  return m.handle != 0;
}

// The pointer refers into gModels and is void once an entry is added or erased.
PartModel* Find(uint64_t map, int32_t part) {
  for (PartModel& m : gModels)
    if (m.map == map && m.part == part) return &m;
  return nullptr;
}

// The visible motion parts of a map sample their clips over the part's own
// pose.
void DriveByMotionParts(const MapRecord* map, CSysModelObj* obj) {
  ModelInstance* inst = obj->instance();
  if (inst == nullptr || !inst->skeleton) return;
  bool driven = false;
  for (int32_t i = 0; i < map->partCount; ++i) {
    const MapPart& p = map->parts[i];
    if (!(p.kind & kPartMotion) || !p.visible) continue;
    MotionClip clip;
    // A motion part whose data is not a usable clip is skipped; the others still apply.
    if (!MotionClip::Init(&clip, p.data, p.size).ok()) continue;
    // The applied time is scaled by 1000 for the clip, so 0.5 samples at 500. Additive sampling
    // builds on the pose SetFrame has just set, so SetFrame must run first.
    inst->skeleton->SampleMotion(&clip, p.appliedTime * 1000.0f, 1.0f, kSampleAdditive, 0);
    driven = true;
  }
  // One matrix update serves all the clips, and none is spent when no clip was sampled.
  if (driven) inst->skeleton->UpdateMatrices(nullptr, 3, nullptr, 1.0f / 60.0f);
}
// A part's colour, alpha and sort key for the frame: the map colour scale
// times the part colour; off the sky map, times the environment map's
// light block of the part's colour variant and the map's own named value
// set of the part's model (colours 0-255). A translucent part drawn with
// alpha below 1 sorts as 0xD000; otherwise the key's bits 0x800 and 0xF000
// are the render flags'.
void ApplyPartColour(Manager* mm, const PartModel& m, const MapRecord& map, const MapPart& p, LightDataView* light) {
  const float* scale = GetMapColorScale();
  float c[4];
  for (int k = 0; k < 4; ++k) c[k] = scale[k] * p.color[k];
  if (map.handle != GetSkyMap()) {
    // Only the three colours are multiplied, here and by the named set, so alpha remains map scale
    // times part alpha. With a scale of 0.5, a white part and a named value of 102, the result is
    // 0.5 * 102 / 255 = 0.2.
    if (const uint8_t* block = light && light->IsBound() ? light->GetByType(p.colorVariant) : nullptr)
      for (int k = 0; k < 3; ++k) c[k] *= base::LoadF32LE(block + 4 * k) / 255.0f;
    PostEffectDataView* post = MapGetPostEffectView(map.handle);
    if (const uint8_t* named = post && post->IsBound() ? post->FindSectionC(p.modelName) : nullptr)
      for (int k = 0; k < 3; ++k) c[k] *= base::LoadF32LE(named + 8 + 4 * k) / 255.0f;
  }
  for (int slot : {0, 1, 2}) mm->SetMaterialColor(m.handle, slot, c[0], c[1], c[2]);
  mm->SetAlpha(m.handle, c[3]);
  mm->SetShaderParam(m.handle, 0.0f);
  // The hook is asked again each frame, so a changed answer reaches models already made.
  const uint32_t hook = gHooks.renderKey ? gHooks.renderKey(m.map, m.part) : 0;
  const uint32_t base = hook ? hook : p.renderFlags;
  const uint32_t order = c[3] < 1.0f && (p.kind & kPartTranslucent) ? 0xD000u : (p.renderFlags & 0xF000u);
  // With flags 0x100020A0 and no hook, clearing 0xF800 gives 0x100000A0; order 0x2000 restores
  // 0x100020A0, while a translucent part at alpha 0.5 gets 0x1000D0A0. A hook's key loses those
  // same bits to the part's own flags.
  mm->SetSortKey(m.handle, (base & ~0xF800u) | (p.renderFlags & 0x800u) | order);
}

}  // namespace

void SetMapModelHooks(const MapModelHooks& hooks) { gHooks = hooks; }

// Works in two passes: the first marks the entry of each part that should have a model, making new
// ones; the second retires unmarked entries and updates the rest.
void UpdateMapModels(const uint64_t* fresh, int32_t freshCount, MapWarmUpList* warm) {
  Manager* mm = Manager::Get();
  // Without a renderer no model is made (and none is left to keep).
  const bool ready = mm != nullptr && mm->IsReady();
  for (PartModel& m : gModels) m.seen = false;
  MapIterator it;
  for (MapIteratorBegin(&it, 3); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    const MapRecord* map = it.at;
    // Skipping a hidden map leaves its entries unmarked, which is what retires them below.
    if (!map->shown) continue;
    for (int32_t i = 0; i < map->partCount; ++i) {
      const MapPart& p = map->parts[i];
      const bool flat = (p.kind & kPart2D) && !(p.kind & kPartMotion);
      if (!p.hasInstance && !flat) continue;
      PartModel* found = Find(map->handle, i);
      if (found == nullptr) {
        if (!ready) continue;
        gModels.push_back({map->handle, i, nullptr, nullptr, 0, false, flat});
        // Taken after the push, which may have moved the entries.
        found = &gModels.back();
        Make(*found, p);  // a part that cannot be made stays undrawn
      }
      found->seen = true;
    }
  }
  // The environment map's light data, once for the frame.
  LightDataView* environmentLight = MapGetLightView(GetEnvironmentMap());
  for (auto at = gModels.begin(); at != gModels.end();) {
    if (!at->seen) {
      Retire(*at);
      // erase returns the following entry, so the loop must not advance again.
      at = gModels.erase(at);
      continue;
    }
    const MapRecord* map = MapGetRecord(at->map);
    if (at->flat && at->obj && map) {
      const MapPart& p = map->parts[at->part];
      const float* scale = GetMapColorScale();
      // Flat parts have no instance, so placement and colour go to the object itself.
      at->obj->SetMatrix(p.world);
      at->obj->SetColor(scale[0] * p.color[0], scale[1] * p.color[1], scale[2] * p.color[2], scale[3] * p.color[3]);
      at->obj->Update();
    } else if (at->handle && mm && map) {
      const MapPart& p = map->parts[at->part];
      // During a movie nothing moves and every map instance is hidden.
      const bool movie = GetSystemFlag(kFlagMovie);
      if (!movie) {
        at->obj->SetFrame(p.appliedTime * 1000.0f);
        if (p.visible && !(p.kind & (kPartCloud | kPartPathCamera))) DriveByMotionParts(map, at->obj.get());
      }
      mm->SetMatrix(at->handle, p.world);
      ApplyPartColour(mm, *at, *map, p, environmentLight);
      mm->SetHidden(at->handle, p.visible == 0 || movie);
      if (ModelInstance* inst = at->obj->instance()) {
        if (!GetSystemFlag(kFlagPaused) && p.visible && !(p.kind & (kPartPathCamera | kPartMotion)) && p.speed > 0.0f)
          inst->model.Update(1.0f / 60.0f, &p.world, int(GetRenderFrameCounter()));
        // With the default arguments the fresh range is empty and nothing is listed. Entries hold
        // plain pointers into the part's model, usable only while that model lives.
        if (warm && warm->count < MapWarmUpList::kCapacity &&
            std::find(fresh, fresh + freshCount, at->map) != fresh + freshCount)
          warm->entries[warm->count++] = {&inst->model, p.world};
      }
    }
    ++at;
  }
}

void MapDraw2DFrame() {
  for (PartModel& m : gModels) {
    // Failed flat parts have no object and are passed over before their map is looked up.
    const MapRecord* map = m.flat && m.obj ? MapGetRecord(m.map) : nullptr;
    if (map && map->shown && map->flags.load() == 0 && map->parts[m.part].visible) m.obj->Draw(1, 16);
  }
}

// Bypasses the retire hook, so nothing is left waiting for the draw side.
void ReleaseAllMapModelsNow() {
  Manager* mm = Manager::Get();
  for (PartModel& m : gModels) {
    if (mm && m.handle) mm->ReleaseModelInstance(m.handle);
    if (m.obj) m.obj->ReleaseNow();
  }
  gModels.clear();
}

int32_t CountMapModels() {
  int32_t n = 0;
  // Entries kept for failed parts count as 0.
  for (const PartModel& m : gModels) n += m.handle != 0 || (m.flat && m.obj);
  return n;
}

KW::CRenderModelManager::Handle MapGetPartInstance(uint64_t map, int32_t part) {
  const PartModel* m = Find(map, part);
  return m ? m->handle : 0;
}

MaterialAnimSet* MapGetPartMaterials(uint64_t map, int32_t part) {
  const PartModel* m = Find(map, part);
  return m && m->obj && m->obj->instance() ? &m->obj->instance()->materials : nullptr;
}

// The entry keeps ownership; the pointer must not be held past the model's retirement.
CSysModelObj* MapGetPartModel(uint64_t map, int32_t part) {
  PartModel* m = Find(map, part);
  return m ? m->obj.get() : nullptr;
}
