// Small helpers the parameter records' setters share.
#pragma once
#include <initializer_list>

// Writes `values` to out[0], out[1], ... (out holds at least that many).
inline void PutFloats(float* out, std::initializer_list<float> values) {
  for (float f : values) *out++ = f;
}
