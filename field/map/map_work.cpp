// The per-frame map work and the map layer's start-up.
#include "field/map/map_work.h"

#include <cmath>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/camera_motion.h"
#include "field/map/field_data_view.h"
#include "field/map/map_models.h"
#include "field/map/scenario.h"
#include "field/map/map_pool.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/model_description.h"
#include "gfx/render/particles/particle_pools.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/particles/render_worker.h"

namespace {
uint64_t gSkyMap = 0, gWorldMap = 0;
// MapWorkFrame overwrites this with the player's position; while that cannot be read, the last
// value or one from SetMapFocusPoint stands.
Vec3 gFocus{0, 0, 0};
float gColorScale[4] = {1, 1, 1, 1};
TaskHandle gWorkTask = 0, gDraw2DTask = 0;
constexpr float kStep = 1.0f / 60.0f;

uint64_t LoadPermanentMap(const char* path) {
  uint32_t size = 0;
  void* image = LoadFile(path, &size, true, false);
  if (image == nullptr) return 0;
  uint64_t h = 0;
  // Walks such as MapVisibilityList::Capture pass over excluded maps, so the sky and world map
  // keep their state there.
  if (CreateMap(&h, static_cast<const uint8_t*>(image), size, false)) MapSetExcluded(h, true);
  MemFree(image);
  return h;
}

void TaskWorkMap(TaskHandle) { MapWorkFrame(); }
void TaskDraw2D(TaskHandle) { MapDraw2DFrame(); }

// Reaches the callbacks through MapWarmUp's user pointer. It can live on the stack because
// RunMapWarmUp calls back only before it returns.
struct WarmUpWork {
  const MapWarmUpList* list;
  RenderWorker* worker;
};
uint32_t WorkerLive(void* user) { return static_cast<WarmUpWork*>(user)->worker->LiveCount(); }
void WorkerStep(void* user) {
  auto* w = static_cast<WarmUpWork*>(user);
  for (int32_t i = 0; i < w->list->count; ++i) {
    const MapWarmUpList::Entry& e = w->list->entries[i];
    // Every listed effect is updated before the single advance below, so the worker moves once per
    // step however long the list is.
    e.effects->Update(kStep, &e.world, int(GetRenderFrameCounter()));
  }
  w->worker->Advance(kStep);
}
}  // namespace

float MapAppliedMotionTime(float t, float length, bool loop) {
  // The negated test also catches a NaN length, and keeps zero out of fmod, which would give NaN.
  if (!(length > 0.0f)) return t;
  if (!loop && (t < 0.0f || t > length)) return t > 0.0f ? length : 0.0f;
  float r = std::fmod(t, length);
  // fmod keeps the sign of t: with length 2, a time of -0.5 stays -0.5 and becomes 1.5 here.
  if (r < 0.0f) r += length;
  return r;
}

// m and t take turns as destination, so no product is written over a matrix it is still reading.
// The translation comes after scale and rotation, which leaves the position itself unscaled and
// unturned.
void MapPartMatrix(Matrix4* out, const float* s, const float* r, const float* p, const Matrix4& world) {
  Matrix4 m, k, t;
  MtxScaling(&m, s[0], s[1], s[2]);
  MtxRotationY(&k, r[1]);
  MtxMultiply(&t, &m, &k);
  MtxRotationX(&k, r[0]);
  MtxMultiply(&m, &t, &k);
  MtxRotationZ(&k, r[2]);
  MtxMultiply(&t, &m, &k);
  MtxTranslation(&k, p[0], p[1], p[2]);
  MtxMultiply(&m, &t, &k);
  MtxMultiply(out, &m, &world);
}

// centre holds x and z. With width 8000, a tile at x 3500 and the focus at -3000, dx is -6500,
// below -4000, so the tile moves by -8000 to -4500, only 1500 from the focus. The shift is at most
// one width, however far the focus is.
void MapTileOffset(Matrix4* out, const float* centre, const Vec3& focus, float w, float d) {
  const float dx = focus.x - centre[0], dz = focus.z - centre[1];
  const float ox = dx > w / 2 ? w : (dx < -w / 2 ? -w : 0.0f);
  const float oz = dz > d / 2 ? d : (dz < -d / 2 ? -d : 0.0f);
  MtxTranslation(out, ox, 0.0f, oz);
}

int32_t RunMapWarmUp(const MapWarmUp& w, bool battle) {
  const int32_t limit = battle ? 300 : 600;
  int32_t steps = 0;
  for (; steps < limit; ++steps) {
    // Tested before the step, so a worker already past half runs none. The half is a whole-number
    // division: a capacity of 5 stops at 3 live. Without a live callback only the step limit ends
    // the loop.
    if (w.live && w.live(w.user) > w.capacity / 2) break;
    if (w.step) w.step(w.user);
  }
  return steps;
}

