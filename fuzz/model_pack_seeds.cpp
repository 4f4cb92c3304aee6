// Seeds for model_pack_fuzz and model_deform_fuzz: the demo model pack (as
// written, with a big-endian description header, without a clip, and with
// an entry running past the end of its file), and
// morphed and skinned deformation sources.
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/demo_model.h"

namespace {

std::vector<uint8_t> Joined(const tools::ModelPackFiles& f) {
  std::vector<uint8_t> b(4);
  base::StoreU32LE(b.data(), uint32_t(f.model.size()));
  b.insert(b.end(), f.model.begin(), f.model.end());
  b.insert(b.end(), f.texture.begin(), f.texture.end());
  return b;
}

std::vector<uint8_t> Deform(bool skin, const uint32_t counts[4], const tools::Bytes& source,
                            const tools::Bytes& deltas) {
  std::vector<uint8_t> b(19);
  b[0] = uint8_t((skin ? 1 : 0) | (4 << 1));
  for (int k = 0; k < 4; ++k) base::StoreU32LE(&b[1 + 4 * size_t(k)], counts[k]);
  b[17] = uint8_t(source.size());
  b[18] = uint8_t(source.size() >> 8);
  b.insert(b.end(), source.begin(), source.end());
  b.insert(b.end(), deltas.begin(), deltas.end());
  return b;
}

}  // namespace

static fuzz::Register r("model_pack_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", Joined(tools::DemoModelPack()));
  std::array<tools::Bytes, 10> e = tools::DemoModelEntries();
  for (size_t i = 0; i < 36; i += 4) std::swap(e[1][i], e[1][i + 3]), std::swap(e[1][i + 1], e[1][i + 2]);
  emit("big_endian_description", Joined(tools::WriteModelPack(e)));
  e = tools::DemoModelEntries();
  e[7].clear();
  e[3].clear();
  emit("no_clip_no_morphs", Joined(tools::WriteModelPack(e)));
  // Entry 1's size runs past the end of the model file (the writer's header
  // is big-endian: table offset at 8, entry stride at 16, size field 4
  // bytes into an entry).
  tools::ModelPackFiles past = tools::DemoModelPack();
  const uint32_t row = base::LoadU32BE(past.model.data() + 8) + base::LoadU16BE(past.model.data() + 16);
  base::StoreU32BE(past.model.data() + row + 4, uint32_t(past.model.size()));
  emit("entry_past_the_end", Joined(past));
});

static fuzz::Register d("model_deform_fuzz", [](const fuzz::Emit& emit) {
  const std::vector<std::vector<tools::DeformVertex>> batches = {{{{1, 2, 3}, {0, 0, 1}}, {{4, 5, 6}, {0, 1, 0}}},
                                                                 {{{7, 8, 9}, {1, 0, 0}}}};
  const uint32_t morphCounts[4] = {2, 0, 0, 0};
  emit("morph", Deform(false, morphCounts, tools::WriteMorphSource(batches), tools::WriteMorphDeltas(batches)));
  tools::SkinVertexDesc v{};
  v.bones[0] = 0;
  v.bones[1] = 1;
  v.bones[2] = 2;
  v.bones[3] = 5;
  v.weights[0] = 0.25f;
  v.weights[1] = 0.25f;
  v.weights[2] = 0.25f;
  std::array<std::vector<tools::SkinVertexDesc>, 4> one{std::vector<tools::SkinVertexDesc>{v}, {v, v}, {v}, {v}};
  const uint32_t skinCounts[4] = {1, 2, 1, 1};
  emit("skin", Deform(true, skinCounts, tools::WriteSkinSource({one, one}), {}));
});
