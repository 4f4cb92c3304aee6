// The chain of feature-block resets. Until a feature brings its record, its
// reset clears its block.
#include "gfx/render/frame/feature_blocks.h"

#include <cstring>

namespace {

template <auto Member>
void Clear(FeatureBlocks* b) {
  std::memset(&(b->*Member), 0, sizeof(b->*Member));
}
template <auto Member, int I>
void ClearAt(FeatureBlocks* b) {
  std::memset((b->*Member)[I], 0, FeatureBlocks::kBlockBytes);
}
void Nothing(FeatureBlocks*) {}

const FeatureBlockReset kResets[] = {
    {"ModelShadingRecord", Clear<&FeatureBlocks::modelShading>},
    {"PostFilterEntry 0", ClearAt<&FeatureBlocks::postEffectA, 0>},
    {"PostFilterEntry 1", ClearAt<&FeatureBlocks::postEffectA, 1>},
    {"PostFilterEntry 2", ClearAt<&FeatureBlocks::postEffectA, 2>},
    {"PostFilterEntry 3", ClearAt<&FeatureBlocks::postEffectA, 3>},
    {"PostFilterEntry 4", ClearAt<&FeatureBlocks::postEffectA, 4>},
    {"GlowEntry 0", ClearAt<&FeatureBlocks::postEffectB, 0>},
    {"GlowEntry 1", ClearAt<&FeatureBlocks::postEffectB, 1>},
    {"GlowEntry 2", ClearAt<&FeatureBlocks::postEffectB, 2>},
    {"ReflectionRecord", Clear<&FeatureBlocks::postEffectD>},
    {"WaterRecord 0", ClearAt<&FeatureBlocks::waterSurfaceA, 0>},
    {"WaterRecord 1", ClearAt<&FeatureBlocks::waterSurfaceA, 1>},
    {"WaterRecord 2", ClearAt<&FeatureBlocks::waterSurfaceA, 2>},
    {"WaterSideRecord 0", ClearAt<&FeatureBlocks::waterSurfaceB, 0>},
    {"WaterSideRecord 1", ClearAt<&FeatureBlocks::waterSurfaceB, 1>},
    {"WaterSideRecord 2", ClearAt<&FeatureBlocks::waterSurfaceB, 2>},
    {"WaterSideRecord 3", ClearAt<&FeatureBlocks::waterSurfaceB, 3>},
    {"WaterSideRecord 4", ClearAt<&FeatureBlocks::waterSurfaceB, 4>},
    {"WaterSideRecord 5", ClearAt<&FeatureBlocks::waterSurfaceB, 5>},
    {"WaterParticleRecord 0", ClearAt<&FeatureBlocks::waterSurfaceC, 0>},
    {"WaterParticleRecord 1", ClearAt<&FeatureBlocks::waterSurfaceC, 1>},
    {"WaterParticleRecord 2", ClearAt<&FeatureBlocks::waterSurfaceC, 2>},
    {"MirrorRecord", Clear<&FeatureBlocks::mirror>},
    {"ProjectionRecord", Clear<&FeatureBlocks::projection>},
    {"none", Nothing},
};

}  // namespace

std::span<const FeatureBlockReset> FeatureBlockResets() { return kResets; }

void RunFeatureBlockResets(FeatureBlocks* blocks) {
  // The blocks no feature record owns yet start cleared too.
  std::memset(blocks, 0, sizeof *blocks);
  SkyState::Init(&blocks->skyParams);
  for (const FeatureBlockReset& r : kResets) r.reset(blocks);
}
