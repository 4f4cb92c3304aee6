// Arbitrary bytes as "common/lookat.dat": bound, then entries looked up by
// fixed names and a name from the input's last bytes and applied to a
// solver record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/model/look_at.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LookAtTable table;
  if (!InitLookAtTable(&table, data, size).ok()) return 0;
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 6 ? size - 6 : 0), size > 6 ? 6 : size);
  LookAtSolver solver;
  for (const char* name : {"LOOK_PC", "", tail.c_str()}) {
    const uint8_t* entry = FindLookAtDefine(&table, name);
    ApplyLookAtDefine(&solver, entry, 0.5f, entry && entry[8] & 1);
  }
  return 0;
}
