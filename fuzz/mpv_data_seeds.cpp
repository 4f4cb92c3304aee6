// Seeds for mpv_data_fuzz: a query point, then part visibility files from
// the writer.
#include <cstring>

#include "fuzz/fuzz_seeds.h"
#include "tools/field_view_writer.h"

static fuzz::Register r("mpv_data_fuzz", [](const fuzz::Emit& emit) {
  tools::MpvPolygonDesc low, high;
  low.points = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
  low.parts = {"ROOM_A", "ROOM_B"};
  high.points = {{0, 50, 0}, {0, 50, 100}, {100, 50, 100}, {100, 50, 0}};
  high.parts = {"ROOF"};
  // Both squares of mysd34 span 0 to 100 in x and z, so the point lies within their outlines, 10
  // above the low one and 40 below the high one; mysd35 has only the square above it.
  const float point[3] = {50, 10, 50};
  std::vector<uint8_t> bytes(sizeof point);
  std::memcpy(bytes.data(), point, sizeof point);
  const auto file = tools::WriteMpvData({{"mysd34", {low, high}}, {"mysd35", {high}}});
  bytes.insert(bytes.end(), file.begin(), file.end());
  emit("two_maps", bytes);
});
