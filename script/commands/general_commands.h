// The general native commands that every script host reaches: arithmetic and
// random numbers, C-style strings, memory copy and fill, 3-vectors and 4x4
// matrices (with the byte-order rules of data inside DREMA images), and the
// ring of temporary matrices they copy their operands into.
#pragma once
#include <cstdint>

#include "engine/math.h"

namespace script::commands {

// What the commands need of the owners above the script engines; installed
// at start-up. Without a hook `get_string_count` answers 0 and
// `mtx_effect_player` writes nothing.
struct GeneralCommandHooks {
  // The character count of a UTF-8 text.
  int32_t (*countUtf8Chars)(const char* text) = nullptr;
  // out = rotation about y, x, z (radians) x scale x translation, each part
  // only when given.
  Matrix4* (*buildRotTransMatrix)(Matrix4* out, const Vec3* position, const Vec3* rotation,
                                  const Vec3* scale) = nullptr;
};
void SetGeneralCommandHooks(const GeneralCommandHooks& hooks);
const GeneralCommandHooks& GetGeneralCommandHooks();

// Puts every general command into the command table.
void RegisterGeneralCommands();

// Per-family registration (general_*.cpp).
void RegisterMathCommands();
void RegisterStringCommands();
void RegisterMemoryCommands();
void RegisterVectorCommands();

// The temporary matrix ring: 32 slots and a write index.
constexpr int kTempMatrixSlots = 32;
extern Matrix4 gTempMatrices[kTempMatrixSlots];
extern int gTempMatrixIndex;
// The slot at the index; the index moves on (from 31 back to 0).
inline Matrix4* TakeTempMatrix() {
  Matrix4* slot = &gTempMatrices[gTempMatrixIndex];
  gTempMatrixIndex = gTempMatrixIndex + 1 == kTempMatrixSlots ? 0 : gTempMatrixIndex + 1;
  return slot;
}
int TempMatrixIndex();
void ResetTempMatrices();

}  // namespace script::commands

// Copies a matrix into the next ring slot and returns the slot; the copy
// lives until the ring comes round to it again.
Matrix4* ScriptTempMatrix(const Matrix4* m);
