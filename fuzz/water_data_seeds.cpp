// Seeds for water_data_fuzz: the 6-byte prefix, then two water data files
// from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/env_data_writer.h"

static fuzz::Register r("water_data_fuzz", [](const fuzz::Emit& emit) {
  tools::WaterDataDesc d;
  d.fog.height = 30;
  d.fog.hasFog2 = 1;
  for (int32_t key = 0; key < 3; ++key) {
    tools::WaterSurfaceDesc s;
    s.key = key;
    for (uint8_t& b : s.switches) b = 1;
    s.fields.B(1152, 1).B(1152 + 128, 1).I(160, 4).F(1028, 90);
    d.surfaces.push_back(s);
  }
  const tools::Bytes one = tools::WriteWaterData(d);
  // The second file reuses the description, so keys 0 to 2 exist in both and the cross-fade meets
  // different values, such as fog heights 30 and 60.
  d.fog.height = 60;
  d.surfaces[1].fields.I(160, -8);
  const tools::Bytes two = tools::WriteWaterData(d);
  // The length takes two bytes, low byte first, so the first file must stay below 65536 bytes.
  tools::Bytes bytes = {uint8_t(one.size()), uint8_t(one.size() >> 8), 16, 8, 5, 0};
  bytes.insert(bytes.end(), one.begin(), one.end());
  bytes.insert(bytes.end(), two.begin(), two.end());
  emit("two_files", bytes);
});
