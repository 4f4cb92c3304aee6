// Seeds for stage_map_fuzz: packed stage maps from the writers, with a
// ground and layers, packed both ways.
#include "fuzz/fuzz_seeds.h"
#include "tools/map_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/trsh_writer.h"

static fuzz::Register r("stage_map_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::TrshTriangle> tris(1);
  const float p[3][3] = {{-500, 0, -500}, {0, 0, 500}, {500, 0, -500}};
  for (int i = 0; i < 3; ++i) tris[0].a[i] = p[0][i], tris[0].b[i] = p[1][i], tris[0].c[i] = p[2][i];
  std::map<uint32_t, tools::MapPackEntry> e;
  e[1] = {"GROUND.TRSH", "", tools::WriteTrsh(tris)};
  e[100] = {"MDL_GROUND", "", {1, 2, 3, 4}};
  e[110] = {"MDL_SEA", "", {5, 6}};
  const tools::Bytes pack = tools::WriteMapPack("ebgseed", e);
  emit("zlib", tools::WriteKwzcZlib(pack));
  emit("lzma", tools::WriteKwzcLzma(pack));
  emit("stored", tools::WritePackedStored(pack));
});
