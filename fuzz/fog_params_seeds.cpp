// Seeds for fog_params_fuzz: a perspective projection, every fog switched
// on, then setter values of small integers, of plausible distances, and of
// near beyond far.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Put(std::vector<uint8_t>* out, const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out->insert(out->end(), b, b + n);
}

void Emit(const fuzz::Emit& emit) {
  // Row-vector perspective: x scale 1.5, y scale 2, near 1, far 100.
  float projection[16] = {};
  projection[0] = 1.5f;
  projection[5] = 2.0f;
  projection[10] = 100.0f / 99.0f;
  projection[11] = 1.0f;
  projection[14] = -100.0f / 99.0f;
  const struct {
    const char* name;
    float nearD, farD;
  } seeds[] = {{"ints", 1, 2}, {"distances", 10, 50}, {"near_beyond_far", 60, 50}};
  for (const auto& s : seeds) {
    std::vector<uint8_t> bytes;
    Put(&bytes, projection, sizeof projection);
    const uint8_t on = 0x1F, yes = 1;
    Put(&bytes, &on, 1);
    for (int field = 0; field < 48; ++field) {
      // Flags and ramp rows take 1; floats alternate between the near and
      // far distances.
      const float v = field % 2 ? s.farD : s.nearD;
      Put(&bytes, field % 5 == 0 ? static_cast<const void*>(&yes) : &v, field % 5 == 0 ? 1 : 4);
    }
    emit(s.name, bytes);
  }
}

fuzz::Register gRegister("fog_params_fuzz", Emit);

}  // namespace
