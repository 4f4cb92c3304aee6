// Seeds for symbol_pack_fuzz: request picks for models 0-7 (and one for
// model 3 twice), then a "chara/field2.dat" of twelve packed member packs.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/chara_pack_writer.h"
#include "tools/packed_writer.h"

namespace {

void Emit(const fuzz::Emit& emit) {
  std::vector<tools::NamedBytes> models;
  for (int i = 0; i < 12; ++i) {
    tools::CharaPackDesc d;
    d.members = {{"name=ENEMY_" + std::to_string(i) + "_MEMBER", tools::Bytes(64, uint8_t(i))}};
    models.push_back({"ENEMY_" + std::to_string(i),
                      i % 2 ? tools::WriteKwzcZlib(tools::WriteCharaPack(d)) : tools::WriteCharaPack(d)});
  }
  const tools::Bytes pack = tools::WriteSymbolModelPack(models);
  const std::vector<std::vector<uint8_t>> picks = {{0, 1, 2, 3, 4, 5, 6, 7}, {3, 3, 15, 16, 11, 8, 9, 10}};
  int n = 0;
  for (const auto& p : picks) {
    std::vector<uint8_t> bytes = p;
    bytes.insert(bytes.end(), pack.begin(), pack.end());
    emit("pack" + std::to_string(n++), bytes);
  }
}

fuzz::Register gRegister("symbol_pack_fuzz", Emit);

}  // namespace
