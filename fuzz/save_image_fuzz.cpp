// Arbitrary bytes as a save image against the running game's block
// registrations: the checked reader and the lookup never read outside the
// image, hand no block a byte outside it, and touch no block for an image
// the check refuses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "game/save/flow/save_blocks_test_util.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/npc/npc_system.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "game/state/state_services.h"
#include "menu/book/book_data.h"
#include "minigame/poker.h"

namespace {

std::map<std::string, SaveBlockCallback> gOriginal;
const uint8_t* gImage = nullptr;
size_t gImageSize = 0;
int gLoads = 0;

bool Checked(int32_t op, const SaveBlockEntry* e, void* data, uint32_t size, uint64_t user) {
  if (op == 1) {
    ++gLoads;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p && (p < gImage || size > gImageSize || size_t(p - gImage) > gImageSize - size)) std::abort();
    if (size > e->size) std::abort();
  }
  return gOriginal[e->name](op, e, data, size, user);
}

void RegisterGameBlocks() {
  RegisterGameSaveBlocks();
  for (int i = 0; i < game::save::RegisteredBlockCount(); ++i) {
    const SaveBlockEntry e = *game::save::RegisteredBlock(i);
    gOriginal[e.name] = e.callback;
    RegisterSaveBlock(e.name, Checked, e.size, e.priority, e.user);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterGameBlocks(), true);
  (void)registered;
  // An exact-size copy, so that any read past the end is caught.
  uint8_t* image = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(image, data, size);
  gImage = image;
  gImageSize = size;
  gLoads = 0;
  const bool good = game::save::CheckSaveImage(image, size).ok();
  const bool read = ReadSaveImage(image, size);
  if (!good && (read || gLoads != 0)) std::abort();
  for (int i = 0; i < game::save::RegisteredBlockCount(); ++i) {
    const uint8_t* block = nullptr;
    uint32_t blockSize = 0;
    if (FindSaveBlock(game::save::RegisteredBlock(i)->name, &block, &blockSize, image, size)) {
      if (!good || block < image || blockSize > size || size_t(block - image) > size - blockSize) std::abort();
    }
  }
  (void)CGameData::GetLoadedClearFlag(image, size);
  (void)IsSaveImage(image, size);
  std::free(image);
  return 0;
}
