// Test support for the feature renderers: the headless device with a shader
// pack whose shaders declare the whole float register file (so every draw's
// constants reach the draw log), the feature programs looked up, the system
// pack's textures where a test asks for them, and helpers that read a
// draw's registers.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

namespace feature_test {

using Reg = std::array<float, 4>;

// A register the draw did not set reads as kUnset in every lane, so it never
// passes for an expected value.
inline constexpr float kUnset = -12345.0f;

// A row-vector perspective projection: x scale 1.5, y scale 2, near 1,
// far 100.
inline Matrix4 TestProjection() {
  Matrix4 p = {};
  p.m[0][0] = 1.5f;
  p.m[1][1] = 2.0f;
  p.m[2][2] = 100.0f / 99.0f;
  p.m[2][3] = 1.0f;
  p.m[3][2] = -100.0f / 99.0f;
  return p;
}

inline Reg Register(const std::vector<uint8_t>& bytes, int r) {
  Reg v{kUnset, kUnset, kUnset, kUnset};
  if (bytes.size() >= size_t(r + 1) * 16) std::memcpy(v.data(), bytes.data() + size_t(r) * 16, 16);
  return v;
}
inline Reg Ps(const platform::d3d11::DrawRecord& d, int r) { return Register(d.psConstants[0].bytes, r); }
inline Reg Vs(const platform::d3d11::DrawRecord& d, int r) { return Register(d.vsConstants[0].bytes, r); }

inline void ExpectReg(const Reg& got, const Reg& want, const char* what, float tolerance = 1e-6f) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(got[i], want[i], tolerance) << what << "."
                                            << "xyzw"[i];
}

// The programs of the shader pack the features' draw tests load.
inline std::vector<int32_t> FeaturePrograms() {
  return {1000,  2000,  3000,  5000,  45000, 46000, 50100, 50110, 57000, 57010, 57020, 57100, 57110, 57120,
          57200, 57210, 57220, 59000, 61000, 64000, 64010, 30300, 30400, 30500, 30600, 30700, 30800, 31000,
          54000, 54100, 55000, 55010, 55020, 55030, 58000, 58010, 58040, 58020, 58030, 58050, 58060, 60000};
}

class FeatureDrawTest : public ::testing::Test {
 protected:
  FeatureDrawTest() : FeatureDrawTest(FeaturePrograms()) {}
  // A fixture whose shader pack holds `programs`; with `loadSysPack` every
  // "_SYS_" texture of the system pack is loaded as well.
  explicit FeatureDrawTest(std::vector<int32_t> programs, bool loadSysPack = false)
      : programs_(std::move(programs)), loadSysPack_(loadSysPack) {}

  void SetUp() override {
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    ASSERT_NE(GfxGetDevice(), nullptr);
    const tools::Bytes pack = tools::WriteDeclaringShaderPack(programs_);
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitFeaturePrograms();
    if (loadSysPack_) {
      tools::SysPackDesc desc;
      desc.textures = tools::AllSysPackTextures();
      const tools::SysPackFiles f = tools::WriteSysPack(desc);
      ASSERT_TRUE(LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()}).ok());
    }
    // Start from the default render states (depth writes on), so the state
    // each draw sets shows in the log.
    GfxApplyRenderStateBlock(&defaults_);
    GfxResetStencilBits();
    GfxResetTransformState();
    ctx_ = GfxGetDevice()->context;
    platform::d3d11::SetDrawRecording(ctx_, true);
    platform::d3d11::ClearDraws(ctx_);
  }
  void TearDown() override {
    platform::d3d11::SetDrawRecording(ctx_, false);
    if (loadSysPack_) ReleaseSysPack();
  }
  const std::vector<platform::d3d11::DrawRecord>& Draws() const { return platform::d3d11::Draws(ctx_); }

  RenderStateCache defaults_ = GfxMakeDefaultRenderStates();
  ID3D11DeviceContext* ctx_ = nullptr;

 private:
  std::vector<int32_t> programs_;
  bool loadSysPack_;
};

}  // namespace feature_test
