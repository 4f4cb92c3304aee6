// Arbitrary bytes as two light data files ("KZ5LITD"): a 4-byte prefix gives
// the length of the first file, the fade time and the frames played. Both
// are bound, every block, type and key looked up, and the second view
// cross-faded from the first, looked up again and its blocks uploaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "field/map/field_system.h"
#include "field/map/light_data.h"
#include "fuzz/env_fade_fuzz.h"
#include "fuzz/fuzz_check.h"

namespace {
void LookUpAll(LightDataView& v, const LightDataView& keys) {
  UploadAmbientLight(v.GetHeader());
  UploadLightDirection(v.GetAmbient());
  UploadShadowParams(v.GetCurrent());
  for (int32_t type = -1; type <= 3; ++type) {
    const uint8_t* block = v.GetByType(type);
    CHECK((block != nullptr) == (v.IsBound() && type >= 0 && type <= 2));
  }
  for (int32_t i = 0; i < keys.KeyedCount() && i < 64; ++i) {
    const int32_t key = int32_t(base::LoadU32LE(keys.Image() + base::LoadU32LE(keys.Image() + 12) + 64 * size_t(i)));
    const uint8_t* e = v.FindByKey(key);
    if (e != nullptr) CHECK(int32_t(base::LoadU32LE(e)) == key);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const fuzz::EnvFadeInput p = fuzz::TakeEnvFadeInput(in);
  std::vector<uint8_t> one, two;
  fuzz::SplitEnvImages(in, p.first, &one, &two);
  LightDataView a, b;
  (void)a.Bind(one.data(), one.size());
  (void)b.Bind(two.data(), two.size());
  fuzz::RunEnvCrossFade(a, b, p, LookUpAll);
  return 0;
}
