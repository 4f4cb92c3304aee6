// Writers of "common/chr.dat" (rows, extra parts, named values, colours,
// 128-byte records and the string pool, little-endian) and
// "common/basebones.dat" (an FPS4 pack of base skeletons by name).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/chara_pack_writer.h"
#include "tools/writer_util.h"

namespace tools {

struct ChrColorDesc {
  float rgba[4] = {255, 255, 255, 255};
  uint8_t slot = 0;
};

struct ChrRowDesc {
  std::string parts[8];
  std::string name;
  std::string skeleton;
  std::string motionSet;
  std::string motionScripts[8];
  std::string lookAt;
  std::vector<std::pair<std::string, std::string>> texturePairs;
  std::vector<std::string> extraParts;
  std::vector<std::pair<std::string, uint16_t>> namedValues;
  std::vector<ChrColorDesc> colors;
  std::vector<uint8_t> partFlags;  // values v: part slot v - 1
  std::vector<std::array<uint8_t, 128>> records;
  uint8_t modelFlag = 0;
};

Bytes WriteChrTable(const std::vector<ChrRowDesc>& rows);
// Row offsets, for tests that damage one field.
constexpr size_t kChrHeaderSize = 56;
constexpr size_t kChrRowBytes = 720;

Bytes WriteBaseBones(const std::vector<NamedBytes>& skeletons);

}  // namespace tools
