// Arbitrary bytes as an NPC or enemy data file, with the placement's
// questions: the first byte picks the file, then the entry id, the story
// progress, the placement bits and the weather and map names. A chosen
// variant is one the file has and one that fits; nothing is placed from a
// file that was refused.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "field/npc/npc_placement.h"
#include "field/npc/standby_enemy.h"
#include "field/object/enemy_files.h"
#include "field/object/field_row.h"
#include "field/object/npc_files.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

const char* const kWeathers[] = {"default", "NIGHT", "rain", "Snowy", "", "fog", "sunset2", "night_rain"};
const char* const kMaps[] = {"", "town01", "mysd05", "MYSD34", "mys"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const bool enemy = in.Byte() & 1;
  const int32_t id = in.Int();
  PlacementContext game;
  game.progress = uint32_t(in.Int());
  const uint32_t bits = in.Byte() & 15;
  game.weather = kWeathers[in.Byte() % 8];
  game.map = kMaps[in.Byte() % 5];
  game.mysdNumber = in.Byte() % 8;
  void* block = MemAlloc(in.size ? in.size : 1, 16);
  if (in.size) std::memcpy(block, in.data, in.size);
  if (enemy) {
    EnemyDataFile file;
    EnemyManageFile manage;
    const bool taken = file.Create(block, in.size, false);
    const int32_t j = ChooseEnemyVariant(file, manage, id, bits, game);
    CHECK(taken || j == -1);
    if (j >= 0) {
      const FieldRow v = file.GetSubEntryById(id, j);
      CHECK(v);
      CHECK(EnemyVariantFits(v, game.progress, NpcWeatherBit(game.weather), bits));
    }
  } else {
    NpcDataFile file;
    const bool taken = file.Create(block, in.size, false);
    const int32_t j = ChoosePersonVariant(file, id, bits, game);
    CHECK(taken || j == -1);
    if (j >= 0) {
      const FieldRow v = file.GetSubEntry(id, j);
      CHECK(v);
      CHECK(PersonVariantFits(v, game.progress, IsNightWeather(game.weather), bits));
    }
  }
  return 0;
}
