// A "TreasureSaveData" block of arbitrary bytes loaded under fixed
// management tables, then the treasure commands with arbitrary arguments,
// the placing ones among them: the first two bytes give the block's size
// (588 for most inputs), the block follows, and the rest is a list of calls
// (a command pick and four arguments; the commands that take addresses get
// buffers of input bytes). After the load no flag of an unlisted id stays
// set; no call may fault, the box and point tables stay within 64 and 128,
// and no opened box keeps a scope.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/memory.h"
#include "field/object/field_data_manager.h"
#include "engine/task.h"
#include "field/map/field_collider.h"
#include "field/map/scope.h"
#include "field/object/treasure_boxes.h"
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
  point.y = 10;
  point.groups = {{10, {{5, 1}}}};
  tools::SearchPointDesc moved;
  moved.id = 2;
  moved.kind = 1;
  moved.x = 23311;
  moved.y = 1;
  moved.z = 4180;
  moved.chance = 50;
  Take(GetSearchBoxFile(), tools::WriteSearchPoints({point, moved}));
  TaskSystemInit();
  StartScopeTask();
  FieldColliderPoolInit();
  RegisterTreasureCommands();
  return true;
}

constexpr int kCommands[] = {330, 636, 691, 871, 872, 874, 184, 853, 854, 864,
                             865, 866, 867, 868, 869, 870, 962, 963, 964};
constexpr int kCommandCount = int(sizeof kCommands / sizeof kCommands[0]);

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
  uint8_t record[64] = {};
  uint8_t pairs[64 * 8] = {};
  uint8_t out[16] = {};
  while (in.size > 0) {
    uint64_t args[4];
    const int id = kCommands[in.Byte() % kCommandCount];
    for (uint64_t& a : args) a = uint64_t(int64_t(in.Int()));
    if (id == 866) {
      for (uint8_t& b : record) b = in.Byte();
      for (size_t k = 0; k < 16; ++k) pairs[k] = in.Byte();
      args[1] = reinterpret_cast<uintptr_t>(record);
      args[2] = reinterpret_cast<uintptr_t>(pairs);
    }
    if (id == 963 || id == 964) args[2] = reinterpret_cast<uintptr_t>(out);
    ScriptCall c;
    c.id = id;
    c.argc = 4;
    c.args = args;
    script::CallCommand(&c);
    const Treasure::BOXMANAGE& boxes = Treasure::GetBoxManage();
    CHECK(boxes.count >= 0 && boxes.count <= Treasure::kMaxBoxes);
    CHECK(Treasure::GetSearchManage().count >= 0 && Treasure::GetSearchManage().count <= Treasure::kMaxPoints);
    CHECK(GetTreasureItemStackCount() < Treasure::kStackPairs);
    for (int32_t i = 0; i < boxes.count; ++i) CHECK(!boxes.records[i].opened || !ScopeIsValid(boxes.records[i].scope));
  }
  GetSearchRate();
  GetTreasureRate();
  ReleaseAllTreasure();
  return 0;
}
