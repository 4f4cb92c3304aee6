// Seeds for field_data_manager_fuzz: "npc/npc.dat" raw and packed as a
// whole, and a map's NPC pack with all six entries and with entries 0 and 2.
#include "fuzz/fuzz_seeds.h"
#include "tools/field_data_writer.h"
#include "tools/packed_writer.h"

namespace {
// The target reads this byte first: bit 0 picks the map path, and there bit 1 sets the world map
// flag.
tools::Bytes Seed(uint8_t pick, const tools::Bytes& file) {
  tools::Bytes out{pick};
  out.insert(out.end(), file.begin(), file.end());
  return out;
}
}  // namespace

static fuzz::Register r("field_data_manager_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::EnemyManageRowDesc> tables[3] = {{{"WOLF", 4, 30}}, {}, {}};
  // An entry's position decides which file takes it, so the empty entries 3 and 4 keep the common
  // file at position 5.
  const tools::Bytes common = tools::WriteNpcPack({tools::WriteNpcList({{"mysd34", "mysd"}}),
                                                   tools::WriteEnemyManage(tables),
                                                   tools::WriteMapObjects({{"door", 10, {1, 2, 3}, {}, 0}}),
                                                   {},
                                                   {},
                                                   tools::WriteNpcCommon({{"walk", 1, 2, 3}}, {})});
  emit("common", Seed(0, common));
  // Only the pack is compressed; the pick byte stays readable in front of it.
  emit("common_zlib", Seed(0, tools::WriteKwzcZlib(common)));
  tools::NpcVariantDesc v;
  v.model = "MAN";
  v.turnBase = "MAN";
  const tools::Bytes people = tools::WriteNpcData({{1, "bob", {v}}}, {});
  const tools::Bytes enemies = tools::WriteEnemyData({{1, "wolf", 4, {}}, {2, "bat", 4, {}}}, {}, {});
  // Pick 1 is odd and so takes the map path, with the world map flag forced to 0.
  emit("map", Seed(1, tools::WriteNpcPack({people,
                                           tools::WriteNpcMessages({{1, {{0, 9, 5, 4, "a", ""}}}}),
                                           enemies,
                                           tools::WriteMapObjects({{"gate", 20, {}, {}, 0}}),
                                           {},
                                           {}})));
  // Pick 3 sets bits 0 and 1, a map pack on the world map. The empty second entry keeps the
  // enemies at position 2.
  emit("map_world", Seed(3, tools::WriteNpcPack({people, {}, enemies})));
});
