// Arbitrary bytes as two light data files ("KZ5LITD"): a 4-byte prefix gives
// the length of the first file, the fade time and the frames played. Both
// are bound, every block, type and key looked up, and the second view
// cross-faded from the first, looked up again and its blocks uploaded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "field/map/field_system.h"
#include "field/map/light_data.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "game/state/game_data.h"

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
  const size_t first = in.Take<uint16_t>();
  const float seconds = float(in.Byte()) / 16.0f;
  const uint8_t played = in.Byte();
  const size_t split = first < in.size ? first : in.size;
  SetSystemFlag(kFlagGameRunning, 1);
  GetGameData().SetPlayTime(100);
  LightDataView a, b;
  (void)a.Bind(in.data, split);
  (void)b.Bind(in.data + split, in.size - split);
  LookUpAll(a, a);
  LookUpAll(b, b);
  b.StartCrossFade(&a, seconds);
  GetGameData().SetPlayTime(100 + played);
  float t = -1.0f;
  if (b.GetFadeProgress(&t)) CHECK(t >= 0.0f && t < 1.0f);
  LookUpAll(b, b);
  LookUpAll(b, a);
  GetGameData().SetPlayTime(0);
  SetSystemFlag(kFlagGameRunning, 0);
  return 0;
}
