// The numbered parameters of a live effect parts sprite (scene-object kind
// 6): ids 0-130 name fields of its parameter block or of its parts block.
// Most fields come in groups: one id sets the whole vector (2, 3 or 4
// floats; set only), the ids after it address its components.
#pragma once
#include <cstdint>

constexpr int32_t kPartsParamCount = 131;

// The number of floats a vector id copies (2, 3 or 4); 0 for every other id.
int32_t PartsParamVectorSize(int32_t id);

// Writes one parameter: integer fields and the flag operations (ids 0-2
// set, set bits, clear bits of the parameter flags, 4-6 of the parts
// flags) take `integer`, float fields `value`, vector ids the floats at
// `vector` (at least PartsParamVectorSize of them; null copies nothing).
// Unknown ids, stale handles and objects of another kind change nothing.
void SetPartsParam(uint64_t handle, int32_t id, int32_t integer, const float* vector, float value);
// Reads one parameter: ids 3-130 that are not vector ids answer their
// integer or float; everything else (and a stale handle or another kind)
// answers 0. A double holds every 32-bit integer exactly.
double GetPartsParam(uint64_t handle, int32_t id);
