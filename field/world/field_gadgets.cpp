// The world map's roaming and fixed gadgets and "FieldGadget".
#include "field/world/field_gadgets.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/crt.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/chara_moves.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_data_view.h"
#include "field/map/script_context.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_extra_parts.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "game/save/save_image.h"

namespace field::world {
namespace {

// Keeps two gadgets on the world map as characters that walk routes from the field data, and
// decides which named effects may stand at the present scenario counter. The task runs
// FieldGadgetStep, which creates a missing character, attaches its parts, reads its position back
// and then pauses or starts its walk. Queries and the save callback share this table, so a
// position outlives its character and places the next one. EraseStaleFieldGadgets works apart from
// the step, through kErase and a short-lived task for each effect.
FieldGadget gGadgets[2] = {
    {0,
     "KK_FIELD_APH",
     500,
     250,
     5500,
     {10000, 15000},
     {{0, 2260999}, {2430000, 2999999}, {3600042, 3600046}},
     {0, 0, 0},
     0},
    {1, "KK_FIELD_DEV", 500, 300, 5501, {5000, 7500}, {{0, 2390999}, {0, 0}, {0, 0}}, {0, 0, 0}, 0}};
TaskHandle gTask = 0;
// The route point each gadget was last seen at (-1 none), for the log.
int32_t gLoggedPoint[2] = {-1, -1};

// The name may stand while from <= counter < to and, unless flag is 0, the scenario bit equals
// value.
struct EraseRow {
  const char* name;
  uint32_t from, to;
  int32_t flag, value;
};
// Rows that replace each other share a boundary: at 1090030 F_CHE00 ends and F_CHE01 begins. From
// 3640010 on, bit 1799 chooses between F_FRI01 (clear) and F_FRI02 (set).
constexpr EraseRow kErase[29] = {{"F_CHE00", 1000000, 1090030, 0, 0},     {"F_CHE01", 1090030, 9999999, 0, 0},
                                 {"F_LAS00", 1000000, 3600060, 0, 0},     {"F_LAS01", 3600060, 9999999, 0, 0},
                                 {"F_HIL00", 1000000, 2450010, 0, 0},     {"F_HIL01", 2450010, 9999999, 0, 0},
                                 {"F_HIL_ROCK", 2450010, 3520010, 0, 0},  {"F_VIL00", 1000000, 2410010, 0, 0},
                                 {"F_VIX00", 2410010, 9999999, 0, 0},     {"F_FRI00", 3610010, 3640010, 0, 0},
                                 {"F_FRI01", 3640010, 9999999, 1799, 0},  {"F_FRI02", 1000000, 9999999, 1799, 1},
                                 {"F_FRI_STORM", 3610010, 3610040, 0, 0}, {"F_SEA00", 1000000, 2510010, 0, 0},
                                 {"F_SEA01", 2510010, 3000000, 0, 0},     {"F_SEA02", 3000000, 3560000, 0, 0},
                                 {"F_SEA03", 3560000, 9999999, 0, 0},     {"F_DRA", 1000000, 2370010, 0, 0},
                                 {"F_COG_STORM", 1000000, 1210020, 0, 0}, {"F_ROC00", 1000000, 3600060, 0, 0},
                                 {"F_ROC01", 3600060, 9999999, 0, 0},     {"F_JIGOKUDANI", 1000000, 3600060, 0, 0},
                                 {"F_LAKE_4TH", 1000000, 3600060, 0, 0},  {"F_EX", 1000000, 9999999, 1801, 0},
                                 {"F_LAKE_6TH", 1000000, 3600060, 0, 0},  {"F_NAM_WATER", 1000000, 3600060, 0, 0},
                                 {"F_CAP01", 2450000, 2490999, 0, 0},     {"F_GUNKAN", 2330000, 2350999, 0, 0},
                                 {"F_GUNKAN01", 1000000, 2300999, 0, 0}};

bool Valid(int32_t g) { return g == 0 || g == 1; }
bool Flag(int f) { return GetSystemFlag(f); }
// Eight flags to a byte, lowest bit first: flag 1799 is bit 7 of byte 224.
bool ScenarioBit(int32_t flag) { return (ScenarioFlagBits()[flag / 8] >> (flag % 8)) & 1; }
bool Alive(uint64_t chara) { return chara != 0 && IsCharaValid(&chara); }

bool ProgressOk(const FieldGadget& g) {
  if (Flag(kFlagMiniGame)) return false;
  const uint32_t counter = ScenarioCounter();
  const auto route = GetFieldDataView().GetRoute(int32_t(g.route));
  if (base::LoadU32LE(ScenarioGlobalArea() + 368) != 0 || counter == 0 || !GetFieldDataView().IsBound() || !route)
    return false;
  // Compares the three digits above the last three with the route's chapter: 2260999 gives 2260,
  // then 260.
  return (counter / 1000) % 1000 >= route->chapter;
}

// Only the character goes; the position stays in the table for the next one.
void ReleaseGadgetChara(FieldGadget& g) {
  if (g.chara != 0) ReleaseChara(&g.chara, false);
  g.chara = 0;
}

void TaskWorkFieldGadget(TaskHandle) { FieldGadgetStep(); }

void TaskWorkDestroyGadget(TaskHandle self) {
  // The user data is the effect handle itself, not a pointer to one, so there is no memory to
  // free.
  uint64_t effect = uint64_t(reinterpret_cast<uintptr_t>(TaskGetUserData(&self)));
  EffectObjectRelease(&effect, false);
  TaskKill(&self);
}

bool RouteReady(const FieldGadget& g, FieldRoute* out) {
  const auto route = GetFieldDataView().GetRoute(int32_t(g.route));
  // Refusing an empty route lets callers take a remainder by the point count. On false, out is not
  // written.
  if (!route || route->pointCount == 0) return false;
  *out = *route;
  return true;
}

Vec3 Point(uint32_t i) {
  const auto p = GetFieldDataView().GetRoutePoint(int32_t(i));
  // A point the field data does not have becomes the origin.
  return p ? Vec3{p->x, p->y, p->z} : Vec3{0, 0, 0};
}

// Logs a walking gadget's arrival at a point of its route (within 20).
void LogRoutePoint(int32_t i) {
  const FieldGadget& g = gGadgets[i];
  FieldRoute route;
  if (!IsCharaScriptMoving(g.chara) || !RouteReady(g, &route)) return;
  for (uint32_t k = 0; k < route.pointCount; ++k) {
    const Vec3 p = Point(route.firstPoint + k);
    const float dx = p.x - g.position.x, dz = p.z - g.position.z;
    // Squared distance, so 400 means 20 units, with height ignored. The point logged last is not
    // logged again while the gadget stays near it.
    if (dx * dx + dz * dz > 400.0f || int32_t(k) == gLoggedPoint[i]) continue;
    gLoggedPoint[i] = int32_t(k);
    DebugPrintf("world map: gadget %s at route point %u (%.0f, %.0f, %.0f)\n", g.name, k, double(p.x), double(p.y),
                double(p.z));
  }
}

}  // namespace

void FieldGadgetsInit() { RegisterSaveBlock("FieldGadget", FieldGadgetSaveCallback, 512, 123, 0); }

void FieldGadgetsStart() {
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, TaskWorkFieldGadget, 127, nullptr, "TaskWorkFieldGadget");
}

