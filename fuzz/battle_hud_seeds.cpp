// Seeds of the battle HUD target: the demo start-information pack followed by
// texts and operations.
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/hud_data_writer.h"

namespace {

// Registers two seeds whose bytes follow the target's reading order: pack length, pack, then
// operations.
fuzz::Register gHud("battle_hud_fuzz", [](const fuzz::Emit& emit) {
  const tools::Bytes pack = tools::StartInfoPack(0);
  tools::Bytes seed = {0, 0, uint8_t(pack.size() >> 8), uint8_t(pack.size())};
  seed.insert(seed.end(), pack.begin(), pack.end());
  const std::string text = "1'02\"50 \xD0\x90\xC3\xA9\n12 Hits";
  // Unit 0, operation 0 (a text) and its length, 20 bytes here; the two-byte characters count
  // twice. The bytes after the text begin with two settings, the first switching the shadow on.
  const tools::Bytes ops = {0, 0, uint8_t(text.size())};
  tools::Bytes withText = seed;
  withText.insert(withText.end(), ops.begin(), ops.end());
  withText.insert(withText.end(), text.begin(), text.end());
  withText.insert(withText.end(), {2, 10, 1, 1, 0, 0,  0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0,  0, 1,  3, 1, 7,
                                   1, 3,  0, 0, 0, 12, 1, 12, 5, 1, 6, 1, 2, 2, 1, 1, 15, 1, 15, 1, 15, 1, 15});
  emit("start_info", seed);
  emit("text_and_ops", withText);
});

}  // namespace
