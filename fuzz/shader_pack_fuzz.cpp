// Arbitrary bytes as a shader pack: loaded (tables only, no device), then
// every program is resolved over a few columns and the rules are matched.
// Every shader container in the bytes (a "DXBC" magic with the size it
// declares) also goes through the container reader and the translation to
// SPIR-V, as the Direct3D 11 layer's Vulkan back end does at creation.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/device/shader/shader_pack.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/shader_translate.h"

namespace {

void TranslateContainers(const uint8_t* data, size_t size) {
  namespace d11 = platform::d3d11;
  for (size_t i = 0; size >= 32 && i <= size - 32; ++i) {
    if (std::memcmp(data + i, "DXBC", 4) != 0) continue;
    uint32_t declared;
    std::memcpy(&declared, data + i + 24, 4);
    size_t n = declared < size - i ? declared : size - i;
    d11::ShaderInfo info;
    std::string why;
    if (!d11::ParseShaderBlob(data + i, n, &info, &why)) continue;
    d11::TranslatedShader out;
    (void)d11::TranslateShader(data + i, n, info.stage, &out, &why);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TranslateContainers(data, size);
  if (!LoadShaderPackFromMemory(data, size)) return 0;
  for (uint32_t program = 0; program < 64; ++program) {
    SetShaderProgram(program);
    for (uint32_t column = 0; column < 4; ++column) {
      ResolveShaderProgram(column, column);
      ResolveShaderProgram(column * 977, 0xFFFFFFFFu - column);
      (void)GetShaderProgramVariant(column);
    }
  }
  ShaderMaterialKey key{size > 0 ? int32_t(data[0] % 10) : 0, {1, 2, 3, 4, 5, 6, 7}, 1, 0, 1};
  uint32_t vc = 0, pc = 0;
  ApplyShaderPatchRecords(&vc, &pc, key);
  (void)FindShaderProgram(size > 4 ? int32_t(data[4]) : 0);
  return 0;
}
