// Arbitrary bytes as a deformation source with morph deltas or skinned
// records: byte 0 picks morphing or skinning and the output size, bytes 1-16
// the first batch's counts, bytes 17-18 the source's size; the rest after
// the source is the delta block of two targets. Every read must stay inside
// the copies and every write inside the output.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "gfx/model/model_deform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 19) return 0;
  const bool skin = data[0] & 1;
  const uint32_t maxVertices = uint32_t(data[0] >> 1) * 8 + 1;
  uint32_t counts[4];
  for (int k = 0; k < 4; ++k) counts[k] = base::LoadU32LE(data + 1 + 4 * k);
  const size_t sourceSize = std::min<size_t>(base::LoadU16LE(data + 17), size - 19);
  std::unique_ptr<uint8_t[]> source(new uint8_t[sourceSize + 1]);
  std::memcpy(source.get(), data + 19, sourceSize);
  const size_t deltaSize = size - 19 - sourceSize;
  std::unique_ptr<uint8_t[]> deltas(new uint8_t[deltaSize + 1]);
  std::memcpy(deltas.get(), data + 19 + sourceSize, deltaSize);
  std::vector<float> out(size_t(maxVertices) * 6);
  const base::ByteView src(source.get(), sourceSize);
  if (skin) {
    Matrix4 palette[3];
    for (Matrix4& m : palette) MtxTranslation(&m, 1, 2, 3);
    gfx::model::SkinPalette p{palette, palette, 3};
    (void)gfx::model::SkinVertices(p, src, counts, out.data(), maxVertices);
  } else {
    gfx::model::MorphTarget t[2] = {{base::ByteView(deltas.get(), deltaSize), 0.5f},
                                    {base::ByteView(deltas.get(), deltaSize / 2), 0.25f}};
    Matrix4 m;
    MtxIdentity(&m);
    (void)gfx::model::MorphVertices(src, counts[0], t, 2, {&m, nullptr}, out.data(), maxVertices);
  }
  return 0;
}
