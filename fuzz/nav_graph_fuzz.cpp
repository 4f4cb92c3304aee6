// Arbitrary bytes as a navigation graph ("KZRGRAF"): the first byte says
// whether they are packed; a graph that is taken answers every query, and
// what it hands out lies inside its image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory.h"
#include "field/npc/navigation.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool packed = data[0] & 1;
  ++data;
  --size;
  GraphFile g;
  bool ok;
  if (packed) {
    ok = g.Create(data, size, true);
  } else {
    void* block = MemAlloc(size ? size : 1, 16);
    if (size) std::memcpy(block, data, size);
    ok = g.Create(block, size, false);
  }
  if (!ok) {
    CHECK(!g.IsReady() && g.GetNodeCount() == 0 && g.GetName() == nullptr);
    return 0;
  }
  const uint8_t* begin = g.GetData();
  const uint8_t* end = begin + g.GetSize();
  auto inside = [&](const uint8_t* p, size_t n) {
    if (p) CHECK(p >= begin && p <= end && size_t(end - p) >= n);
  };
  for (uint32_t i = 0; i <= g.GetNodeCount() && i < 4096; ++i) inside(g.GetNode(i), GraphFile::kNodeSize);
  for (uint32_t i = 0; i <= g.GetEdgeCount() && i < 4096; ++i) inside(g.GetEdge(i), GraphFile::kEdgeSize);
  for (uint32_t i = 0; i <= g.GetRecordCount() && i < 4096; ++i) inside(g.GetRecord(i), GraphFile::kRecordSize);
  for (uint32_t i = 0; i <= g.GetIndexCount() && i < 4096; ++i) g.GetIndex(i);
  if (const char* name = g.GetName()) {
    inside(reinterpret_cast<const uint8_t*>(name), 1);
    CHECK(std::memchr(name, 0, size_t(end - reinterpret_cast<const uint8_t*>(name))) != nullptr);
  }
  for (int32_t k = -1; k <= 4; ++k) {
    g.GetHeaderFloat(k);
    g.GetHeaderValue(k);
  }
  g.IsFlagSet();
  return 0;
}
