// Effect calcs: a float of a scene object animated over its local time by
// a linear ramp, a sine wave or a fall with an optional bounce. Scene
// objects keep copies of their creator's calcs in blocks of one fixed pool
// of 4096.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kEffectCalcPoolSize = 4096;
constexpr float kEffectCalcStep = 1.0f / 60.0f;

enum EffectCalcType : uint8_t { kCalcLinear = 0, kCalcSine = 1, kCalcFall = 2 };

// The script-side layout, 136 bytes.
struct EffectCalc {
  float* target;
  float* source;  // null: the target itself
  uint8_t type;
  uint8_t reserved17[7];
  float start;
  float end;  // 0 or less: no end
  float multiplier;
  uint8_t reserved36[36];
  float params[5];
  uint8_t reserved92[44];
};
static_assert(sizeof(EffectCalc) == 136);
static_assert(offsetof(EffectCalc, type) == 16 && offsetof(EffectCalc, start) == 24);
static_assert(offsetof(EffectCalc, multiplier) == 32 && offsetof(EffectCalc, params) == 72);

// A scene object's copy of a calc and the creator's calc it came from.
struct EffectCalcBlock {
  EffectCalc calc;
  const EffectCalc* source;
  EffectCalcBlock* next;
  EffectCalcBlock* prev;
};

// Zeroes the calc, sets type, target and multiplier 1.0 and the type's
// defaults (sine: period 1, amplitude 1, the source at its own base; fall:
// velocity 500, bounce -1, time factor 1).
void InitEffectCalc(EffectCalc* calc, int type, float* target);

void EffectCalcPoolReset();
// Null when all blocks are taken.
EffectCalcBlock* EffectCalcAlloc();
void EffectCalcFree(EffectCalcBlock* block);
int EffectCalcUsedCount();

// Runs the calc when `time` lies in its window. A target or source is
// written or read when it lies in the object's parameter block
// (`params`, 256 bytes) or in a calc block of the pool (native floats), or
// in the data of a loaded script image (big-endian floats); a calc with
// any other pointer does nothing.
void EvaluateEffectCalc(EffectCalc* calc, float time, const void* params);

// Whether the 4 bytes at `address` lie in the data of a loaded script image.
bool EffectCalcIsScriptData(const void* address);
