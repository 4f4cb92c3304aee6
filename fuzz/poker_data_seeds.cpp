// Seeds for poker_data_fuzz: save blocks and packs from the writers, behind
// their choice byte.
#include <array>

#include "fuzz/fuzz_seeds.h"
#include "tools/poker_pack_writer.h"

static fuzz::Register r("poker_data_fuzz", [](const fuzz::Emit& emit) {
  // The fuzzer tests only the low bit of this byte: 0 loads a save block, 1 reads a pack.
  auto with = [](uint8_t choice, const std::vector<uint8_t>& b) {
    std::vector<uint8_t> out{choice};
    out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  std::array<int32_t, 32> words{};
  // Distinct values, word 31 holding 31000, make a misplaced word show up.
  for (size_t i = 0; i < words.size(); ++i) words[i] = int32_t(i * 1000);
  words[0] = 99999999;
  emit("block", with(0, tools::WriteMg2PokerBlock(words)));
  // Three words of 0x7F7F7F7F lie far above the 99999999 limit, and the 116 bytes after them must
  // load as zero.
  emit("short_block", with(0, std::vector<uint8_t>(12, 0x7F)));
  tools::Mg2PackOptions plain;
  // The fuzzer passes its bytes on as already unpacked.
  plain.packed = false;
  emit("pack", with(1, tools::WriteMg2Pack(tools::PokerLayoutImage(), plain)));
  emit("pack_bad_layout", with(1, tools::WriteMg2Pack(std::vector<uint8_t>(40, 0x20), plain)));
});
