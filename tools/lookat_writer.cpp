/*
 * Writes a 24-byte header, fixed-size entries and a string area. Names are gathered first so that
 * each entry can store its name's offset within that area; a repeated name is stored again.
 */
#include "tools/lookat_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace tools {

using base::StoreF32LE;
using base::StoreU32LE;
using base::StoreU64LE;

Bytes WriteLookAtTable(const std::vector<LookAtEntryDesc>& entries, const char* magic) {
  constexpr size_t kHeader = 24, kEntry = 516;
  Bytes strings;
  std::vector<uint64_t> names;
  for (const LookAtEntryDesc& e : entries) {
    names.push_back(strings.size());
    strings.insert(strings.end(), e.name.begin(), e.name.end());
    strings.push_back(0);
  }
  Bytes out(kHeader + kEntry * entries.size(), 0);
  // At most 8 bytes are copied; a shorter magic leaves zeros behind it.
  std::memcpy(out.data(), magic, std::min<size_t>(std::strlen(magic), 8));
  StoreU32LE(out.data() + 12, uint32_t(kHeader));
  StoreU32LE(out.data() + 16, uint32_t(entries.size()));
  // Read before the strings are appended, so it is their start: 24 + 2 * 516 = 1056 for two
  // entries.
  StoreU32LE(out.data() + 20, uint32_t(out.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = out.data() + kHeader + kEntry * i;
    StoreU64LE(e, names[i]);
    StoreF32LE(e + 8, entries[i].eyeHeight);
    StoreF32LE(e + 12, entries[i].shareRate);
    StoreF32LE(e + 16, entries[i].eyeRange);
    for (int k = 0; k < 4; ++k) {
      // The blocks start at 68, 132, 196 and 260; only the first 20 bytes of each are filled.
      uint8_t* b = e + 68 + 64 * k;
      const LookAtBlockDesc& d = entries[i].blocks[k];
      StoreF32LE(b, d.gain);
      StoreF32LE(b + 4, d.maxStep);
      StoreF32LE(b + 8, d.yaw);
      StoreF32LE(b + 12, d.up);
      StoreF32LE(b + 16, d.down);
    }
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

}  // namespace tools
