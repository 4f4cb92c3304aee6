// A "TreasureSaveData" block of arbitrary bytes loaded under fixed
// management tables, then the treasure commands with arbitrary arguments:
// the first two bytes give the block's size (588 for most inputs), the
// block follows, and the rest is a list of calls (a command pick and three
// arguments). After the load no flag of an unlisted id stays set; no call
// may fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_commands.h"
#include "field/object/treasure_save.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "game/save/save_image.h"
#include "script/command_table.h"
#include "tools/treasure_file_writer.h"

namespace {

void Take(AIFileBase& file, const std::vector<uint8_t>& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  CHECK(file.Create(p, bytes.size(), false));
}

bool Setup() {
  Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX"}, {0, 3, 9, 40, 1023}}));
  Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {{5, 0, 9}}, {1, 2, 7, 255}}));
  tools::TreasureBoxDesc box;
  box.id = 40;
  box.items = {{5, 2}, {-2, 2000}};
  Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes({box}));
  tools::SearchPointDesc point;
  point.id = 7;
  point.groups = {{10, {{5, 1}}}};
  Take(GetSearchBoxFile(), tools::WriteSearchPoints({point}));
  RegisterTreasureCommands();
  return true;
}

constexpr int kCommands[] = {330, 636, 691, 871, 872, 874};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  fuzz::FuzzInput in{data, size};
  const uint32_t want = (uint32_t(in.Byte()) << 8) | in.Byte();
  const uint32_t blockSize = want < 0x300 ? Treasure::kSaveSize : want & 0x3FF;
  std::vector<uint8_t> block(blockSize ? blockSize : 1);
  for (uint32_t k = 0; k < blockSize; ++k) block[k] = in.Byte();
  CHECK(TreasureSaveCallback(1, nullptr, block.data(), blockSize, 0));
  for (int32_t bit = 0; bit < Treasure::kTreasureBits; ++bit)
    if (IsTreasureFlagSet(bit)) CHECK(GetTreasureBoxManageFile().FindNext(bit, 0, nullptr));
  for (int32_t bit = 0; bit < Treasure::kSearchBits; ++bit)
    if (IsSearchFlagSet(bit)) CHECK(GetSearchBoxManageFile().FindNext(bit, 0, nullptr));
  if (blockSize != Treasure::kSaveSize)
    for (uint32_t k = 0; k < Treasure::kSaveSize; ++k) CHECK(TreasureSaveBytes()[k] == 0);
  while (in.size > 0) {
    uint64_t args[3];
    const int id = kCommands[in.Byte() % 6];
    for (uint64_t& a : args) a = uint64_t(int64_t(in.Int()));
    ScriptCall c;
    c.id = id;
    c.argc = 3;
    c.args = args;
    script::CallCommand(&c);
  }
  GetSearchRate();
  GetTreasureRate();
  return 0;
}
