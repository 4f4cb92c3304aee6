// Writers of a map's environment data files: fog data "KZ5FOGD" (in either
// byte order) and light data "KZ5LITD" (little-endian).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "tools/writer_util.h"

namespace tools {

// An empty name is written as no name.
struct FogADesc {
  std::string name;
  float value1 = 0, value2 = 0;
  float color[3] = {};
  float value3 = 0;
  uint8_t value4 = 0;
};
struct FogBDesc {
  std::string name;
  float value1 = 0, value2 = 0, angle = 0, percent1 = 0, percent2 = 0, value3 = 0;
  uint8_t value4 = 0, mode = 0;
};
struct FogCDesc {
  std::string name;
  float values[5] = {};  // values 1-5
  uint8_t switch1 = 0, switch2 = 0, value6 = 0;
  float value7 = 0;
};
struct FogDDesc {
  std::string name;
  float value1 = 0, value2 = 0;
  uint8_t value3 = 0;
  float value4 = 0;
};
struct FogEDesc {
  std::string name;
  uint8_t index = 0, enabled = 0, value1 = 0, value2 = 0;
  float angle = 0;
  float values[4] = {};  // values 3-6
  float color[4] = {};
};
struct FogFDesc {
  std::string name;
  float value1 = 0, value2 = 0;
  uint8_t enabled = 0, mode = 0;
  int8_t value3 = 0;
  uint8_t hasValue4 = 0, value4 = 0;
  float value5 = 0;
};
struct FogDataDesc {
  std::vector<FogADesc> a;
  std::vector<FogBDesc> b;
  std::vector<FogCDesc> c;
  std::vector<FogDDesc> d;
  std::vector<FogEDesc> e;
  std::vector<FogFDesc> f;
  uint8_t switches[4] = {1, 1, 1, 1};
};
// Sections follow the header in the order A, B, C, D, E, F, then the
// string area.
Bytes WriteFogData(const FogDataDesc& desc, base::Endian order = base::Endian::Little);
// Header offsets of each section's table offset (A to F), for tests that
// damage one.
constexpr size_t kFogSectionOffsetAt[6] = {12, 20, 28, 52, 44, 60};

struct LightKeyedDesc {
  int32_t key = 0;
  float values[4] = {};
};
struct LightDataDesc {
  float typed[3][4] = {};
  float color[4] = {};
  float ambient[4] = {};
  float intensity[2] = {};
  float direction[2][3] = {};
  uint8_t cameraRelative = 0;
  float current[25] = {};
  std::vector<LightKeyedDesc> keyed;
};
// The keyed table follows the fixed blocks.
Bytes WriteLightData(const LightDataDesc& desc);

}  // namespace tools
