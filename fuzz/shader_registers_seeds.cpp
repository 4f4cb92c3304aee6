/*
 * Assembles minimal shaders that only declare constant buffers of chosen sizes and return, as
 * input for the register list derivation.
 */
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/dxbc_writer.h"

namespace {

tools::Bytes Declaring(const char* profile, uint32_t floats, uint32_t bools) {
  std::string source = std::string(profile) + "\n";
  // A count of 0 omits the declaration, so "none" declares no buffer.
  if (floats) source += "dcl_constantbuffer cb0[" + std::to_string(floats) + "], immediateIndexed\n";
  if (bools) source += "dcl_constantbuffer cb1[" + std::to_string(bools) + "], immediateIndexed\n";
  source += "ret\n";
  tools::DxbcProgram program;
  program.source = source;
  base::Result<tools::Bytes> blob = tools::AssembleDxbc(program);
  // Failed assembly gives an empty seed.
  return blob ? *blob : tools::Bytes{};
}

fuzz::Register r("shader_registers_fuzz", [](const fuzz::Emit& emit) {
  emit("vertex", Declaring("vs_4_0", 64, 1));
  emit("pixel", Declaring("ps_4_0", 3, 16));
  emit("none", Declaring("vs_4_0", 0, 0));
});

}  // namespace
