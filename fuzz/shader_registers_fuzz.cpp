// Arbitrary bytes as one shader's DXBC bytecode: the register lists derived
// from it must stay inside their rows and list registers in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gfx/device/shader/shader_pack.h"

namespace {

void CheckRow(const int32_t* row, uint32_t words) {
  if (row[0] < 0 || uint32_t(row[0]) > words - 1) std::abort();
  for (int32_t i = 0; i < row[0]; ++i)
    if (row[1 + i] != i) std::abort();
  for (uint32_t i = uint32_t(row[0]) + 1; i < words; ++i)
    if (row[i] != -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t vertexBools[2], vertexFloats[161], pixelBools[65], pixelFloats[145];
  if (DeriveRegisterLists(data, size, 2, vertexBools, 161, vertexFloats)) {
    CheckRow(vertexBools, 2);
    CheckRow(vertexFloats, 161);
  }
  if (DeriveRegisterLists(data, size, 65, pixelBools, 145, pixelFloats)) {
    CheckRow(pixelBools, 65);
    CheckRow(pixelFloats, 145);
  }
  return 0;
}
