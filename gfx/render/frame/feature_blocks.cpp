// The chain of feature-block resets. A block whose feature has a record
// gets the record's defaults; until a feature brings its record, its reset
// clears its block.
#include "gfx/render/frame/feature_blocks.h"

#include <cstring>

#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/water_records.h"

namespace {

// The block (entry I of an indexed block, or the whole block when I < 0)
// cleared, then the record's defaults written at its start.
template <class T, auto Member, int I = -1>
void ResetRecord(FeatureBlocks* b) {
  // Returns a reference to the array so that sizeof block below is the full block size (256, 384
  // or 512 bytes). A decayed pointer would make it the size of a pointer, and the clear would stop
  // after a few bytes.
  auto& block = [b]() -> auto& {
    if constexpr (I < 0) {
      return b->*Member;
    } else {
      return (b->*Member)[I];
    }
  }
  ();
  // WriteFeatureRecord copies sizeof(T) bytes without knowing the block's size, so the fit is
  // checked here.
  static_assert(sizeof(T) <= sizeof block);
  // Clears the tail behind the record too: a PostFilterEntry fills 36 of 256 bytes and the other
  // 220 stay zero.
  std::memset(block, 0, sizeof block);
  T record;
  // Needed before the write: a type without member initialisers, such as ProjectionRecord, holds
  // indeterminate values until its Reset.
  record.Reset();
  WriteFeatureRecord(block, record);
}
// Gives the last row a callable function, since the loop over the table calls each pointer without
// testing it.
void Nothing(FeatureBlocks*) {}

// The index is a template argument, so each row has its own function. When an entry count in
// FeatureBlocks grows, a row must be added here; without one the new entry stays all zero instead
// of getting its defaults.
const FeatureBlockReset kResets[] = {
    {"ModelShadingRecord", ResetRecord<ModelShadingRecord, &FeatureBlocks::modelShading>},
    {"PostFilterEntry 0", ResetRecord<PostFilterEntry, &FeatureBlocks::postEffectA, 0>},
    {"PostFilterEntry 1", ResetRecord<PostFilterEntry, &FeatureBlocks::postEffectA, 1>},
    {"PostFilterEntry 2", ResetRecord<PostFilterEntry, &FeatureBlocks::postEffectA, 2>},
    {"PostFilterEntry 3", ResetRecord<PostFilterEntry, &FeatureBlocks::postEffectA, 3>},
    {"PostFilterEntry 4", ResetRecord<PostFilterEntry, &FeatureBlocks::postEffectA, 4>},
    {"GlowEntry 0", ResetRecord<GlowEntry, &FeatureBlocks::postEffectB, 0>},
    {"GlowEntry 1", ResetRecord<GlowEntry, &FeatureBlocks::postEffectB, 1>},
    {"GlowEntry 2", ResetRecord<GlowEntry, &FeatureBlocks::postEffectB, 2>},
    {"ReflectionRecord", ResetRecord<ReflectionRecord, &FeatureBlocks::waterFog>},
    {"WaterRecord 0", ResetRecord<WaterRecord, &FeatureBlocks::waterSurfaceA, 0>},
    {"WaterRecord 1", ResetRecord<WaterRecord, &FeatureBlocks::waterSurfaceA, 1>},
    {"WaterRecord 2", ResetRecord<WaterRecord, &FeatureBlocks::waterSurfaceA, 2>},
    {"WaterSideRecord 0", ResetRecord<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 0>},
    {"WaterSideRecord 1", ResetRecord<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 1>},
    {"WaterSideRecord 2", ResetRecord<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 2>},
    {"WaterSideRecord 3", ResetRecord<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 3>},
    {"WaterSideRecord 4", ResetRecord<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 4>},
    {"WaterSideRecord 5", ResetRecord<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 5>},
    {"WaterParticleRecord 0", ResetRecord<WaterParticleRecord, &FeatureBlocks::waterSurfaceC, 0>},
    {"WaterParticleRecord 1", ResetRecord<WaterParticleRecord, &FeatureBlocks::waterSurfaceC, 1>},
    {"WaterParticleRecord 2", ResetRecord<WaterParticleRecord, &FeatureBlocks::waterSurfaceC, 2>},
    {"MirrorRecord", ResetRecord<MirrorRecord, &FeatureBlocks::mirror>},
    {"ProjectionRecord", ResetRecord<ProjectionRecord, &FeatureBlocks::projection>},
    {"OutlineParams", ResetRecord<OutlineParams, &FeatureBlocks::outline>},
    {"RefractionParams", ResetRecord<RefractionParams, &FeatureBlocks::refraction>},
    {"none", Nothing},
};

}  // namespace

std::span<const FeatureBlockReset> FeatureBlockResets() { return kResets; }

// The full clear has to come first, as it would wipe any defaults written before it. The sky, fog
// and screen effect blocks have no row in kResets and are set by their own calls; the table then
// fills the rest. Blocks such as shadowParams, which nothing here names, are left to the clear
// alone.
void RunFeatureBlockResets(FeatureBlocks* blocks) {
  // The blocks no feature record owns yet start cleared too.
  std::memset(blocks, 0, sizeof *blocks);
  SkyState::Init(&blocks->skyParams);
  gfx::render::frame::ResetFogBlocks(blocks);
  blocks->screenEffects.Reset();
  for (const FeatureBlockReset& r : kResets) r.reset(blocks);
}
