// Arbitrary bytes as a sky data file ("KZ5SKYD") and a 2D sky data file
// ("KZ5SK2D", either byte order): a 2-byte prefix gives the length of the
// first. Each is bound and bound again (which must leave it as it is), every
// key, gradient, extra record, part and layer looked up, and the sky
// uploads run over what was found.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "field/map/field_system.h"
#include "field/map/sky_data.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {
constexpr uint32_t kMaxEntries = 48;

void Upload(const SkyDataView& v) {
  const void* keys[16];
  const void* gradients[16];
  for (int i = 0; i < 16; ++i) {
    keys[i] = v.GetColorKey(i);
    gradients[i] = v.GetGradient(i);
  }
  UploadSky(v.GetHeader());
  UploadSkyColors(keys);
  UploadSkyGradient(gradients);
  UploadSkyExtra(v.GetExtra1(), v.GetExtra2());
  SkyPartsOff();
  void (*const uploads[4])(const void*) = {UploadSky2DLayerA, UploadSky2DLayerB, UploadSky2DLayerC, UploadSky2DLayerD};
  for (int p = 0; p < 4; ++p) {
    const SkyPart family = SkyPart(p);
    for (int32_t key = -1; key < 9; ++key) {
      const uint8_t* e = v.FindPart(family, key);
      if (e) CHECK(e[0] == key);
      uploads[p](e);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const size_t first = in.Take<uint16_t>();
  const size_t split = first < in.size ? first : in.size;
  std::vector<uint8_t> sky(in.data, in.data + split), sky2d(in.data + split, in.data + in.size);

  SkyDataView v;
  const bool bound = bool(v.Bind(sky.data(), sky.size()));
  const std::vector<uint8_t> once = sky;
  SkyDataView again;
  CHECK(bool(again.Bind(sky.data(), sky.size())) == bound);
  CHECK(sky == once);  // the part D fix-up is made once
  Upload(v);
  UploadSky(nullptr);
  Upload(v);

  Sky2DDataView w;
  const bool bound2d = bool(w.Bind(sky2d.data(), sky2d.size()));
  const std::vector<uint8_t> swapped = sky2d;
  Sky2DDataView again2d;
  CHECK(bool(again2d.Bind(sky2d.data(), sky2d.size())) == bound2d);
  CHECK(sky2d == swapped);  // swapped once
  const uint8_t* layers[2][8] = {};
  for (int32_t key = 0; key < 8; ++key) {
    layers[0][key] = w.FindLayerA(key);
    layers[1][key] = w.FindLayerB(key);
    if (layers[0][key]) CHECK(layers[0][key][0] == key);
  }
  for (uint32_t i = 0; i < w.LayerCount(0) && i < kMaxEntries; ++i) (void)w.FindLayerA(int32_t(i) + 8);
  UpdateSky2DFrom(w.GetHeader(), layers[0], layers[1]);
  UploadSky(nullptr);
  return 0;
}
