// Seeds for trsh_fuzz: meshes from the writer followed by query boxes.
#include <vector>

#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/trsh_writer.h"

static fuzz::Register r("trsh_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::TrshTriangle> tris;
  for (int i = 0; i < 6; ++i) {
    const float x = float(i * 20);
    // Each triangle is 30 wide but starts 20 after the last, so neighbours overlap in x: the first
    // covers 0 to 30, the second 20 to 50.
    tools::TrshTriangle t{{x, 0, 0}, {x, 0, 30}, {x + 30, 0, 30}, uint32_t(i), 0, {}};
    if (i == 2) t.attribute = {1, 2, 3, 4};
    tris.push_back(t);
  }
  tools::TrshOptions small;
  small.cellSizeX = small.cellSizeZ = 16;
  tools::TrshOptions coarse;
  coarse.cellSizeX = 100;
  coarse.cellSizeZ = 7;
  // Two opposite box corners, then the segment's ends; it drops from y 50 to -50, crossing the
  // mesh's plane at y 0.
  const float query[12] = {-5, -5, -5, 60, 5, 40, 10, 50, 10, 10, -50, 10};
  for (const auto& [name, options] : {std::pair{"small", small}, std::pair{"coarse", coarse}}) {
    tools::Bytes b = tools::WriteTrsh(tris, options);
    const size_t at = b.size();
    b.resize(at + 48);
    // Twelve floats of four bytes fill the 48-byte tail that the fuzzer splits off.
    for (int i = 0; i < 12; ++i) base::StoreF32LE(&b[at + 4 * size_t(i)], query[i]);
    emit(name, b);
  }
});
