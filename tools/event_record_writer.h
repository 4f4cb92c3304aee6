// Writers of the records scripts hand the field events: shop records (157
// words: id, name text, two unused words, story-progress threshold,
// successor, goods count, up to 150 goods) and site parameter blocks (a
// 32-byte site code, then words 8-44), in either byte order; macro-camera
// parameter records in the native layout (284 bytes, little-endian, texts
// as 64-bit values) and the DREMA layout (256 bytes, texts as 32-bit
// handles, in either byte order); directional-light blocks (128 bytes:
// eight floats and a byte).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct ShopRecordDesc {
  int32_t id = 0;
  int32_t nameText = 0;
  int32_t threshold = 0;
  int32_t successor = 0;
  std::vector<int32_t> goods;
  int32_t countDelta = 0;  // added to the stored goods count (bad records)
};
Bytes WriteShopRecord(const ShopRecordDesc& shop, bool bigEndian = false);

struct SiteParamsDesc {
  std::string code;              // at most 31 characters, or longer for bad blocks
  std::map<int, int32_t> words;  // word number (8-44) -> value
};
Bytes WriteSiteParams(const SiteParamsDesc& site, bool bigEndian = false);

struct CameraRecordDesc {
  uint64_t name = 0;  // text value (a pointer, or a handle in the DREMA layout)
  uint8_t mode = 0;
  uint8_t type = 0;     // 1: eye and focus are world points (native layout only)
  uint64_t target = 0;  // a person id below 65536, else a text value
  float focus[3] = {0, 0, 0};
  float eye[3] = {0, 150, -1000};
  float roll = 0, fov = 45, nearZ = 10, farZ = 10000;
  float values[2] = {1000.0f, 0.08f};
  float limits[12] = {-1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f, -1e6f, 1e6f};
  float shiftTime = 0;
  int32_t ids[2] = {0, 0};
  uint64_t further = 0;
  float furtherValue = 0;
  struct Preset {
    uint64_t name = 0;
    float time = 0;
  } presets[4];
};
Bytes WriteCameraRecord(const CameraRecordDesc& camera);
Bytes WriteDremaCameraRecord(const CameraRecordDesc& camera, bool bigEndian = false);

struct DirectionalLightDesc {
  float values[8] = {0.7f, 0.7f, 0, -0.8f, 0, 0.6f, -1.0f, 0.6f};
  uint8_t flag = 0;
};
Bytes WriteDirectionalLightBlock(const DirectionalLightDesc& light);

}  // namespace tools
