// Arbitrary bytes as a shader pack: loaded (tables only, no device), then
// every program is resolved over a few columns and the rules are matched.
#include <cstddef>
#include <cstdint>

#include "gfx/device/shader_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
