// Writers of a map's environment data files: fog data "KZ5FOGD" and 2D sky
// data "KZ5SK2D" (in either byte order), light data "KZ5LITD", post-effect
// data "KZ5PSTD", sky data "KZ5SKYD" and water data "KZ5WTRD"
// (little-endian; the sky's first part D entry may carry three big-endian
// words).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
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

// The fields of a large entry by offset: 32-bit floats, 32-bit integers and
// bytes, written in the file's order over zeros.
struct EntryFields {
  std::vector<std::pair<uint16_t, float>> floats;
  std::vector<std::pair<uint16_t, int32_t>> ints;
  std::vector<std::pair<uint16_t, uint8_t>> bytes;
  EntryFields& F(uint16_t at, float v) {
    floats.emplace_back(at, v);
    return *this;
  }
  EntryFields& I(uint16_t at, int32_t v) {
    ints.emplace_back(at, v);
    return *this;
  }
  EntryFields& B(uint16_t at, uint8_t v) {
    bytes.emplace_back(at, v);
    return *this;
  }
};

struct PostADesc {
  int32_t id = 0;
  uint8_t on = 1, value1 = 0, switch1 = 0, value2 = 0;
  float value3 = 0;
  float color[4] = {};
  uint8_t switch2 = 0;
};
struct PostBDesc {
  int32_t key = 0;
  uint8_t on = 1, switch1 = 0, switch2 = 0, value1 = 0, switch3 = 0;
  float value2 = 0;
  float color1[3] = {}, color2[3] = {};
  float alpha = 0;
};
struct PostCDesc {
  std::string name;  // empty: no name
  float values[3] = {};
};
struct PostDDesc {
  uint8_t on = 1;
  float values[3] = {};
  int32_t value4 = 0;
  float alpha = 0;
};
struct PostEDesc {
  uint8_t on = 1;
  float direction[3] = {};
  float strength = 0;
  float further[9] = {};
};
// The light-shaft entry: 129 fields of 4 bytes, set by field number (byte
// fields by their byte offset) through `fields`, over the named ones.
struct PostFDesc {
  uint8_t on = 1, mode = 0, value1 = 0, value2 = 0, extraPass = 0;
  float directionA[3] = {}, directionB[3] = {};
  int32_t value3 = 0;
  float points[8][3] = {};
  float color[4] = {};
  EntryFields fields;  // further fields by byte offset
};
struct PostEffectDataDesc {
  std::vector<PostADesc> a;
  std::vector<PostBDesc> b;
  std::vector<PostCDesc> c;
  std::vector<PostDDesc> d;
  std::vector<PostEDesc> e;
  std::vector<PostFDesc> f;
};
// Sections follow the header in the order A to F, then the string area.
Bytes WritePostEffectData(const PostEffectDataDesc& desc);
// Header offsets of each section's table offset and count (A to F).
constexpr size_t kPostSectionOffsetAt[6] = {12, 20, 28, 40, 48, 56};

struct SkyKeyDesc {
  float position = 0;
  float color[3] = {};
};
struct SkyGradientDesc {
  uint8_t on = 1, value1 = 0;
  float value2 = 0, value3 = 0;
  float color[4] = {};
};
// Extra record 1 (sun) and 2 (moon: value1 is the part number).
struct SkyExtraDesc {
  uint8_t on = 0, value1 = 0;
  float angles[2] = {};
  float value2 = 0;
  float color[4] = {};
  float value3 = 0, value4 = 0;
};
// A sky part: byte 0 the key, byte 1 on, further fields by offset.
struct SkyPartDesc {
  uint8_t key = 0, on = 1;
  EntryFields fields;
};
struct SkyDataDesc {
  uint8_t on = 1;
  float values[2] = {};
  uint8_t gradientOn = 0;
  float gradientValues[4] = {};  // values 1 to 4
  float gradientScale[4] = {255, 255, 255, 255};
  float partC[2] = {};
  float color[3] = {};
  std::vector<SkyKeyDesc> keys;
  std::vector<SkyGradientDesc> gradients;
  SkyExtraDesc extra[2];
  std::vector<SkyPartDesc> parts[4];  // A, B, C, D
  // The first part D entry's words at 32, 36 and 40 written big-endian.
  bool partDBigEndian = false;
};
Bytes WriteSkyData(const SkyDataDesc& desc);

struct Sky2DLayerDesc {
  uint8_t key = 0, on = 1;
  float position[3] = {}, angles[3] = {};
  float scale = 1;
  float color[4] = {255, 255, 255, 255};
  float speed = 1;
};
struct Sky2DDataDesc {
  uint8_t on = 1;
  float origin[3] = {};
  float scale = 1;
  std::vector<Sky2DLayerDesc> a, b;
};
Bytes WriteSky2DData(const Sky2DDataDesc& desc, base::Endian order = base::Endian::Little);

struct WaterFogDesc {
  float value1 = 0, height = 0;
  float color[3] = {};
  float fog1 = 0;
  uint8_t hasFog2 = 0, fog2 = 0, switch1 = 0, switch2 = 0;
  float fog3 = 0;
  float tint1[3] = {}, tint2[3] = {};
  float color2[3] = {};
  float second1 = 0;
  uint8_t hasSecond2 = 0, second2 = 0;
  float second3 = 0;
};
// A surface: bytes 4 to 11 are its switches (surface on, layers 1 to 5,
// waves, layer 8); further fields by offset.
struct WaterSurfaceDesc {
  int32_t key = 0;
  uint8_t switches[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  EntryFields fields;
};
struct WaterDataDesc {
  WaterFogDesc fog;
  std::vector<WaterSurfaceDesc> surfaces;
};
// The fog record follows the header, then the surfaces.
Bytes WriteWaterData(const WaterDataDesc& desc);
constexpr size_t kWaterSurfacesAt = 24 + 276;

}  // namespace tools
