// Arbitrary bytes as "common/basebones.dat": loaded, then every skeleton a
// small table names is resolved and its bytes read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/model/chara_model_tables.h"
#include "tools/chr_table_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const tools::Bytes table = [] {
    tools::ChrRowDesc a, b;
    a.name = "PC";
    a.skeleton = "BB_PC";
    b.name = "NPC";
    b.skeleton = "E0";
    return tools::WriteChrTable({a, b});
  }();
  static const bool ready = LoadChrTableFromMemory(table.data(), table.size()).ok();
  (void)ready;
  if (!LoadBaseBonesFromMemory(data, size).ok()) return 0;
  auto desc = std::make_unique<CharaModelDesc>();
  for (const char* name : {"PC", "NPC"}) {
    if (!ResolveCharaModel(desc.get(), name, true)) continue;
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < desc->skeletonSize; ++i) sum = uint8_t(sum + desc->skeleton[i]);
  }
  return 0;
}
