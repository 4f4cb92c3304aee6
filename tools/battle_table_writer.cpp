// EMST and TA sets.
#include "tools/battle_table_writer.h"

#include <algorithm>
#include <string>

#include "tools/btl_pack_writer.h"

namespace tools {

// A non-zero countDelta makes the header's count differ from the records written.
Bytes WriteEmstSet(const std::vector<EmstRow>& rows, int32_t countDelta) {
  std::vector<BtlRec> records;
  for (const EmstRow& r : rows) {
    // A length word above 64 KiB is a damaged form: it claims more than is written.
    BtlRec rec(r.length > 65536 ? 328 : std::max<uint32_t>(r.length, 328));
    // A length of 100 gives a 328-byte record that claims 100. A length of 0 ends up as the real
    // size, since Append takes a zero lengthWord as unset.
    if (r.length > 65536 || r.length < 328) rec.lengthWord = r.length;
    const std::string name = "EM" + std::to_string(r.id);
    rec.Text(12, name).Text(20, name).U32(28, r.id).Text(32, name).Text(232, "").Text(248, "");
    rec.U32(256, r.listed ? 1 : 0);
    records.push_back(rec);
  }
  return WriteBtlSet("Z5BTEMST", BtlShape::kStrings, records, {}, countDelta);
}

Bytes WriteTaSet(const std::vector<TaRow>& rows, const std::vector<TaOptionRow>& options) {
  std::vector<BtlRec> records;
  for (const TaRow& r : rows) {
    BtlRec rec(388);
    rec.U32(4, r.id).Text(8, "TA" + std::to_string(r.id)).U32(16, r.nameText).U32(312, uint32_t(records.size()));
    // Nine values of 4 bytes make a setting's stride 36: presets[1][2] lands at 24 + 36 + 8 = 68,
    // and the last value ends at 312, where the record's place is stored.
    for (uint32_t j = 0; j < 8; ++j)
      for (uint32_t k = 0; k < 9; ++k) rec.I32(24 + 36 * j + 4 * k, r.presets[j][k]);
    for (uint32_t c = 0; c < 9; ++c) rec.F32(316 + 4 * c, r.x[c]).F32(352 + 4 * c, r.z[c]);
    records.push_back(rec);
  }
  // Options follow the main records and share their string area.
  std::vector<BtlRec> secondary;
  for (const TaOptionRow& o : options) {
    BtlRec rec(36);
    rec.U32(4, o.key).U32(8, o.id).Text(12, "OP" + std::to_string(o.id)).U32(20, o.nameText).U32(24, o.helpText);
    rec.U32(28, o.mask).U32(32, o.number);
    secondary.push_back(rec);
  }
  return WriteBtlSet("Z5BTTA  ", BtlShape::kStrategy, records, secondary);
}

}  // namespace tools
