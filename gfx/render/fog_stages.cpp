// The fog stages of the render passes.
#include "gfx/render/fog_stages.h"

#include "gfx/render/frame/fog_records.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/post/fog.h"
#include "gfx/render/render_system.h"

namespace {

const FeatureBlocks& Drawn() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }

bool AlphaFogEnabled() { return gfx::render::frame::GetAlphaFog(Drawn()).enabled != 0; }
bool PostFogEnabled() { return gfx::render::frame::GetPostFog(Drawn()).enabled != 0; }

void SoftFogStage(KW::CTextureBase* color0, KW::CTextureBase* color1, KW::CTextureBase* depth) {
  RenderSoftFog(gfx::render::frame::GetSoftFog(Drawn()), color0, color1, depth);
}
void HsvFogAStage(KW::CTextureBase* color, KW::CTextureBase* depth) {
  RenderHsvFogA(gfx::render::frame::GetHsvFogA(Drawn()), color, depth);
}
void HsvFogBStage(KW::CTextureBase* color, KW::CTextureBase* depth) {
  RenderHsvFogB(gfx::render::frame::GetHsvFogB(Drawn()), color, depth);
}
void PostFogStage(KW::CTextureBase* depth) { RenderPostFog(gfx::render::frame::GetPostFog(Drawn()), depth); }
void AlphaFogStage(KW::CTextureBase* skyCapture, KW::CTextureBase* depth) {
  RenderAlphaFog(gfx::render::frame::GetAlphaFog(Drawn()), skyCapture, depth);
}

}  // namespace

void InstallFogStages() {
  gfx::render::passes::FeatureEntries entries = gfx::render::passes::GetFeatureEntries();
  entries.alphaFogEnabled = AlphaFogEnabled;
  entries.postFogEnabled = PostFogEnabled;
  entries.renderSoftFog = SoftFogStage;
  entries.renderHsvFogA = HsvFogAStage;
  entries.renderHsvFogB = HsvFogBStage;
  entries.renderPostFog = PostFogStage;
  entries.renderAlphaFog = AlphaFogStage;
  gfx::render::passes::SetFeatureEntries(entries);
}
