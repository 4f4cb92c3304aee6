// Arbitrary bytes as "map/fieldsettings.dat" ("KZ5FLDD"): the last 16 bytes
// (when there) choose the queries; the rest is the file. Every accessor, the
// progress walk, both weather operations and the world-map blocks are asked.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "field/map/field_data_view.h"
#include "field/map/world_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kTail = 16;
  uint8_t q[kTail] = {};
  const size_t fileSize = size > kTail ? size - kTail : size;
  if (size > kTail) std::memcpy(q, data + fileSize, kTail);
  std::vector<uint8_t> file(data, data + fileSize);
  FieldDataView& view = GetFieldDataView();
  if (!view.Bind(file.data(), file.size())) return 0;
  const int32_t i = int32_t(base::LoadU32LE(q));
  const uint32_t counter = base::LoadU32LE(q + 4);
  const int32_t area = int32_t(q[8]) - 8;
  view.GetHeader();
  for (int32_t k : {i, i & 7, -1, 0}) {
    view.GetCameraSettings(k);
    view.GetSpawnSettings(k);
    view.GetAreaKindSettings(k);
    view.GetRoute(k);
    view.GetVehicleSettings(k);
    view.GetRoutePoint(k);
    view.GetWeatherRow(k);
  }
  view.FindProgressSettings(counter);
  char out[32];
  view.CheckWeather(out, sizeof out, counter, area, "rain3");
  view.PickRandomWeather(out, sizeof out, counter, area);
  const float position[3] = {float(int16_t(base::LoadU16LE(q + 10))) * 8.0f, 0.0f,
                             float(int16_t(base::LoadU16LE(q + 12))) * 8.0f};
  WorldBlockInfo info;
  GetWorldBlockInfo(&info, position);
  char name[64];
  GetWorldBlockMapName(name, sizeof name, int8_t(q[14]), int8_t(q[15]), counter);
  WorldBlockInfo near[9];
  GetNearestWorldBlocks(near, 9, position);
  view.Unbind();
  return 0;
}
