// Arbitrary bytes as the screen-effect blocks of a frame: the bytes
// overwrite the focus, gradation, screen-effect and screen-filter records
// (every type, kind, texture number, row count and flag takes any value),
// then the focus groups, the five gradations, the post-fog negative, the
// screen effects and the screen filter are drawn on the headless device.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bytes.h"
#include "fuzz/feature_fuzz_env.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/post/screen_effects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::StartFeatureDevice({30100, 30300, 30400, 30500, 30600, 30700, 30800, 31000, 54000, 54100,  55000,
                              55010, 55020, 55030, 57000, 57010, 57020, 57100, 57110, 57120, 57200,  57210,
                              57220, 58000, 58010, 58040, 58020, 58030, 58050, 58060, 60000, 101000, 102000});
    fuzz::LoadSysPack(fuzz::WriteFullSysPack());
    InitCustomScreenTextures();
    return true;
  }();
  (void)ready;
  ScreenEffectBlocks blocks;
  const size_t raw = size < sizeof blocks ? size : sizeof blocks;
  std::memcpy(static_cast<void*>(&blocks), data, raw);
  double time = 0.0;
  if (size - raw >= 8) {
    const uint64_t bits = base::LoadU64LE(data + raw);
    std::memcpy(&time, &bits, sizeof time);
  }
  ScreenTargets& t = GetScreenTargets();
  RenderExtraPostFogNegative(blocks.screen);
  RenderFocusGroups(blocks.focus, &t.postHalfTarget, &t.captureSet1Textures[0], &t.screenColorCapture,
                    &t.screenDepthCapture);
  for (const GradationParams& g : blocks.gradation) RenderGradation(g, &t.screenColorCapture);
  RenderScreenEffects(blocks.screen, &t.screenColorCapture, &t.customScreenCapture, time);
  RenderScreenFilter(blocks.filter, &t.screenColorCapture);
  return 0;
}
