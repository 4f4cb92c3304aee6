// Shared set-up of the sky, weather and lens-flare drawing tests: a device,
// a shader pack whose programs declare 160 vertex and 144 pixel constant
// registers (so the draw log's constant bytes hold register n at byte
// 16 n), every "_SYS_" texture of the system pack, and draw recording.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"
#include "tools/dxbc_writer.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

namespace gfx::render::features {

namespace d11 = platform::d3d11;

inline tools::Bytes RegisterShaderPack(const std::vector<int32_t>& ids) {
  tools::DxbcProgram vs;
  vs.inputs = {{"POSITION", 0, tools::kSvNone, tools::kCompFloat, 0, 0x7, 0x7}};
  vs.outputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0}};
  vs.source =
      "vs_4_0\n"
      "dcl_constantbuffer cb0[160], immediateIndexed\n"
      "dcl_input v0.xyz\n"
      "dcl_output_siv o0.xyzw, position\n"
      "mov o0.xyzw, cb0[0].xyzw\n"
      "ret\n";
  tools::DxbcProgram ps;
  ps.inputs = {{"SV_Position", 0, tools::kSvPosition, tools::kCompFloat, 0, 0xF, 0}};
  ps.outputs = {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}};
  ps.source =
      "ps_4_0\n"
      "dcl_constantbuffer cb0[144], immediateIndexed\n"
      "dcl_output o0.xyzw\n"
      "mov o0.xyzw, cb0[0].xyzw\n"
      "ret\n";
  auto v = tools::AssembleDxbc(vs);
  auto p = tools::AssembleDxbc(ps);
  EXPECT_TRUE(v.ok() && p.ok());
  if (!v.ok() || !p.ok()) return {};
  tools::ShaderPackDesc d;
  for (int32_t id : ids) d.programs.push_back({id, 0, 0});
  d.vertexSelectors = {0x8000};
  d.pixelSelectors = {0x8000};
  d.vertexShaders = {*v};
  d.pixelShaders = {*p};
  return tools::WriteShaderPack(d);
}

class SkyDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    ASSERT_NE(GfxGetDevice(), nullptr);
    const tools::Bytes pack =
        RegisterShaderPack({16000, 12000, 12100, 13000, 2000, 14000, 15000, 15010, 15100, 15110, 63000, 30300, 54000});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitFeaturePrograms();
    tools::SysPackDesc desc;
    desc.textures = tools::AllSysPackTextures();
    const tools::SysPackFiles f = tools::WriteSysPack(desc);
    ASSERT_TRUE(LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()}).ok());
    // Start from the default render states (depth writes on), so the state
    // each draw sets shows in the log.
    const RenderStateCache defaults = GfxMakeDefaultRenderStates();
    GfxApplyRenderStateBlock(&defaults);
    ctx_ = GfxGetDevice()->context;
    d11::SetDrawRecording(ctx_, true);
    d11::ClearDraws(ctx_);
  }
  void TearDown() override {
    d11::SetDrawRecording(ctx_, false);
    ReleaseSysPack();
  }
  const std::vector<d11::DrawRecord>& Draws() const { return d11::Draws(ctx_); }
  static std::vector<float> VS(const d11::DrawRecord& d, int reg) { return Reg(d.vsConstants[0].bytes, reg); }
  static std::vector<float> PS(const d11::DrawRecord& d, int reg) { return Reg(d.psConstants[0].bytes, reg); }
  static std::vector<float> Reg(const std::vector<uint8_t>& bytes, int reg) {
    std::vector<float> v(4, -12345.0f);
    if (bytes.size() >= size_t(reg + 1) * 16) std::memcpy(v.data(), bytes.data() + reg * 16, 16);
    return v;
  }
  // The vertex bytes a user-memory draw read, as T records.
  template <typename T>
  static std::vector<T> Vertices(const d11::DrawRecord& d) {
    std::vector<T> out;
    const d11::BoundVertexBuffer& b = d.vertexBuffers[0];
    if (!b.buffer) return out;
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    if (!d11::ReadSubresource(b.buffer, 0, 0, &bytes, &pitch, nullptr)) return out;
    const size_t begin = b.offset + size_t(d.start) * b.stride;
    for (UINT i = 0; i < d.count && begin + (i + 1) * sizeof(T) <= bytes.size(); ++i) {
      T t;
      std::memcpy(&t, bytes.data() + begin + i * b.stride, sizeof(T));
      out.push_back(t);
    }
    return out;
  }
  ID3D11DeviceContext* ctx_ = nullptr;
};

}  // namespace gfx::render::features
