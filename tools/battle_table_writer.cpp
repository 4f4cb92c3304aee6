// EMST and TA sets.
#include "tools/battle_table_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace tools {

Bytes WriteEmstSet(const std::vector<EmstRow>& rows, int32_t countDelta) {
  Bytes out(16, 0);
  std::memcpy(out.data(), "Z5BTEMST", 8);
  base::StoreU32LE(&out[8], uint32_t(int32_t(rows.size()) + countDelta));
  base::StoreU32LE(&out[12], 0);
  for (const EmstRow& r : rows) {
    const size_t at = out.size();
    // A length word above 64 KiB is a damaged form: it claims more than is written.
    out.resize(at + (r.length > 65536 ? 260 : std::max<uint32_t>(r.length, 260)), 0);
    base::StoreU32LE(&out[at], r.length);
    base::StoreU32LE(&out[at + 28], r.id);
    base::StoreU32LE(&out[at + 256], r.listed ? 1 : 0);
  }
  base::StoreU32LE(&out[12], uint32_t(out.size()));  // an empty string area at the end
  return out;
}

Bytes WriteTaSet(const std::vector<TaRow>& rows) {
  Bytes out(20, 0);
  std::memcpy(out.data(), "Z5BTTA  ", 8);
  base::StoreU32LE(&out[8], uint32_t(rows.size()));
  for (const TaRow& r : rows) {
    const size_t at = out.size();
    out.resize(at + 388, 0);
    base::StoreU32LE(&out[at], 388);
    base::StoreU32LE(&out[at + 4], r.id);
    base::StoreU32LE(&out[at + 16], r.nameText);
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 9; ++k) base::StoreU32LE(&out[at + 24 + 36 * j + 4 * k], uint32_t(r.presets[j][k]));
    for (int c = 0; c < 9; ++c) {
      std::memcpy(&out[at + 4 * (79 + size_t(c))], &r.x[c], 4);
      std::memcpy(&out[at + 4 * (88 + size_t(c))], &r.z[c], 4);
    }
  }
  base::StoreU32LE(&out[16], uint32_t(out.size()));
  return out;
}

}  // namespace tools