// Positions are kept, so after a new start the step puts the characters back where they were.
void FieldGadgetsStop() {
  TaskKill(&gTask);
  gTask = 0;
  for (FieldGadget& g : gGadgets) ReleaseGadgetChara(g);
}
bool IsFieldGadgetTaskAlive() { return TaskIsAlive(&gTask); }

FieldGadget* GetFieldGadget(int32_t gadget) { return Valid(gadget) ? &gGadgets[gadget] : nullptr; }

// The result needs both conditions, but the step reads them apart through the pointers: allowed
// decides whether a gadget is handled, progress whether it may walk. An invalid index leaves both
// outputs unwritten.
bool IsFieldGadgetShown(int32_t gadget, bool* progressOk, bool* allowed) {
  if (!Valid(gadget)) return false;
  const FieldGadget& g = gGadgets[gadget];
  const uint32_t counter = ScenarioCounter();
  bool ok = true;
  if (counter != 0)
    for (const auto& range : g.hidden)
      if (counter >= range[0] && counter <= range[1]) ok = false;
  // The ranges above include both ends: gadget 0 is hidden at 2260999 and allowed at 2261000.
  // Unused {0, 0} rows match nothing, because a counter of 0 skips the loop.
  const bool progress = ProgressOk(g);
  if (allowed) *allowed = ok;
  if (progressOk) *progressOk = progress;
  return ok && progress;
}

