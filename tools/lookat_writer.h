// Writer of the look-at table "common/lookat.dat": the "KZ5LKAT" header,
// an array of 516-byte entries (name offset, eye height, share rate, eye
// range, four blocks of gain, maximum step and limits) and a string area,
// little-endian.
#pragma once
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct LookAtBlockDesc {
  float gain = 0.1f, maxStep = 3.0f, yaw = 45.0f, up = 20.0f, down = 20.0f;
};

struct LookAtEntryDesc {
  std::string name;
  float eyeHeight = 10.0f, shareRate = 0.1f, eyeRange = 60.0f;
  LookAtBlockDesc blocks[4];
};

Bytes WriteLookAtTable(const std::vector<LookAtEntryDesc>& entries, const char* magic = "KZ5LKAT");

}  // namespace tools
