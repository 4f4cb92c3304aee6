#include "fuzz/fuzz_seeds.h"
#include "tools/shader_pack_writer.h"

namespace {

fuzzseeds::Register r("shader_pack_fuzz", [](const fuzzseeds::Emit& emit) {
  tools::ShaderPackDesc d;
  d.programs = {{100, 0, 0}, {200, 1, 1}, {300, 1, 0}};
  d.vertexSelectors = {0x8001, 0x0000};
  d.pixelSelectors = {0x8002, 0x0000};
  d.vertexRules = {{-1, 0, -1}, {-1, 1, -1}};
  d.pixelRules = {{2, 3, -1, -1, -1, -1, -1, -1, -1, -1, 0}, {-1, 9, 9, 9, 9, 9, 9, 9, 1, -1, -1}};
  d.vertexVariantsA = {1, 2};
  d.vertexVariantsB = {2, 1};
  d.pixelVariants = {1, 0x8002};
  for (int i = 0; i < 3; ++i) {
    d.vertexShaders.push_back(tools::Bytes(24, uint8_t(0x10 + i)));
    d.pixelShaders.push_back(tools::Bytes(20, uint8_t(0x20 + i)));
  }
  d.geometry.push_back({1, tools::Bytes(16, 0x30)});
  emit("variants", tools::WriteShaderPack(d));
  tools::ShaderPackDesc empty;
  emit("empty", tools::WriteShaderPack(empty));
});

}  // namespace
