// Arbitrary bytes as two water data files ("KZ5WTRD"): a 6-byte prefix gives
// the length of the first file, the fade time, the frames played and a
// reflection offset. Both are bound, the fog record and every surface looked
// up by key, the second view cross-faded from the first and looked up
// again, the surfaces patched as the map does and everything uploaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "field/map/field_system.h"
#include "field/map/water_data.h"
#include "fuzz/env_fade_fuzz.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr int32_t kMaxEntries = 16;

void LookUpAll(WaterDataView& v, const WaterDataView& keys, std::vector<uint8_t>* block) {
  const uint8_t* fog = v.GetFog();
  WaterPartsOff();
  UploadWaterFog(fog);
  const float height = fog ? WaterHeightWithOffset(base::LoadF32LE(fog + kWaterFogHeight)) : 0.0f;
  for (int32_t i = 0; i < keys.SurfaceCount() && i < kMaxEntries; ++i) {
    const int32_t key = int32_t(base::LoadU32LE(keys.SurfaceAt(i)));
    const uint8_t* s = v.FindSurface(key);
    if (s == nullptr) continue;
    CHECK(int32_t(base::LoadU32LE(s)) == key);
    UploadWaterSurface(s, height);
    if (block) PatchWaterSurface(block->data(), block->size(), s);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const fuzz::EnvFadeInput p = fuzz::TakeEnvFadeInput(in);
  const float offset = float(int16_t(in.Take<uint16_t>()));
  std::vector<uint8_t> one, two;
  fuzz::SplitEnvImages(in, p.first, &one, &two);
  SetWaterReference(0, offset);
  WaterDataView a, b;
  (void)a.Bind(one.data(), one.size());
  (void)b.Bind(two.data(), two.size());
  fuzz::RunEnvCrossFade(a, b, p, [](WaterDataView& v, const WaterDataView& keys) { LookUpAll(v, keys, nullptr); });
  // The patch writes only inside the block it is given.
  LookUpAll(b, b, &two);
  ClearWaterReference();
  return 0;
}
