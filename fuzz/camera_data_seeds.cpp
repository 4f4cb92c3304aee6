// Seeds for camera_data_fuzz: 48 bytes of query points, then camera data
// from the writer.
#include <cstring>

#include "fuzz/fuzz_seeds.h"
#include "tools/map_pack_writer.h"

static fuzz::Register r("camera_data_fuzz", [](const fuzz::Emit& emit) {
  tools::CameraDataDesc d;
  d.records.resize(3);
  d.records[0].name = "A";
  d.records[1].name = "B";
  d.records[1].target = "myself";
  d.records[1].presetNames[0] = "A";
  d.records[1].presetTimes[0] = 0.5f;
  d.records[2].name = "Blend";
  d.records[2].type = 1;
  d.records[2].areaB = 1;
  tools::CameraAreaDesc a, b;
  a.radius = b.radius = 150;
  a.points = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
  b.record = 1;
  b.centre[0] = 300;
  b.points = {{300, 0, 0}, {400, 0, 0}, {400, 0, 100}};
  d.areas = {a, b};
  // Four x, y, z points, in the layout the target copies out first. In x and z, (50, 50) lies
  // inside the square a, (200, 50) between the areas, (350, 20) inside the triangle b, and (-1,
  // -1) just outside a's corner. Dropping a point would shift the file's start.
  const float points[12] = {50, 0, 50, 200, 0, 50, 350, 10, 20, -1, 0, -1};
  std::vector<uint8_t> bytes(sizeof points);
  std::memcpy(bytes.data(), points, sizeof points);
  const auto file = tools::WriteCameraData(d);
  bytes.insert(bytes.end(), file.begin(), file.end());
  emit("areas", bytes);
});
