// Seeds for treasure_files_fuzz: each file from the writer, raw and packed,
// after the picking byte and twelve query bytes.
#include "fuzz/fuzz_seeds.h"
#include "tools/packed_writer.h"
#include "tools/treasure_file_writer.h"

namespace {
tools::Bytes Seed(uint8_t pick, const tools::Bytes& file) {
  // Thirteen bytes come before the file: the pick, then three four-byte groups. Taken high byte
  // first, they are id 40, which is the first box below, group 1 and item 0.
  tools::Bytes out{pick, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 0};
  out.insert(out.end(), file.begin(), file.end());
  return out;
}
}  // namespace

static fuzz::Register r("treasure_files_fuzz", [](const fuzz::Emit& emit) {
  tools::TreasureBoxDesc box;
  box.id = 40;
  box.kind = 0;
  box.items = {{5, 2}, {-2, 2000}};
  tools::TreasureBoxDesc trapped;
  trapped.id = 41;
  trapped.trapGroup = 3;
  trapped.items = {{-3, 10}};
  tools::SearchPointDesc point;
  point.id = 7;
  point.kind = 0;
  point.groups = {{10, {{5, 1}, {6, 2}}}, {30, {{8, 4}}}};
  const tools::Bytes files[] = {
      tools::WriteTreasureBoxes({box, trapped}),
      tools::WriteSearchPoints({point, {}}),
      tools::WriteTreasureManage({{"BOX_A", "BOX_B"}, {40, 41, 42}}),
      tools::WriteSearchManage({{"SPARK"}, {{5, 2, 4}}, {7, 8}}),
  };
  static const char* const kNames[] = {"boxes", "points", "box_manage", "point_manage"};
  // The index doubles as the picking byte, so files and kNames must keep the order of the fuzzer's
  // switch: boxes, points, box management, point management.
  for (uint8_t i = 0; i < 4; ++i) {
    emit(kNames[i], Seed(i, files[i]));
    // Setting 0x80 marks the input as packed, so index 2 gives 0x82 for the zlib form of the box
    // management file.
    emit(std::string(kNames[i]) + "_zlib", Seed(uint8_t(i | 0x80), tools::WriteKwzcZlib(files[i])));
  }
});
