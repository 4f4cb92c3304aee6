// Character lighting: light set, light area and material colours.
#include "gfx/model/chara_lighting.h"

#include <cmath>
#include <vector>

#include "engine/sysflag.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_render_hooks.h"
#include "gfx/model/skeleton.h"

namespace {

// Marks a model set as done for the frame, so that other characters sharing it skip LightSet.
// UpdateCharaLighting sets the bit but never clears it; its caller's side has to.
constexpr uint32_t kLightingApplied = 0x2;

bool Bit(const CharaObject* o, int bit) { return (o->flags >> bit) & 1; }

// Moves by at most one step and never past the target: 1.0 toward 0.5 by 0.05 gives 0.95, while
// 0.52 gives 0.5.
float Toward(float current, float target, float step) {
  if (current < target) return std::fmin(current + step, target);
  return std::fmax(current - step, target);
}

// Runs for the first character of a set to arrive in a frame, so that character's flags and world
// matrix decide the lights for all sharers.
void LightSet(CharaObject* o, MapHandle map) {
  CharaModelSet* set = o->modelSet.get();
  const auto& hooks = GetCharaServiceHooks();
  const auto& render = GetCharaRenderHooks();
  const RenderHandle ls = set->lightSet;
  // The shared pointer's use count tells how many hold the set. One map light cannot suit several
  // characters, so from two holders on the set gets a common direction and the black main light
  // below.
  const int32_t users = int32_t(o->modelSet.use_count());
  if (users >= 2) {
    if (render.setLightSetMode) render.setLightSetMode(ls, 1);
    Vec3 dir{kCharaLightDirection[0], kCharaLightDirection[1], kCharaLightDirection[2]};
    Vec3 override{0, 0, 0};
    if (hooks.lightDirectionOverride && hooks.lightDirectionOverride(&override)) dir = override;
    if (render.setLightSetDirection) render.setLightSetDirection(ls, dir);
  }
  CharaLightRecord record;
  const bool current = hooks.mapLightRecord && hooks.mapLightRecord(map, &record);
  CharaMainLight main;
  CharaSecondLight second;
  if (Bit(o, 17) && current && users == 1 && o->visible) {
    // On the world map without a vehicle the reach is fixed at 100; otherwise the map record's
    // range applies.
    const bool onFoot = GetSystemFlag(kFlagWorldMap) && (!hooks.riddenVehicle || hooks.riddenVehicle() == -1);
    main = CharaMainLight{set->lightMode, set->lightRange, record.value1,  onFoot ? 100.0f : record.range,
                          record.r / 255, record.g / 255,  record.b / 255, 2};
    second = CharaSecondLight{30.0f, 60.0f, record.value1, record.r / 255, record.g / 255, record.b / 255};
  } else {
    main = CharaMainLight{0, 250.0f, 50.0f, 50.0f, 0, 0, 0, 2};
    second = CharaSecondLight{30.0f, 60.0f, 50.0f, 0, 0, 0};
  }
  if (render.setLight) render.setLight(ls, main);
  if (render.setSecondLight) render.setSecondLight(ls, second);
  const bool lightData = hooks.mapHasLightData && hooks.mapHasLightData(map);
  // A map without light data does not block the points. With light data, the map's switch must be
  // on, and a missing switch hook counts as off.
  const bool points = Bit(o, 18) && (!lightData || (hooks.mapPointLightsOn && hooks.mapPointLightsOn(map)));
  std::vector<Vec3> positions, directions;
  if (points && set->skeleton) {
    const Skeleton* sk = set->skeleton.get();
    for (int i = 0; i < sk->BoneCount(); ++i) {
      const uint32_t kind = sk->GetBoneMarkerKind(i) & 3;
      // Marker kinds 1 and 2 make a point. Kind 2 points from the parent bone to this one; kind 1,
      // or a bone without a parent, keeps the +Y direction.
      if (kind == 0 || kind == 3) continue;
      Vec3 local, p;
      sk->GetBonePosition(&local, i);
      Vec3TransformPoint(&p, &local, &o->world);
      Vec3 d{0, 1, 0};
      const int parent = sk->GetBoneParent(i);
      if (kind == 2 && parent >= 0) {
        Vec3 pl, pp;
        sk->GetBonePosition(&pl, parent);
        Vec3TransformPoint(&pp, &pl, &o->world);
        d = Vec3{p.x - pp.x, p.y - pp.y, p.z - pp.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A bone lying exactly on its parent has length 0; the zero vector avoids a division by
        // zero.
        d = len > 0 ? Vec3{d.x / len, d.y / len, d.z / len} : Vec3{0, 0, 0};
      }
      positions.push_back(p);
      directions.push_back(d);
    }
  }
  // Called with a count of 0 and null pointers too, so the renderer also hears when no points
  // remain.
  if (render.setLightSetPoints)
    render.setLightSetPoints(ls, int(positions.size()), positions.empty() ? nullptr : positions.data(),
                             directions.empty() ? nullptr : directions.data());
}

}  // namespace

void UpdateCharaLighting(CharaObject* o) {
  CharaModelSet* set = o->modelSet.get();
  if (!set) return;
  const auto& hooks = GetCharaServiceHooks();
  const auto& render = GetCharaRenderHooks();
  MapHandle map = GetSystemFlag(kFlagWorldMap) && hooks.playerMap ? hooks.playerMap() : o->map;
  // Falls back to the player's map when the chosen one is inactive or nothing can tell whether it
  // is active.
  if (!(hooks.mapIsActive && hooks.mapIsActive(map)) && hooks.playerMap) map = hooks.playerMap();
  if (set->lightSet && !(set->frameFlags & kLightingApplied)) LightSet(o, map);
  if (o->resetRequest || (o->visible && Bit(o, 20))) {
    // Only horizontal speed counts: a character moving straight up or down keeps its last light
    // area.
    const bool moving = std::sqrt(o->velocity.x * o->velocity.x + o->velocity.z * o->velocity.z) >= 0.0001f;
    if (o->resetRequest || moving) {
      CharaLightArea area;
      // Cleared before the query, so a failed look-up or an area without an entry blends back to
      // white instead of keeping the old colour.
      o->hasLightEntry = false;
      if (hooks.mapLightArea && hooks.mapLightArea(map, o->position, &area)) {
        for (int k = 0; k < 3; ++k) o->lightHit[k] = area.hit[k];
        if (area.found) {
          o->hasLightEntry = true;
          o->lightEntryColor[0] = area.r;
          o->lightEntryColor[1] = area.g;
          o->lightEntryColor[2] = area.b;
          o->lightEntryShader = area.shader;
        }
      }
    }
    // Runs on frames without a look-up as well, so a blend already begun continues after the
    // character stops. A reset jumps straight to the target.
    for (int k = 0; k < 3; ++k) {
      const float target = o->hasLightEntry ? o->lightEntryColor[k] / 255.0f : 1.0f;
      o->lightColor[k] = o->resetRequest ? target : Toward(o->lightColor[k], target, o->lightBlendStep);
    }
    if (set->partCount > 0) {
      float rgb[3];
      // The factors multiply per channel, so a 0 in one of them blacks out that channel whatever
      // the others hold.
      for (int k = 0; k < 3; ++k) rgb[k] = o->colorB[k] * o->colorA[k] * o->lightColor[k] * gCharaRenderTint[k];
      for (int i = 0; i < set->partCount && i < 20; ++i) {
        const RenderHandle instance = o->partInstances[i];
        if (!instance) continue;
        const float* pc = set->partColors[i];
        if (render.setMaterialColor) {
          render.setMaterialColor(instance, 0, rgb[0] * pc[0], rgb[1] * pc[1], rgb[2] * pc[2]);
          render.setMaterialColor(instance, 2, rgb[0] * pc[0], rgb[1] * pc[1], rgb[2] * pc[2]);
          render.setMaterialColor(instance, 1, o->colorC[0], o->colorC[1], o->colorC[2]);
        }
        if (render.setShaderParams6) render.setShaderParams6(instance, o->shaderParams);
        if (render.setShaderParam) render.setShaderParam(instance, o->hasLightEntry ? o->lightEntryShader : 0.0f);
      }
    }
  }
  // Set even when there was no light set to update.
  set->frameFlags |= kLightingApplied;
}
