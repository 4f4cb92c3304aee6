// Test support for the passes of "Render 3D": the headless device with a
// plain shader pack of the given programs and the start-up program and
// screen-texture tables, and the renderer reset to a fresh scene record
// with its feature blocks at their start-up values.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/render_system.h"
#include "tools/shader_pack_writer.h"

namespace pass_test {

// From SetUpTestSuite; a pack that does not load fails the suite.
inline void StartDevice(const std::vector<int32_t>& programs) {
  MainHeapInit();
  gfx::device::StartDevice(640, 360, 0);
  const tools::Bytes pack = tools::WritePlainShaderPack(programs);
  ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
  InitFeaturePrograms();
  InitCustomScreenTextures();
}

inline void ResetRenderer() {
  ResetFrameHandOverForTest();
  RenderSystem& rs = RenderSystem::Get();
  rs.ResetForTest();
  rs.InitFeatureBlocks();
}

}  // namespace pass_test
