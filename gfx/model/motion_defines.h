// Motion definitions ("common/motiondefines.dat") and motion scripts
// ("common/motionscripts.dat"). A definition is a short program of motion
// steps; each step names a clip by a format and an argument and points at a
// record of eight (code, value) step parameters that the motion controller
// runs. A motion script picks the next motion for the motions a character
// plays, by rules guarded by conditions.
//
// Both files are outside input: every table, index, pool offset and range is
// checked when the file loads, and a damaged file loads as empty (no sets,
// no scripts) with one message through DebugPrintf.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

using CharaHandle = uint64_t;

struct MotionStep {
  uint16_t clipArgument = 0;  // clip-argument pool offset
  uint16_t clipFormat = 0;    // clip-format pool offset; 0: no clip
  uint16_t params = 0;        // parameter record index
  uint16_t reserved = 0;
};

struct MotionParams {
  int16_t code[8] = {};
  float value[8] = {};
};

struct MotionDefine {
  const char* name = nullptr;
  const MotionStep* steps = nullptr;
  uint32_t stepCount = 0;
};

struct MotionDefineSet {
  const char* name = nullptr;
  const MotionDefine* defines = nullptr;
  uint16_t count = 0;
};

constexpr int kMotionClipNameMax = 127;

// Loads "common/motiondefines.dat" (a damaged or missing file: no sets).
void LoadMotionDefines();
void ReloadMotionDefines();
// Binds a file image (copied); the reason when it is refused (then empty).
base::Status LoadMotionDefinesFromMemory(const void* data, size_t size);
int GetMotionDefineSetCount();
int GetMotionDefineCount();
const MotionDefineSet* FindMotionDefineSet(const char* name);
const MotionDefine* FindMotionDefineInSet(const MotionDefineSet* set, const char* name);
// The first parameter of a step with this code (false when none).
bool FindMotionStepParam(const MotionStep* step, int code, float* out);
// A step or condition parameter read as an integer: truncated toward zero;
// NaN and values outside the int range give INT32_MIN, as the processor's
// conversion does.
inline int32_t MotionParamInt(float v) {
  if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
  return int32_t(v);
}
// Forms a step's clip name into the shared 256-byte buffer: the format
// applied to the argument (up to three "%s", and "%%"), at most 127
// characters. Null for a step without clip or with any other format.
const char* FormatMotionStepClip(const MotionStep* step);
// The same formatter for any format and argument, into out[128].
bool FormatMotionClipName(char* out, const char* format, const char* argument);

// Script command 202: get_motion_define_param(set, definition, code, out).
// The out value is written only when a parameter was found.
bool GetMotionDefineParam(const char* setName, const char* defineName, int code, float* out);

// ---- motion scripts -----------------------------------------------------------

struct MotionScriptRule {
  uint16_t condition = 0;
  float parameter = 0.0f;
  const char* motion = nullptr;  // null: the entry's own name
  uint16_t blendFlag = 0;
  float blendTime = 0.0f;
};

struct MotionScriptEntry {
  const char* name = nullptr;  // null: the default entry
  const MotionScriptRule* rules = nullptr;
  uint16_t ruleCount = 0;
};

struct MotionScriptData;

struct MotionScript {
  char name[64] = {};
  const MotionScriptData* data = nullptr;

  // The motion name the script picks for the character, or null.
  static const char* Evaluate(const MotionScript* script, CharaHandle chara, int32_t* blendFlag, float* blendTime);
  static const MotionScriptRule* FirstPassingRule(CharaHandle chara, const MotionScriptRule* rules, uint16_t count);
};

// Loads "common/motionscripts.dat" (a damaged or missing file: no scripts).
void LoadMotionScripts();
base::Status LoadMotionScriptsFromMemory(const void* data, size_t size);
int GetMotionScriptCount();
// Empties the script; binds the named script when there is one.
bool LoadMotionScript(MotionScript* out, const char* name);
const MotionScriptRule* FindMotionScriptEntry(const MotionScript* script, const char* entry, const char* motion,
                                              int condition);
// The entries of a bound script (none for an empty one) and the text at
// its pool's offset 0.
const MotionScriptEntry* MotionScriptEntries(const MotionScript* script, size_t* count);
const char* MotionScriptPoolStart(const MotionScript* script);
// Condition ids 1-20 (anything else is false).
bool EvaluateMotionCondition(int id, CharaHandle chara, float parameter);

// Forgets both files (tests, shutdown).
void ClearMotionDefinesAndScripts();
