// Arbitrary bytes as two water data files ("KZ5WTRD"): a 6-byte prefix gives
// the length of the first file, the fade time, the frames played and a
// reflection offset. Both are bound, the fog record and every surface looked
// up by key, the second view cross-faded from the first and looked up
// again, the surfaces patched as the map does and everything uploaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "field/map/water_data.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "game/state/game_data.h"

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
  const size_t first = in.Take<uint16_t>();
  const float seconds = float(in.Byte()) / 16.0f;
  const uint8_t played = in.Byte();
  const float offset = float(int16_t(in.Take<uint16_t>()));
  const size_t split = first < in.size ? first : in.size;
  std::vector<uint8_t> one(in.data, in.data + split), two(in.data + split, in.data + in.size);
  SetSystemFlag(kFlagGameRunning, 1);
  GetGameData().SetPlayTime(100);
  SetWaterReference(0, offset);
  WaterDataView a, b;
  (void)a.Bind(one.data(), one.size());
  (void)b.Bind(two.data(), two.size());
  LookUpAll(a, a, nullptr);
  LookUpAll(b, b, nullptr);
  b.StartCrossFade(&a, seconds);
  GetGameData().SetPlayTime(100 + played);
  float t = -1.0f;
  if (b.GetFadeProgress(&t)) CHECK(t >= 0.0f && t < 1.0f);
  LookUpAll(b, a, nullptr);
  // The patch writes only inside the block it is given.
  LookUpAll(b, b, &two);
  ClearWaterReference();
  GetGameData().SetPlayTime(0);
  SetSystemFlag(kFlagGameRunning, 0);
  return 0;
}
