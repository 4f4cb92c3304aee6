// Arbitrary bytes as a "STANDBYENEMY" block: a refused block leaves the
// record empty; a taken one has its counts within their tables and its
// names ended within 32 bytes, and writes back into a block that reads the
// same again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "field/npc/standby_enemy.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StandbyEnemyRecord r;
  // Short inputs are widened to a block, so that the layout is explored.
  std::vector<uint8_t> block(data, data + size);
  if (size > 0 && size < kStandbyBlockSize && (data[0] & 1)) {
    block.resize(kStandbyBlockSize, 0);
    block[0] = uint8_t(kStandbyBlockSize), block[1] = uint8_t(kStandbyBlockSize >> 8), block[2] = block[3] = 0;
    block[4] = uint8_t(kStandbyVersion), block[5] = block[6] = block[7] = 0;
  }
  if (!ReadStandbyEnemyBlock(block.data(), block.size(), &r)) {
    CHECK(r.areaValue == 0 && r.specialCount == 0 && r.maps[0].name[0] == '\0');
    return 0;
  }
  CHECK(r.specialCount <= uint32_t(kStandbySpecials));
  for (const StandbyMapRecord& m : r.maps) {
    CHECK(m.count <= uint32_t(kStandbyIdsPerMap));
    CHECK(std::memchr(m.name, 0, kStandbyNameSize) != nullptr);
  }
  std::vector<uint8_t> out(kStandbyBlockSize);
  WriteStandbyEnemyBlock(r, out.data(), out.size());
  StandbyEnemyRecord again;
  CHECK(ReadStandbyEnemyBlock(out.data(), out.size(), &again));
  CHECK(again.areaValue == r.areaValue && again.specialCount == r.specialCount);
  CHECK(std::memcmp(again.specials, r.specials, sizeof r.specials) == 0);
  for (int i = 0; i < kStandbyMapRecords; ++i) {
    CHECK(std::strcmp(again.maps[i].name, r.maps[i].name) == 0);
    CHECK(again.maps[i].count == r.maps[i].count && again.maps[i].age == r.maps[i].age);
    CHECK(std::memcmp(again.maps[i].ids, r.maps[i].ids, sizeof r.maps[i].ids) == 0);
  }
  return 0;
}
