// Writers of "common/motiondefines.dat" (sets and definitions sorted by
// name, step and parameter tables, four string pools) and
// "common/motionscripts.dat" (an FPS4 pack of motion scripts: entries,
// rules and a string pool each), little-endian as the game reads them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

struct MotionStepDesc {
  std::string format;                             // clip format ("%s/RUN"); empty: the step names no clip
  std::string argument;                           // the format's argument
  std::vector<std::pair<int16_t, float>> params;  // up to 8 (code, value) pairs
};

struct MotionDefineDesc {
  std::string name;
  std::vector<MotionStepDesc> steps;
};

struct MotionSetDesc {
  std::string name;
  std::vector<MotionDefineDesc> defines;
};

// Sets and each set's definitions are written sorted by name.
Bytes WriteMotionDefines(std::vector<MotionSetDesc> sets);

// Byte offsets of the header words, for tests that damage one.
constexpr size_t kMotionDefinesSetTableOffset = 12;
constexpr size_t kMotionDefinesStepTableOffset = 60;

struct MotionRuleDesc {
  uint16_t condition = 1;
  float parameter = 0.0f;
  std::string motion;  // empty: offset 0 (the entry's own name)
  uint16_t blendFlag = 0;
  float blendTime = 0.0f;
};

struct MotionScriptEntryDesc {
  std::string name;  // empty: the default entry (name offset 0)
  std::vector<MotionRuleDesc> rules;
};

struct MotionScriptDesc {
  std::string name;
  std::vector<MotionScriptEntryDesc> entries;
};

Bytes WriteMotionScript(const MotionScriptDesc& script);
Bytes WriteMotionScripts(const std::vector<MotionScriptDesc>& scripts);

}  // namespace tools
