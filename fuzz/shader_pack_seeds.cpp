/*
 * Builds three seeds for shader_pack_fuzz from a pack description that is filled once, then copied
 * and altered. The first has every table filled but plain filler bytes as shaders, so it exercises
 * the tables and rule matching. The second keeps those tables and swaps in real shader containers,
 * which the target's translation step needs. The last is a default description with nothing added.
 */
#include "fuzz/fuzz_seeds.h"
#include "platform/d3d11/shader_blob.h"
#include "tools/dxbc_writer.h"
#include "tools/shader_pack_writer.h"

namespace {

fuzz::Register r("shader_pack_fuzz", [](const fuzz::Emit& emit) {
  tools::ShaderPackDesc d;
  d.programs = {{100, 0, 0}, {200, 1, 1}, {300, 1, 0}};
  d.vertexSelectors = {0x8001, 0x0000};
  d.pixelSelectors = {0x8002, 0x0000};
  d.vertexRules = {{-1, 0, -1}, {-1, 1, -1}};
  d.pixelRules = {{2, 3, -1, -1, -1, -1, -1, -1, -1, -1, 0}, {-1, 9, 9, 9, 9, 9, 9, 9, 1, -1, -1}};
  d.vertexVariantsA = {1, 2};
  d.vertexVariantsB = {2, 1};
  d.pixelVariants = {1, 0x8002};
  // Each shader gets its own fill value, and the vertex, pixel and geometry shaders have different
  // lengths (24, 20 and 16 bytes), so a mixed-up entry is easy to spot.
  for (int i = 0; i < 3; ++i) {
    d.vertexShaders.push_back(tools::Bytes(24, uint8_t(0x10 + i)));
    d.pixelShaders.push_back(tools::Bytes(20, uint8_t(0x20 + i)));
  }
  d.geometry.push_back({1, tools::Bytes(16, 0x30)});
  emit("variants", tools::WriteShaderPack(d));
  // Real programs: the layer's built containers and an assembled one.
  namespace d11 = platform::d3d11;
  // A copy, so programs, selectors, rules and variants stay as in "variants" while the shader
  // lists are replaced.
  tools::ShaderPackDesc real = d;
  real.vertexShaders = {d11::BuildShaderBlob(d11::ShaderStage::kVertex, {{"POSITION", 0}}),
                        d11::BuildShaderBlob(d11::ShaderStage::kVertex, {})};
  real.pixelShaders = {d11::BuildShaderBlob(d11::ShaderStage::kPixel, {})};
  tools::DxbcProgram textured{{{"TEXCOORD", 0, tools::kSvNone, tools::kCompFloat, 0, 0x3, 0x3}},
                              {{"SV_Target", 0, tools::kSvTarget, tools::kCompFloat, 0, 0xF, 0}},
                              "ps_4_0\ndcl_constantbuffer cb0[1], immediateIndexed\ndcl_sampler s0, mode_default\n"
                              "dcl_resource_texture2d (float,float,float,float) t0\ndcl_input_ps linear v0.xy\n"
                              "dcl_output o0.xyzw\ndcl_temps 1\nsample r0.xyzw, v0.xyxx, t0.xyzw, s0\n"
                              "mul o0.xyzw, r0.xyzw, cb0[0].xyzw\nret\n",
                              {}};
  if (auto blob = tools::AssembleDxbc(textured)) real.pixelShaders.push_back(*blob);
  // If assembly fails, the filler geometry entry copied from the first description stays.
  if (auto blob = tools::AssembleDxbc(tools::PointToQuadGeometryProgram())) real.geometry = {{1, *blob}};
  emit("programs", tools::WriteShaderPack(real));
  tools::ShaderPackDesc empty;
  emit("empty", tools::WriteShaderPack(empty));
});

}  // namespace