bool IsNearFieldGadget(const Vec3& point, int32_t gadget) {
  // Index 2 asks about either gadget.
  if (gadget == 2) return IsNearFieldGadget(point, 0) || IsNearFieldGadget(point, 1);
  if (!Valid(gadget)) return false;
  const FieldGadget& g = gGadgets[gadget];
  Vec3 at{0, 0, 0};
  if (!Alive(g.chara) || !GetCharaPosition(&g.chara, &at, -1)) return false;
  const float dx = at.x - point.x, dz = at.z - point.z;
  // Horizontal distance only, with a reach of twice the radius. A gadget without a live character
  // is near nothing.
  return std::sqrt(dx * dx + dz * dz) <= 2.0f * g.nearRadius;
}

void GetFieldGadgetPosition(Vec3* out, int32_t gadget) {
  // This is the last known position, even when no character exists. An invalid index leaves out
  // unchanged.
  if (Valid(gadget)) *out = gGadgets[gadget].position;
}
void GetFieldGadgetChara(uint64_t* out, int32_t gadget) {
  if (Valid(gadget)) *out = gGadgets[gadget].chara;
}

int32_t NearestRoutePoint(const Vec3& at, uint32_t first, uint32_t count) {
  int32_t best = -1;
  float bestDistance = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const Vec3 p = Point(first + i);
    const float dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A point closer than 10 counts as the one already reached and is passed over, so -1 means
    // that there were no points or all were that close.
    if (d < 10.0f) continue;
    // Ties go to the later point: distances 4, 50 and 50 give index 2.
    if (best < 0 || d <= bestDistance) {
      best = int32_t(i);
      bestDistance = d;
    }
  }
  return best;
}

void StartFieldGadgetRoute(int32_t gadget) {
  if (!Valid(gadget)) return;
  FieldGadget& g = gGadgets[gadget];
  FieldRoute route;
  if (!Alive(g.chara) || !RouteReady(g, &route)) return;
  // The path built below has count + 1 points, so a long route is cut to one less than the
  // maximum.
  const uint32_t count = route.pointCount < uint32_t(kCharaMovePathMax) ? route.pointCount : kCharaMovePathMax - 1;
  int32_t c = NearestRoutePoint(g.position, route.firstPoint, count);
  if (c < 0) c = 0;
  // Heads for the point after the nearest one, wrapping from the last point to the first.
  const uint32_t n = (uint32_t(c) + 1) % count;
  const Vec3 target = Point(route.firstPoint + n);
  // Setting the yaw and its target together faces the gadget along the first leg at once, without
  // a turn.
  if (CharaObject* o = GetCharaObject(&g.chara))
    o->yaw = o->yawTarget = std::atan2(target.x - g.position.x, target.z - g.position.z);
  std::vector<Vec3> path;
  // The two loops make a closed circuit: with 5 points and n = 3 the path is 3, 4, 0, 1, 2, 3.
  for (uint32_t k = n; k < count; ++k) path.push_back(Point(route.firstPoint + k));
  for (uint32_t k = 0; k <= n; ++k) path.push_back(Point(route.firstPoint + k));
  StartCharaMove(g.chara, path.data(), int32_t(path.size()), route.speed, true, nullptr, 0);
  DebugPrintf("world map: gadget %s walks route %u from (%.0f, %.0f, %.0f) towards point %u\n", g.name, g.route,
              double(g.position.x), double(g.position.y), double(g.position.z), n);
}

