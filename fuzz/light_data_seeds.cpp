// Seeds for light_data_fuzz: the 4-byte prefix, then two light data files
// from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/env_data_writer.h"

static fuzz::Register r("light_data_fuzz", [](const fuzz::Emit& emit) {
  tools::LightDataDesc d;
  d.intensity[0] = 0.7f;
  d.direction[0][1] = -1;
  d.current[5] = 3;
  d.keyed = {{1, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}};
  const tools::Bytes one = tools::WriteLightData(d);
  d.intensity[0] = 0.2f;
  d.cameraRelative = 1;
  d.keyed.push_back({1, {0, 0, 0, 0}});
  const tools::Bytes two = tools::WriteLightData(d);
  tools::Bytes bytes = {uint8_t(one.size()), uint8_t(one.size() >> 8), 16, 30};
  bytes.insert(bytes.end(), one.begin(), one.end());
  bytes.insert(bytes.end(), two.begin(), two.end());
  emit("two_files", bytes);
});