void FieldMapPoolInit() {
  MapInstancesInit();
  SetCameraMotionSource(EvaluateMapCameraMotion);
  SetCameraMyselfSource([](Vec3* out) {
    CharaHandle player = GetPlayerCharaHandle();
    return IsCharaValid(&player) && GetCharaPosition(&player, out, -1);
  });
  gColorScale[0] = gColorScale[1] = gColorScale[2] = gColorScale[3] = 1.0f;
  gSkyMap = LoadPermanentMap("map/skynormal.dat");
  gWorldMap = LoadPermanentMap("map/fieldnormalfld_a_HRC.dat");
  // The alive checks keep a repeated call from starting a second copy of either task.
  if (!TaskIsAlive(&gWorkTask)) TaskCreate(&gWorkTask, 1, TaskWorkMap, 18, nullptr, "TaskWorkMap");
  if (!TaskIsAlive(&gDraw2DTask)) TaskCreate(&gDraw2DTask, 6, TaskDraw2D, 128, nullptr, "TaskDraw2D");
}

uint64_t GetSkyMap() { return gSkyMap; }
uint64_t GetWorldMap() { return gWorldMap; }
Vec3 GetMapFocusPoint() { return gFocus; }
void SetMapFocusPoint(const Vec3& p) { gFocus = p; }
const float* GetMapColorScale() { return gColorScale; }
void SetMapColorScale(float r, float g, float b, float a) {
  gColorScale[0] = r;
  gColorScale[1] = g;
  gColorScale[2] = b;
  gColorScale[3] = a;
}

uint64_t GetMapHandle(int32_t role) {
  switch (role) {
    case 0: {
      if (GetSystemFlag(kFlagWorldMap)) return gWorldMap;
      return FindMapAtPosition(gFocus.x, gFocus.y + 50.0f, gFocus.z);
    }
    case 1: return MapIsActive(gSkyMap) ? gSkyMap : 0;
    case 2: return MapIsActive(gWorldMap) ? gWorldMap : 0;
    case 3: {
      const FieldDataHeader hdr = GetFieldDataView().GetHeader().value_or(FieldDataHeader{});
      MapIterator it;
      for (MapIteratorBegin(&it, 1); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
        const MapRecord* m = it.at;
        if (!m->shown || !m->tile) continue;
        if (std::fabs(m->tileCentre[0] - gFocus.x) <= hdr.blockWidth / 2 &&
            std::fabs(m->tileCentre[1] - gFocus.z) <= hdr.blockDepth / 2)
          return m->handle;
      }
      return 0;
    }
    default: return 0;
  }
}

void MapWorkFrame() {
  // Done before the walk below, which skips maps that are not shown.
  if (!GetSystemFlag(kFlagBootLogos) && MapIsActive(gSkyMap)) MapSetShown(gSkyMap, true);
  CharaHandle player = GetPlayerCharaHandle();
  Vec3 at{};
  if (IsCharaValid(&player) && GetCharaPosition(&player, &at, -1)) gFocus = at;
  const bool movie = GetSystemFlag(kFlagMovie), paused = GetSystemFlag(kFlagPaused);
  const bool fast = GetSystemFlag(kFlagEventSkippable);
  const FieldDataHeader hdr = GetFieldDataView().GetHeader().value_or(FieldDataHeader{});
  uint64_t fresh[kMapCount];
  int32_t freshCount = 0;
  MapIterator it;
  for (MapIteratorBegin(&it, 3); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) {
    MapRecord* m = it.at;
    if (!m->shown || m->partCount == 0) continue;
    if (m->tile && GetSystemFlag(kFlagWorldMap))
      MapTileOffset(&m->tileOffset, m->tileCentre, gFocus, hdr.worldWidth, hdr.worldDepth);
    else
      MtxIdentity(&m->tileOffset);
    m->world = m->tileOffset;
    // Motions of plain parts.
    for (int32_t i = 0; i < m->partCount && !movie && !m->tile; ++i) {
      MapPart& p = m->parts[i];
      if (p.kind & (kPartCloud | kPartPathCamera | kPart2D)) continue;
      if (!paused) {
        float step = p.speed * kStep;
        // At speed 1 a frame adds 1/60 s, or about 1.67 s when fast.
        if (fast) step *= 100.0f;
        if (p.kind & kPartWater) step *= m->waterTimeScale;
        // motionTime runs on past the clip's end; the limit is applied to appliedTime alone.
        p.motionTime += step;
      }
      // Worked out even while paused, so a changed time, length or loop byte still takes effect.
      p.appliedTime = MapAppliedMotionTime(p.motionTime, p.clipLength, p.loop != 0);
    }
    // Placement.
    for (int32_t i = 0; i < m->partCount; ++i) {
      MapPart& p = m->parts[i];
      if (p.kind & kPartCloud) continue;
      MapPartMatrix(&p.world, p.scale, p.rotation, p.position, m->world);
    }
    // Hidden maps and maps without parts have left the loop earlier and stay fresh, so their
    // warm-up waits for the first frame they are shown with parts.
    if (m->fresh && freshCount < kMapCount) fresh[freshCount++] = m->handle;
    m->fresh = 0;
  }
  // A fresh map's part effects are run ahead before they are seen.
  MapWarmUpList warm;
  // Called once all shown maps are placed, and also when none is fresh.
  UpdateMapModels(fresh, freshCount, &warm);
  if (warm.count > 0) WarmUpMapEffects(warm);
}

void WarmUpMapEffects(const MapWarmUpList& list) {
  RenderWorker* worker = GetRenderWorker();
  if (worker == nullptr || list.count == 0) return;
  WarmUpWork work{&list, worker};
  const MapWarmUp w{WorkerLive, worker->Capacity(), WorkerStep, &work};
  RunMapWarmUp(w, GetSystemFlag(kFlagBattle));
}
