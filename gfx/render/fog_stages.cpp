// The fog stages of the render passes.
#include "gfx/render/fog_stages.h"

#include "gfx/render/drawn_blocks.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/post/fog.h"

namespace {

using gfx::render::DrawnBlocks;

// Both switches look the block up again at every call, so a change to the enabled value in the
// drawn record shows at the next call without installing again.
bool AlphaFogEnabled() { return gfx::render::frame::GetAlphaFog(DrawnBlocks()).enabled != 0; }
bool PostFogEnabled() { return gfx::render::frame::GetPostFog(DrawnBlocks()).enabled != 0; }

// The stages pass the record on whatever its enabled value is; leaving out a fog that is off is
// the Render function's part.
void SoftFogStage(KW::CTextureBase* color0, KW::CTextureBase* color1, KW::CTextureBase* depth) {
  RenderSoftFog(gfx::render::frame::GetSoftFog(DrawnBlocks()), color0, color1, depth);
}
void HsvFogAStage(KW::CTextureBase* color, KW::CTextureBase* depth) {
  RenderHsvFogA(gfx::render::frame::GetHsvFogA(DrawnBlocks()), color, depth);
}
void HsvFogBStage(KW::CTextureBase* color, KW::CTextureBase* depth) {
  RenderHsvFogB(gfx::render::frame::GetHsvFogB(DrawnBlocks()), color, depth);
}
void PostFogStage(KW::CTextureBase* depth) { RenderPostFog(gfx::render::frame::GetPostFog(DrawnBlocks()), depth); }
void AlphaFogStage(KW::CTextureBase* skyCapture, KW::CTextureBase* depth) {
  RenderAlphaFog(gfx::render::frame::GetAlphaFog(DrawnBlocks()), skyCapture, depth);
}

}  // namespace

void InstallFogStages() {
  // Only these seven entries are assigned and the rest keep what they held, so defaults filled in
  // after this call would overwrite the fog stages.
  gfx::render::InstallStages([](gfx::render::passes::FeatureEntries& e) {
    e.alphaFogEnabled = AlphaFogEnabled;
    e.postFogEnabled = PostFogEnabled;
    e.renderSoftFog = SoftFogStage;
    e.renderHsvFogA = HsvFogAStage;
    e.renderHsvFogB = HsvFogBStage;
    e.renderPostFog = PostFogStage;
    e.renderAlphaFog = AlphaFogStage;
  });
}
