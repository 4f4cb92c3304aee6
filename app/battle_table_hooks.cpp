// Attachment records from the pack's ATCH table.
#include "app/battle_table_hooks.h"

#include <vector>

#include "battle/core/tables/tables.h"

// Built again after every load of the table: each 28-byte entry of a record
// gives the third-name format (+0), the model-name pattern (+8), the nested
// id or final value (+16) and the second-name format (+20).
const AttachRecord* FindPackAttachRecord(int32_t id) {
  static uint32_t built = 0;
  static std::vector<AttachRecord> records;
  const uint32_t count = BTL::CKz5BtlFileATCH::GetCount();
  if (built != BTL::CKz5BtlFileATCH::Generation()) {
    records.clear();
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* r = BTL::CKz5BtlFileATCH::GetRecordByIndex(i);
      const uint32_t rid = BTL::BtlU32(r, 8);
      if (records.size() <= rid) records.resize(rid + 1, AttachRecord{-1, {}});
      AttachRecord& out = records[rid];
      out = AttachRecord{int32_t(rid), {}};
      for (uint32_t k = 0; k < BTL::BtlU32(r, 20); ++k) {
        const uint8_t* e = r + 24 + 28 * k;
        out.entries.push_back(
            AttachEntry{BTL::BtlText(e, 0), BTL::BtlText(e, 8), BTL::BtlI32(e, 16), BTL::BtlText(e, 20)});
      }
    }
    built = BTL::CKz5BtlFileATCH::Generation();
  }
  if (id < 0 || size_t(id) >= records.size() || records[size_t(id)].id < 0) return nullptr;
  return &records[size_t(id)];
}
