// Writer of map lists.
#include "tools/map_list_writer.h"

#include "base/bytes.h"

namespace tools {

Bytes WriteMapList(const std::vector<MapListEntry>& rows) {
  const size_t table = 24;
  const size_t area = table + rows.size() * 48;
  // The extra byte is the string area's leading zero, so the first text put lands at offset 1:
  // "AB" takes 1 to 3 and the next text starts at 4.
  Bytes out(area + 1, 0);
  base::StoreU32LE(&out[12], uint32_t(table));
  base::StoreU32LE(&out[16], uint32_t(rows.size()));
  base::StoreU32LE(&out[20], uint32_t(area));
  auto put = [&](const std::string& s) -> uint64_t {
    if (s.empty()) return 0;
    const uint64_t at = out.size() - area;
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    return at;
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const MapListEntry& e = rows[i];
    const uint64_t name = put(e.name), pack = put(e.pack), program = put(e.program);
    const uint64_t dic = put(e.textureDictionary);
    // The row pointer is taken only after the four puts, because each put can grow and reallocate
    // the buffer and would leave an earlier pointer dangling.
    uint8_t* r = &out[table + i * 48];
    base::StoreU64LE(r, name);
    base::StoreU64LE(r + 8, pack);
    base::StoreU64LE(r + 16, program);
    base::StoreU64LE(r + 28, dic);
    base::StoreU16LE(r + 36, uint16_t(e.area));
  }
  return out;
}

}  // namespace tools
