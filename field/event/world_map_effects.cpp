// The world-map mini-game's targets.
#include "field/event/world_map_effects.h"

#include "engine/sysflag.h"
#include "field/object/effect_objects.h"

namespace {
constexpr int32_t kFirstGroup = 7000, kLastGroup = 7015;
constexpr uint32_t kHidden = 0x20;
}  // namespace

bool WorldMapEffectQuery(std::vector<WorldMapEffect>* out) {
  // A null list is accepted: the loop then stores nothing and the result only tells whether the
  // mini-game state holds.
  if (out) out->clear();
  if (!GetSystemFlag(kFlagMiniGame) || !GetSystemFlag(kFlagWorldMap) || gMiniGameMode != 2) return false;
  EffectIterator it;
  for (EffectIteratorBegin(&it, 0); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it)) {
    const uint64_t h = EffectIteratorHandle(&it);
    const int32_t group = EffectObjectGetGroup(h);
    // Both ends of the range belong to it: 7000 and 7015 pass, 7016 is skipped.
    if (group < kFirstGroup || group > kLastGroup || EffectObjectTestFlags(h, kHidden)) continue;
    const EffectObjectRecord* r = EffectObjectGet(h);
    if (r == nullptr || out == nullptr) continue;
    // Row 3 of the matrix is its translation, which gives the place.
    out->push_back({Vec3{r->arg.matrix.m[3][0], r->arg.matrix.m[3][1], r->arg.matrix.m[3][2]}, r->scriptFlag != 0});
  }
  return true;
}