void ResetFieldGadgets() {
  for (FieldGadget& g : gGadgets) {
    FieldRoute route;
    if (!RouteReady(g, &route)) continue;
    // The first point is the fallback for a gadget whose progress condition fails; otherwise a
    // random route point replaces it.
    g.position = Point(route.firstPoint);
    if (ProgressOk(g)) {
      g.position = Point(route.firstPoint + uint32_t(engine::rand()) % route.pointCount);
      // This does nothing while the gadget has no live character; the step starts the walk once
      // there is one.
      StartFieldGadgetRoute(int32_t(&g - gGadgets));
    }
  }
}

void FieldGadgetStep() {
  if (Flag(kFlagBattle) || Flag(kFlagNoAutoResume) || Flag(kFlagSaveInfoBusy)) return;
  const auto& hooks = GetCharaEffectHooks();
  for (int32_t i = 0; i < 2; ++i) {
    FieldGadget& g = gGadgets[i];
    bool progress = false, allowed = false;
    IsFieldGadgetShown(i, &progress, &allowed);
    // Only the hidden ranges skip a gadget. Failed progress still lets it be created, but keeps it
    // standing.
    if (!allowed) continue;
    GadgetEntry entry;
    if (!Alive(g.chara)) {
      g.chara = 0;
      // Creation waits until the pack has loaded and the gadget's entry can be found. With the
      // handle at 0, the next frame tries again.
      if (IsFieldCharaPackLoading(0) || hooks.findGadgetEntry == nullptr || !hooks.findGadgetEntry(&entry, g.name))
        continue;
      if (!CreateChara(&g.chara, g.personId)) continue;
      SetCharaModel(&g.chara, "OBJ_NUL", false);
      SetCharaCollisionRadius(&g.chara, g.collisionRadius);
      SetCharaDrawDistance(&g.chara, 30000.0f);
      SetCharaModelValue(&g.chara, 1500.0f);
      for (int bit : {6, 7, 2, 17}) SetCharaFlag(&g.chara, bit, true);
      if (CharaObject* o = GetCharaObject(&g.chara)) {
        // Must come before the position is read back further down, or the new character's own
        // position would replace the remembered one.
        o->position = g.position;
        if (i == 1) o->yawSpeed = 0.0f;
      }
      DebugPrintf("world map: gadget %s placed at (%.0f, %.0f, %.0f)\n", g.name, double(g.position.x),
                  double(g.position.y), double(g.position.z));
    }
    CharaPartIterator parts;
    CharaPartIterator::Init(&parts, &g.chara);
    // Parts are attached only when the character has none. The entry is looked up again because
    // the creation branch is skipped for a character that already lives.
    if (CharaPartIterator::IsEnd(&parts) && hooks.findGadgetEntry && hooks.findGadgetEntry(&entry, g.name)) {
      uint64_t effect = 0;
      SetCharaKK(&g.chara, &effect, 4096, &entry, false, false);
      for (CharaPartIterator::Init(&parts, &g.chara); !CharaPartIterator::IsEnd(&parts);
           CharaPartIterator::Next(&parts)) {
        uint64_t part = 0;
        CharaPartIterator::Get(&parts, &part);
        EffectObjectSetFlags(part, 0x1000000, true);
        if (EffectObjectRecord* r = EffectObjectGet(part)) {
          r->arg.fadeStart = g.display[0];
          r->arg.fadeEnd = g.display[1];
        }
      }
    }
    // The table follows the character from here on, so the log, the distance test, a new route and
    // the save block use this frame's position.
    GetCharaPosition(&g.chara, &g.position, -1);
    LogRoutePoint(i);
    Vec3 followed{0, 0, 0};
    // Without a followed character the distance stays huge, so nearness cannot stop the gadget.
    float distance = 1e30f;
    if (GetCharaPosition(&FocusCharaHandle, &followed, -1)) {
      const float dx = followed.x - g.position.x, dz = followed.z - g.position.z;
      distance = std::sqrt(dx * dx + dz * dz);
    }
    // Outside a mini game a gadget also stops under the control lock or when the followed
    // character is near. A radius of 300 stops it below 900, and at exactly 900 it walks.
    const bool stop =
        Flag(kFlagMiniGame) ? !progress : (!progress || Flag(kFlagControlLock) || distance < 3.0f * g.nearRadius);
    // A move in progress is passed the stop value each frame, true or false; a gadget with no move
    // gets a fresh route once nothing stops it.
    if (IsCharaScriptMoving(g.chara))
      PauseCharaMove(g.chara, stop);
    else if (!stop)
      StartFieldGadgetRoute(i);
  }
}

