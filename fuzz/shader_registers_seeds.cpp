#include "fuzz/fuzz_seeds.h"
#include "tools/dxbc_writer.h"

namespace {

fuzzseeds::Register r("shader_registers_fuzz", [](const fuzzseeds::Emit& emit) {
  emit("vertex", tools::WriteDxbc({tools::DxbcStage::kVertex, {"POSITION", "COLOR"}, 64, 1}));
  emit("pixel", tools::WriteDxbc({tools::DxbcStage::kPixel, {}, 3, 16}));
  emit("none", tools::WriteDxbc({tools::DxbcStage::kVertex, {}, 0, 0}));
});

}  // namespace
