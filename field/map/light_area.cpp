// The light area under a position.
#include "field/map/light_area.h"

#include "base/bytes.h"
#include "field/map/light_data.h"
#include "field/map/map_pool.h"
#include "field/map/weather.h"
#include "gfx/model/collision/shape.h"

// Probes the light-area mesh under the position and looks up the light entry keyed by the hit
// triangle's group A. The output is reset only after the checks pass, so a false return leaves it
// untouched. A miss keeps key 0.
bool FindMapLightArea(uint64_t map, const Vec3& position, CharaLightArea* out) {
  LightDataView* light = MapGetLightView(map);
  ShapeWorld* areas = MapGetLightAreaWorld(map);
  if (light == nullptr || !light->IsBound() || areas == nullptr || out == nullptr) return false;
  *out = CharaLightArea{};
  CollisionHit hit{};
  float height = 0.0f;
  int32_t key = 0;
  // Every triangle counts: the group words are the areas' keys, not
  // exclusions.
  if (QueryGroundHit(&height, areas, &position, &hit, 0, 0)) {
    out->hit[0] = hit.groupA;
    out->hit[1] = hit.groupB;
    out->hit[2] = hit.attribute;
    key = int32_t(uint32_t(hit.groupA));
  }
  const uint8_t* entry = light->FindByKey(key);
  // The second lookup is skipped for key 0, which has just failed. The hit words still name the
  // area that was hit.
  if (entry == nullptr && key != 0) entry = light->FindByKey(0);
  if (entry == nullptr) return true;
  out->found = true;
  out->r = base::LoadF32LE(entry + 4);
  out->g = base::LoadF32LE(entry + 8);
  out->b = base::LoadF32LE(entry + 12);
  out->shader = base::LoadF32LE(entry + 16);
  return true;
}
