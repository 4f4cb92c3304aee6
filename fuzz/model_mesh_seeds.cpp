// Seeds for model_mesh_fuzz: a plain mesh with two subsets, a planar morphed
// mesh and a skinned one, from the model-pack writers.
#include <array>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/model_pack_writer.h"

namespace {

// Packs the parts in the order the fuzz target cuts them. Only the main stream and the subset
// table have their sizes stored, at offsets 12 and 16; the second source is whatever remains, so
// it must come last.
std::vector<uint8_t> Seed(uint32_t format, uint16_t stride, uint16_t vertices, uint8_t flags, const tools::Bytes& main,
                          const tools::Bytes& subsets, const uint32_t header[4], const tools::Bytes& second) {
  std::vector<uint8_t> b(36, 0);
  base::StoreU32LE(&b[0], format);
  base::StoreU16LE(&b[4], stride);
  base::StoreU16LE(&b[6], vertices);
  b[8] = flags;
  base::StoreU32LE(&b[12], uint32_t(main.size()));
  base::StoreU32LE(&b[16], uint32_t(subsets.size()));
  for (int k = 0; k < 4; ++k) base::StoreU32LE(&b[20 + 4 * size_t(k)], header[k]);
  b.insert(b.end(), main.begin(), main.end());
  b.insert(b.end(), subsets.begin(), subsets.end());
  b.insert(b.end(), second.begin(), second.end());
  return b;
}

}  // namespace

static fuzz::Register r("model_mesh_fuzz", [](const fuzz::Emit& emit) {
  const uint32_t none[4] = {0, 0, 0, 0};
  // Five vertices of 32 bytes make a 160-byte main stream, and flag 2 selects the triangle list.
  emit("plain", Seed(0x31, 32, 5, 2, tools::Bytes(5 * 32, 0),
                     tools::WriteMeshSubsets({{3, {0, 1, 2}}, {2, {0, 1, 0xFFFF, 1}}}), none, {}));
  std::vector<tools::DeformVertex> batch;
  for (int i = 0; i < 4; ++i) batch.push_back({{float(i) + 2, 3, 4}, {0, 0, 1}});
  // The first header count, 4, matches both the vertex count and the size of the batch, which is
  // passed twice to the writer.
  const uint32_t planar[4] = {4, 0, 0, 0};
  emit("planar", Seed(0x231, 8, 4, 0, tools::Bytes(4 * 8, 0), tools::WriteMeshSubsets({{4, {0, 1, 2, 3}}}), planar,
                      tools::WritePlanarMorphSource({batch, batch})));
  tools::SkinVertexDesc v{{1, 2, 3}, {0, 0, 1}, {0, 1, 0, 0}, {0.5f, 0, 0}};
  // One vertex in each of the first two groups, matching group[0] and group[1] below and adding up
  // to the vertex count of 2. Flag 1 in this seed turns on swap.
  const uint32_t groups[4] = {1, 1, 0, 0};
  std::array<std::vector<tools::SkinVertexDesc>, 4> group;
  group[0] = {v};
  group[1] = {v};
  emit("skinned", Seed(0xB1, 8, 2, 1, tools::Bytes(2 * 8, 0), tools::WriteMeshSubsets({{2, {0, 1, 1}}}), groups,
                       tools::WriteSkinSource({group})));
});
