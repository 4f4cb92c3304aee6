// Test support for the water reflection views: the renderer reset with its
// command queues and a small model manager, only the water and reflection
// stages installed, and the sky stage replaced by one that notes the sky
// view of each call.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/render/frame/model_manager.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/passes/pass_test_env.h"
#include "gfx/render/reflection_stages.h"
#include "gfx/render/render_system.h"
#include "gfx/render/water_stages.h"

namespace reflection_test {

inline std::vector<int32_t>& SkyViews() {
  static std::vector<int32_t> views;
  return views;
}

// From SetUp, after pass_test::StartDevice in SetUpTestSuite.
inline void StartReflectionStages() {
  namespace passes = gfx::render::passes;
  pass_test::ResetRenderer();
  ASSERT_TRUE(RenderSystem::Get().InitCommandQueues());
  ASSERT_TRUE(KW::CRenderModelManager::Get()->Init(0, 16, 4));
  passes::SetFeatureEntries(passes::EmptyFeatureEntries());
  InstallWaterStages();
  InstallReflectionStages();
  passes::FeatureEntries e = passes::GetFeatureEntries();
  e.renderSky = [](RenderSystem*, int32_t view) { SkyViews().push_back(view); };
  passes::SetFeatureEntries(e);
  SkyViews().clear();
}

// From TearDown.
inline void StopReflectionStages() {
  gfx::render::passes::SetFeatureEntries(gfx::render::passes::EmptyFeatureEntries());
  KW::CRenderModelManager::Get()->Term();
}

}  // namespace reflection_test