// Names without a row, and a null name, may stand. At counter 1090030 the F_CHE00 row no longer
// holds, so that name gets false, while F_CHE01 gets true.
bool FieldGadgetMayStand(const char* name, uint32_t counter) {
  if (name == nullptr) return true;
  for (const EraseRow& r : kErase) {
    const bool holds = counter >= r.from && counter < r.to && (r.flag == 0 || int32_t(ScenarioBit(r.flag)) == r.value);
    if (holds) continue;
    if (std::strcmp(name, r.name) == 0) return false;
  }
  return true;
}

void EraseStaleFieldGadgets() {
  const uint32_t counter = ScenarioCounter();
  // With a counter of 0 hardly any row would hold, so nothing is erased.
  if (counter == 0) return;
  EffectIterator it;
  for (EffectIteratorBegin(&it, 0); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it)) {
    const uint64_t effect = EffectIteratorHandle(&it);
    const char* name = EffectObjectGetName(effect);
    if (name == nullptr || std::strncmp(name, "F_", 2) != 0 || FieldGadgetMayStand(name, counter)) continue;
    DebugPrintf("erase %s\n", name);
    EffectObjectSetFlags(effect, 0x4120, true);
    TaskHandle task = 0;
    // The release is left to a delayed task, so this loop does not destroy effects while it is
    // still iterating over them. The handle travels by value in the user data.
    if (TaskCreate(&task, 1, TaskWorkDestroyGadget, 129, reinterpret_cast<void*>(uintptr_t(effect)),
                   "TaskWorkDestroyGadget"))
      TaskDelayFrames(&task, 4, 1);
  }
}

// Operation 0 resets, 1 loads and 2 stores. The data is 24 bytes, x, y and z for each gadget as
// little-endian floats, so the second gadget's z is at byte 20. Every case returns true.
bool FieldGadgetSaveCallback(int32_t op, const SaveBlockEntry*, void* data, uint32_t size, uint64_t) {
  auto* b = static_cast<uint8_t*>(data);
  switch (op) {
    case 0: ResetFieldGadgets(); break;
    case 1:
      if (b != nullptr && size >= 24) {
        for (int32_t i = 0; i < 2; ++i) {
          float* f[3] = {&gGadgets[i].position.x, &gGadgets[i].position.y, &gGadgets[i].position.z};
          for (int k = 0; k < 3; ++k) {
            *f[k] = base::LoadF32LE(b + 12 * size_t(i) + 4 * size_t(k));
            // A NaN or infinite coordinate would carry into the distances and the heading, so it
            // becomes 0.
            if (!std::isfinite(*f[k])) *f[k] = 0.0f;
          }
        }
      }
      // Runs even when the data was too short. Old characters must go, or the step would copy
      // their positions over the loaded ones; FieldGadgetsStart has to run again afterwards.
      TaskKill(&gTask);
      gTask = 0;
      for (FieldGadget& g : gGadgets) ReleaseGadgetChara(g);
      break;
    case 2:
      if (b != nullptr && size >= 24)
        for (int32_t i = 0; i < 2; ++i) {
          base::StoreF32LE(b + 12 * size_t(i), gGadgets[i].position.x);
          base::StoreF32LE(b + 12 * size_t(i) + 4, gGadgets[i].position.y);
          base::StoreF32LE(b + 12 * size_t(i) + 8, gGadgets[i].position.z);
        }
      break;
    default: break;
  }
  return true;
}

}  // namespace field::world
