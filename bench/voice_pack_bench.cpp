// Voice pack loading: a voice pack opened from "snd/STRCONFIG.STP" (its
// header, label table and cue pack unpacked, the channel opened and the
// labels registered, then closed again) against zlib's uncompress of the
// same three blocks (goal: at most 1.2x).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "base/bytes.h"
#include "sound/game/voice_pack.h"
#include "sound/library/sound_library.h"
#include "tools/sound_setup_writer.h"
#include "tools/stream_pack_writer.h"

namespace {

// A pack of 200 voices with a cue of 300 entries each.
tools::Bytes PackTable() {
  std::vector<std::string> labels;
  for (int i = 0; i < 200; ++i) labels.push_back("VB01_" + std::to_string(1000 + i));
  return tools::WriteStreamPackTable({tools::WriteVoicePack("VOBTL01", labels, 16, true, 300).desc});
}

void BM_LoadVoicePack(benchmark::State& state) {
  static tools::Bytes setup = tools::WriteMixerSetup(tools::DemoMixerSetup());
  woSoundInitNoWindow(setup.data(), setup.size());
  InitStreamSystem(60);
  SetStreamRoot("sim:/stream/");
  const tools::Bytes table = PackTable();
  LoadStreamPackTable(table.data(), uint32_t(table.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChangeVoicePack(1, 0, 3, nullptr));
    UnloadVoicePack(1);
  }
  TermStreamSystem();
  LoadStreamPackTable(nullptr, 0);
  woSoundTerm();
}
BENCHMARK(BM_LoadVoicePack);

void BM_UncompressBlocks(benchmark::State& state) {
  const tools::Bytes table = PackTable();
  const uint8_t* row = table.data() + base::LoadU32BE(table.data() + 12);
  struct Block {
    const uint8_t* data;
    uLong size;
    std::vector<uint8_t> out;
  };
  std::vector<Block> blocks;
  for (int w = 5; w <= 7; ++w) {
    const uint8_t* kwzc = table.data() + base::LoadU32BE(row + 4 * w);
    blocks.push_back(
        {kwzc + 24, uLong(base::LoadU32LE(kwzc + 8) - 24), std::vector<uint8_t>(base::LoadU32LE(kwzc + 12))});
  }
  for (auto _ : state) {
    for (Block& b : blocks) {
      uLongf n = uLongf(b.out.size());
      benchmark::DoNotOptimize(uncompress(b.out.data(), &n, b.data, b.size));
    }
  }
}
BENCHMARK(BM_UncompressBlocks);

}  // namespace
