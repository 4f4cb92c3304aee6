// Writer of the field data file "map/fieldsettings.dat" (magic "KZ5FLDD"):
// a 128-byte header with the world and block sizes and the section offsets
// and counts, then the sections in header order. Fields not given are zero.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct FieldSettingsProgress {
  uint32_t chapter = 0;
  int16_t skyVariant = -1;
  uint16_t driftIce = 0;
  uint16_t crystal = 0;
  std::array<uint8_t, 96> areaWeather{};
};

struct FieldSettingsRoute {
  uint32_t firstPoint = 0, pointCount = 0, chapter = 0;
  float speed = 0.0f;
};

struct FieldSettings {
  float worldWidth = 0, worldDepth = 0, blockWidth = 0, blockDepth = 0;
  // Seven floats of each camera setting, seven words (two i32, five f32) of
  // each spawn setting, {spawn index, stage adjustment} of each area kind,
  // four floats of each vehicle (ride radius, collision radius, top speed,
  // rest height).
  std::vector<std::array<float, 7>> cameras;
  struct Spawn {
    int32_t liveLimit = 0, interval = 0;
    float minDistance = 0, maxDistance = 0, spread = 0, clearance = 0, removeDistance = 0;
  };
  std::vector<Spawn> spawns;
  std::vector<std::pair<int32_t, int16_t>> areaKinds;
  std::vector<std::array<uint8_t, 8>> weatherRows;
  std::vector<FieldSettingsProgress> progress;
  std::vector<FieldSettingsRoute> routes;
  std::vector<std::array<float, 4>> vehicles;
  // Each vehicle's drive, damping and two shake values (+12, +16, +24, +28);
  // zero for a vehicle without a row here.
  std::vector<std::array<float, 4>> vehicleSteering;
  std::vector<std::array<float, 3>> routePoints;
};

Bytes WriteFieldSettings(const FieldSettings& settings);

// A small world of the world map's tests and fuzz targets: 8000 x 6000 in
// blocks of 1000 (8 x 6 blocks), one camera record for the party on foot
// and one for each vehicle, one spawn record, area kind 0 using it, two
// routes (four and three points) and two vehicles.
FieldSettings SmallWorldSettings();

}  // namespace tools
