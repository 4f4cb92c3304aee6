// Writers of map packs (FPS4 packs whose entries are numbered: camera data,
// collision meshes, environment data, named entries from 50, parts from
// 100, further environment entries from 1100) and of the camera data file
// "KZ5CAMD" they carry in entry 0.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct MapPackEntry {
  std::string name;  // the 32-byte entry name
  std::string path;  // the path text with its keywords
  Bytes data;
};

// Entry numbers absent from the map are written without data (missing).
Bytes WriteMapPack(const std::string& archiveName, const std::map<uint32_t, MapPackEntry>& entries);

struct CameraAreaDesc {
  uint32_t record = 0;
  float centre[3] = {};
  float radius = 0.0f;
  std::vector<std::array<float, 3>> points;
  // Overrides of the point count and first point (tests of bad areas).
  bool rawPoints = false;
  uint32_t pointCount = 0, firstPoint = 0;
};

struct CameraRecordDesc {
  std::string name;
  uint8_t type = 0, followMode = 0;
  std::string target = "none";
  float focus[3] = {}, eye[3] = {0, 100, -300};
  float rollDeg = 0, fovDeg = 45, nearZ = 10, farZ = 10000, maxSpeed = 800, smoothTime = 0.2f;
  float eyeBox[6] = {-100000, 100000, -100000, 100000, -100000, 100000};
  float focusBox[6] = {-100000, 100000, -100000, 100000, -100000, 100000};
  float defaultBlend = 0;
  uint32_t areaA = 0, areaB = 0;
  std::string motionPart;
  float motionTime = 0;
  std::string presetNames[4];
  float presetTimes[4] = {};
};

struct CameraDataDesc {
  std::vector<CameraAreaDesc> areas;
  std::vector<CameraRecordDesc> records;
};
Bytes WriteCameraData(const CameraDataDesc& desc);
// Offsets inside a written camera data file, for tests that damage one field.
constexpr size_t kCameraDataAreaTable = 36;
inline size_t CameraDataRecordOffset(size_t areas, size_t i) { return 36 + 28 * areas + 284 * i; }

}  // namespace tools
