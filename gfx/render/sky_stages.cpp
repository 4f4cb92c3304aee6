// The sky, weather and lens-flare stages of the render passes.
#include "gfx/render/sky_stages.h"

#include "gfx/render/drawn_blocks.h"
#include "gfx/render/features/lens_flare.h"
#include "gfx/render/features/sky.h"
#include "gfx/render/features/weather.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"

namespace {

// Everything but the view number comes from the drawn record or shared objects, so the same entry
// can run once per sky entry.
void SkyStage(RenderSystem* rs, int32_t skyView) {
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  RenderSky(r.featureBlocks.skyParams, r.cameraPosition, KW::CRenderModelManager::Get(), r.time, &GetSkyGeometry(),
            skyView);
}

// The depth argument goes through unchanged: with null the normal layers are drawn, with a texture
// the soft ones.
void WeatherStage(RenderSystem* rs, KW::CTextureBase* depth) {
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  RenderWeather(r.featureBlocks.skyParams, r.cameraPosition, r.cameraForward, r.time, &GetSkyGeometry(), depth);
}

// Unlike the weather stage, this one takes the depth capture from the shared screen targets, so
// its entry needs no depth argument.
void LensFlaresStage(RenderSystem* rs) {
  const SceneRecord& r = rs->GetDrawnSceneRecord();
  RenderLensFlares(r.featureBlocks.skyParams, r.cameraPosition, r.view, r.projection, r.projectionYScale,
                   &GetScreenTargets().screenDepthCapture, r.time);
}

}  // namespace

void InstallSkyStages() {
  gfx::render::InstallStages([](gfx::render::passes::FeatureEntries& e) {
    e.renderSky = SkyStage;
    e.renderWeather = WeatherStage;
    e.renderLensFlares = LensFlaresStage;
  });
}
