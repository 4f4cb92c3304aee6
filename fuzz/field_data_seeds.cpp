// Seeds for field_data_fuzz: each member's file from the writer, raw and
// packed, after the picking byte and sixteen query bytes.
#include "fuzz/fuzz_seeds.h"
#include "tools/field_data_writer.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {
tools::Bytes Seed(uint8_t pick, const tools::Bytes& file) {
  // The name bytes spell bob and the group before them ends in 100, the name and id of the first
  // person in the people file, so that lookups can hit.
  tools::Bytes out{pick, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 100, 'b', 'o', 'b', 0};
  out.insert(out.end(), file.begin(), file.end());
  return out;
}
}  // namespace

static fuzz::Register r("field_data_fuzz", [](const fuzz::Emit& emit) {
  tools::NpcVariantDesc v;
  v.model = "MAN01";
  // Refers by name to the parameter set written beside the people; the enemy file pairs chase and
  // shy the same way.
  v.paramSet = "slow";
  v.turnBase = "MAN";
  // The index is the pick value, so the order must follow the cases of the target's switch, and
  // kNames must follow it too.
  const tools::Bytes files[] = {
      tools::WriteNpcData({{100, "bob", {v, v}}, {7, "ann", {v}}}, {{"slow", 40, 80, 300}}),
      tools::WriteNpcMessages({{100, {{0, 10, 500, 4, "wave", "bow"}}}, {7, {}}}),
      tools::WriteEnemyData({{1, "wolf", 3, {{"WOLF", 0, 0, 0, 0, 1, "chase", "shy"}}}}, {{"chase", 1, 2, 3}},
                            {{"shy", {1, 2, 3}, 9}}),
      tools::WriteMapObjects({{"door", 10, {1, 2, 3}, {{1, 77, ""}, {3, 0, "open"}, {}, {}}, 0x40}}),
      tools::WriteNpcList({{"mysd34", "mysd"}, {"evet00", "ev"}}),
      tools::WriteNpcCommon({{"walk", 50, 100, 300}}, {{"calm", {1, 2, 3}, 9}}),
      [] {
        std::vector<tools::EnemyManageRowDesc> t[3] = {{{"WOLF", 4, 30}}, {{"BAT", 0, 1}}, {{"RAT", 0, 2}}};
        return tools::WriteEnemyManage(t);
      }(),
      tools::WriteAiList({{"k", "v"}, {"j", "w"}}),
  };
  static const char* const kNames[] = {"npcdata", "messages", "enemies", "objects",
                                       "npclist", "common",   "manage",  "ailist"};
  for (uint8_t i = 0; i < 8; ++i) {
    emit(kNames[i], Seed(i, files[i]));
    // Bit 7 tells the target to unpack: the enemy file, index 2, goes out with 0x82.
    emit(std::string(kNames[i]) + "_zlib", Seed(uint8_t(i | 0x80), tools::WriteKwzcZlib(files[i])));
  }
  // Entry 1 has a name but no data, and the other two are compressed in different ways. The pack
  // around them is raw, so its pick of 8 leaves bit 7 clear.
  std::vector<tools::Fps4Entry> entries(3);
  entries[0].name = "NPC";
  entries[0].data = tools::WriteKwzcZlib(files[0]);
  entries[1].name = "MSG";
  entries[1].noData = true;
  entries[2].name = "ENEMY";
  entries[2].data = tools::WriteKwzcLzma(files[2]);
  emit("pack", Seed(8, tools::WriteFps4(entries, tools::Fps4Options{}).pack));
});
