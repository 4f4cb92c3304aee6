#include "gfx/render/frame/depth_only.h"

#include <atomic>

#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/feature_programs.h"

namespace {
std::atomic<bool> gNoMaterial{false};
constexpr uint32_t kAllConstants = 0xFFFFFFFFu;
constexpr uint32_t kWorldViewProjectionOnly = 1;
}  // namespace

uint32_t GetDepthOnlyProgram() { return GetFeatureProgram(0, 0); }

void BeginDepthOnly() {
  SetShaderProgram(GetDepthOnlyProgram());
  GfxSetColorWriteEnable(0);
  gShaderConstantFlags = kWorldViewProjectionOnly;
  gNoMaterial.store(true);
}

void EndDepthOnly() {
  gShaderConstantFlags = kAllConstants;
  GfxSetColorWriteEnable(15);
  gNoMaterial.store(false);
}

bool IsNoMaterial() { return gNoMaterial.load(); }

void SetNoMaterial(bool on) { gNoMaterial.store(on); }
