// Seeds for world_save_blocks_fuzz: images of the six world-map blocks, all
// zero, filled with a byte pattern, and cut short.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/save_image_writer.h"

namespace {

std::vector<tools::SaveImageBlock> Blocks(uint8_t step) {
  // Names, sizes and priorities are literals, so a change to a block that WorldEnv registers has
  // to be copied here by hand.
  const struct {
    const char* name;
    uint32_t size;
    int32_t priority;
  } kBlocks[] = {{"FieldCamera", 256, 128}, {"FieldArea", 2048, 128}, {"FieldGadget", 512, 123},
                 {"FieldCar", 256, 128},    {"Camp", 256, 128},       {"FIELD_SAVE", 1244, 128}};
  std::vector<tools::SaveImageBlock> blocks;
  for (const auto& b : kBlocks) {
    tools::SaveImageBlock block;
    block.name = b.name;
    block.priority = b.priority;
    block.data.resize(b.size);
    // The product wraps to a byte: with step 7, byte 36 is 252 and byte 37 is 259 - 256 = 3. Step
    // 0 gives the all-zero image.
    for (uint32_t i = 0; i < b.size; ++i) block.data[i] = uint8_t(i * step);
    blocks.push_back(block);
  }
  return blocks;
}

void Emit(const fuzz::Emit& emit) {
  emit("zero", tools::WriteSaveImage(Blocks(0)));
  emit("pattern", tools::WriteSaveImage(Blocks(7)));
  // Step 3 gives this image contents of its own, apart from the cut.
  emit("cut", tools::WriteSaveImage(Blocks(3), tools::SaveImageDamage::kCut));
}

fuzz::Register gRegister("world_save_blocks_fuzz", Emit);

}  // namespace
