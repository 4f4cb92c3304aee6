// The chain of feature-block resets. A block whose feature has a record
// gets the record's defaults; until a feature brings its record, its reset
// clears its block.
#include "gfx/render/frame/feature_blocks.h"

#include <cstring>

#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/water_records.h"

namespace {

template <auto Member>
void Clear(FeatureBlocks* b) {
  std::memset(&(b->*Member), 0, sizeof(b->*Member));
}
// The block cleared, then the record's defaults written at its start.
template <class T, auto Member>
void ResetRecord(FeatureBlocks* b) {
  static_assert(sizeof(T) <= sizeof(b->*Member));
  std::memset(&(b->*Member), 0, sizeof(b->*Member));
  T record;
  record.Reset();
  WriteFeatureRecord(b->*Member, record);
}
template <class T, auto Member, int I>
void ResetRecordAt(FeatureBlocks* b) {
  static_assert(sizeof(T) <= sizeof((b->*Member)[I]));
  std::memset((b->*Member)[I], 0, sizeof((b->*Member)[I]));
  T record;
  record.Reset();
  WriteFeatureRecord((b->*Member)[I], record);
}
void Nothing(FeatureBlocks*) {}

const FeatureBlockReset kResets[] = {
    {"ModelShadingRecord", ResetRecord<ModelShadingRecord, &FeatureBlocks::modelShading>},
    {"PostFilterEntry 0", ResetRecordAt<PostFilterEntry, &FeatureBlocks::postEffectA, 0>},
    {"PostFilterEntry 1", ResetRecordAt<PostFilterEntry, &FeatureBlocks::postEffectA, 1>},
    {"PostFilterEntry 2", ResetRecordAt<PostFilterEntry, &FeatureBlocks::postEffectA, 2>},
    {"PostFilterEntry 3", ResetRecordAt<PostFilterEntry, &FeatureBlocks::postEffectA, 3>},
    {"PostFilterEntry 4", ResetRecordAt<PostFilterEntry, &FeatureBlocks::postEffectA, 4>},
    {"GlowEntry 0", ResetRecordAt<GlowEntry, &FeatureBlocks::postEffectB, 0>},
    {"GlowEntry 1", ResetRecordAt<GlowEntry, &FeatureBlocks::postEffectB, 1>},
    {"GlowEntry 2", ResetRecordAt<GlowEntry, &FeatureBlocks::postEffectB, 2>},
    {"ReflectionRecord", Clear<&FeatureBlocks::postEffectD>},
    {"WaterRecord 0", ResetRecordAt<WaterRecord, &FeatureBlocks::waterSurfaceA, 0>},
    {"WaterRecord 1", ResetRecordAt<WaterRecord, &FeatureBlocks::waterSurfaceA, 1>},
    {"WaterRecord 2", ResetRecordAt<WaterRecord, &FeatureBlocks::waterSurfaceA, 2>},
    {"WaterSideRecord 0", ResetRecordAt<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 0>},
    {"WaterSideRecord 1", ResetRecordAt<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 1>},
    {"WaterSideRecord 2", ResetRecordAt<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 2>},
    {"WaterSideRecord 3", ResetRecordAt<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 3>},
    {"WaterSideRecord 4", ResetRecordAt<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 4>},
    {"WaterSideRecord 5", ResetRecordAt<WaterSideRecord, &FeatureBlocks::waterSurfaceB, 5>},
    {"WaterParticleRecord 0", ResetRecordAt<WaterParticleRecord, &FeatureBlocks::waterSurfaceC, 0>},
    {"WaterParticleRecord 1", ResetRecordAt<WaterParticleRecord, &FeatureBlocks::waterSurfaceC, 1>},
    {"WaterParticleRecord 2", ResetRecordAt<WaterParticleRecord, &FeatureBlocks::waterSurfaceC, 2>},
    {"MirrorRecord", ResetRecord<MirrorRecord, &FeatureBlocks::mirror>},
    {"ProjectionRecord", ResetRecord<ProjectionRecord, &FeatureBlocks::projection>},
    {"OutlineParams", ResetRecord<OutlineParams, &FeatureBlocks::outline>},
    {"RefractionParams", ResetRecord<RefractionParams, &FeatureBlocks::refraction>},
    {"none", Nothing},
};

}  // namespace

std::span<const FeatureBlockReset> FeatureBlockResets() { return kResets; }

void RunFeatureBlockResets(FeatureBlocks* blocks) {
  // The blocks no feature record owns yet start cleared too.
  std::memset(blocks, 0, sizeof *blocks);
  SkyState::Init(&blocks->skyParams);
  gfx::render::frame::ResetFogBlocks(blocks);
  blocks->screenEffects.Reset();
  for (const FeatureBlockReset& r : kResets) r.reset(blocks);
}
