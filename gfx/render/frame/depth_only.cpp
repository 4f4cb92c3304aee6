#include "gfx/render/frame/depth_only.h"

#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/mesh/model_switches.h"

namespace {
constexpr uint32_t kAllConstants = 0xFFFFFFFFu;
constexpr uint32_t kWorldViewProjectionOnly = 1;
}  // namespace

uint32_t GetDepthOnlyProgram() { return GetFeatureProgram(0, 0); }

void BeginDepthOnly() {
  SetShaderProgram(GetDepthOnlyProgram());
  GfxSetColorWriteEnable(0);
  gShaderConstantFlags = kWorldViewProjectionOnly;
  SetNoMaterial(true);
}

void EndDepthOnly() {
  gShaderConstantFlags = kAllConstants;
  GfxSetColorWriteEnable(15);
  SetNoMaterial(false);
}

// The model drawing's depth-only switch: its material set-up stops before
// the textures, the draw mode (which would turn colour writes back on) and
// the material constants.
bool IsNoMaterial() { return GetModelRenderSwitches().depthOnly; }

void SetNoMaterial(bool on) { GetModelRenderSwitches().depthOnly = on; }
