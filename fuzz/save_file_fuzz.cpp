// Arbitrary bytes as a save file read from a slot: the header check, the
// image copy or "KWZC" unpacking into the image buffer, the image check and
// the load into the game's blocks never read or write outside their
// buffers, a refused file leaves the record and the image buffer as they
// were, and the slot scan's check never refuses a file that loads.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/npc/npc_system.h"
#include "game/online/game_flags.h"
#include "game/save/flow/save_blocks_test_util.h"
#include "game/save/flow/save_flow.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "game/state/state_services.h"
#include "menu/book/book_data.h"
#include "minigame/poker.h"

namespace {

void RegisterGameBlocks() {
  RegisterGameSaveBlocks();
  SaveSystemInit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterGameBlocks(), true);
  (void)registered;
  const SaveInfo before = *GetSaveInfo();
  const uint32_t usedBefore = GetSaveImageUsed();
  // The slot scan's check, on the file read whole as the scan reads it.
  const bool listed =
      size < game::save::kSaveHeadSize || game::save::CheckScannedSaveFile(data, size, int64_t(size)).ok();
  base::Status s = GetMemoryCardData()->ApplyLoadedFile(std::vector<uint8_t>(data, data + size));
  // A file that loads is never listed damaged.
  if (s.ok() && !listed) std::abort();
  if (!s.ok()) {
    if (std::memcmp(&before, GetSaveInfo(), sizeof before) != 0 || usedBefore != GetSaveImageUsed()) std::abort();
    return 0;
  }
  if (!game::save::CheckSaveImage(GetSaveImage(), GetSaveImageUsed()).ok()) std::abort();
  LoadGame();
  return 0;
}
