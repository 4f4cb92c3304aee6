// The feature renderers' parameter blocks inside the scene record: the
// draw-environment header, the fog entries, the post effects, the water fog
// and surfaces, shadow, sky and environment parameters and the further
// blocks the draw environment writes. Each feature fills its block with its
// own record; here they are byte areas (the sky environment has its own
// record type), reset at start-up by the chain of feature resets
// (RunFeatureBlockResets) and carried from frame to frame with the rest of
// the scene record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/render/frame/screen_effect_params.h"
#include "gfx/render/frame/sky_state.h"

struct FeatureBlocks {
  static constexpr size_t kBlockBytes = 256;
  // Entries of the indexed blocks: the five slots of fog entry B, one per
  // post-filter entry (A), glow entry (B), water record, water-side record
  // and water-particle record.
  static constexpr int kFogEntryBCount = 5;
  static constexpr int kPostEffectACount = 5;
  static constexpr int kPostEffectBCount = 3;
  static constexpr int kWaterSurfaceACount = 3;
  static constexpr int kWaterSurfaceBCount = 6;
  static constexpr int kWaterSurfaceCCount = 3;
  using Block = uint8_t[kBlockBytes];

  Block drawEnvHeader;
  Block fogEntryA;
  Block fogEntryB[kFogEntryBCount];
  Block fogEntryC;
  Block fogEntryD;
  Block fogEntryE;
  Block fogEntryE2;
  Block fogEntryF;
  Block postEffectA[kPostEffectACount];
  Block postEffectB[kPostEffectBCount];
  Block postEffectD;
  Block waterFog;
  // A water record needs more than one block.
  static constexpr size_t kWaterRecordBytes = 384;
  uint8_t waterSurfaceA[kWaterSurfaceACount][kWaterRecordBytes];
  Block waterSurfaceB[kWaterSurfaceBCount];
  Block waterSurfaceC[kWaterSurfaceCCount];
  Block shadowParams;
  SkyEnvironment skyParams;  // the sky and weather record
  Block envParams;
  Block drawEnvExtra;
  Block drawEnvExtra2;
  Block sceneBlock;
  // The model shading, mirror, projection, outline and refraction records
  // (the projection record with its three kinds needs more than one block).
  static constexpr size_t kProjectionBytes = 512;
  Block modelShading;
  Block mirror;
  uint8_t projection[kProjectionBytes];
  Block outline;
  Block refraction;
  // Focus, gradation, screen effects and the screen filter.
  ScreenEffectBlocks screenEffects;
};

// One feature's reset of its block.
struct FeatureBlockReset {
  const char* name;
  void (*reset)(FeatureBlocks* blocks);
};
// The resets in the order start-up runs them: model shading, the five
// post-filter entries, the three glow entries, reflection, the three water
// records, the six water-side records, the three water-particle records,
// mirror, projection, outline, refraction, then one that does nothing.
std::span<const FeatureBlockReset> FeatureBlockResets();
void RunFeatureBlockResets(FeatureBlocks* blocks);
