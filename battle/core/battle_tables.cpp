// Checked walks of the EMST and TA sets.
#include "battle/core/battle_tables.h"

#include <vector>

#include "base/bytes.h"

namespace BTL {
namespace {

// Both pointer lists point into `set`, so its bytes must not move once Walk has filled them.
// `byId` holds null for ids without a record.
struct Table {
  std::vector<uint8_t> set;
  std::vector<const uint8_t*> byIndex;
  std::vector<const uint8_t*> byId;
};

// Walks `count` records from `first`; each length word must cover the
// fields read (`minLength`) and stay inside the set.
base::Status Walk(Table* t, size_t first, uint32_t count, uint32_t idAt, uint32_t minLength) {
  const size_t size = t->set.size();
  size_t at = first;
  for (uint32_t i = 0; i < count; ++i) {
    if (!base::InBounds(size, at, 4)) return base::Error::At("record past the end of the set", at);
    const uint32_t length = base::LoadU32LE(&t->set[at]);
    // `minLength` reaches past `idAt + 4` in the calls below, so the id read stays inside the
    // record. It is also above zero, so `at` moves forward on each round.
    if (length < minLength || !base::InBounds(size, at, length))
      return base::Error::At("record length out of range", at);
    const uint8_t* record = &t->set[at];
    const uint32_t id = base::LoadU32LE(record + idAt);
    // The id decides how long `byId` grows, so this cap holds the list to 65536 pointers.
    if (id >= (1u << 16)) return base::Error::At("record id out of range", at + idAt);
    t->byIndex.push_back(record);
    // Ids 0, 5, 2 grow the list to 1, then 6, and leave it at 6 with null at 1, 3 and 4. A
    // repeated id ends up at its last record, while `byIndex` keeps both.
    if (t->byId.size() <= id) t->byId.resize(size_t(id) + 1, nullptr);
    t->byId[id] = record;
    at += length;
  }
  return {};
}

// The old table is dropped before the checks, so a failed load also loses what was loaded before.
// `countAt + 4` must not exceed `first`, since the header check is what covers the read of the
// count.
base::Status LoadTable(Table* t, const uint8_t* set, size_t size, size_t countAt, size_t first, uint32_t idAt,
                       uint32_t minLength) {
  *t = Table{};
  if (!set || !base::InBounds(size, 0, first)) return base::Error::At("set shorter than its header", size);
  t->set.assign(set, set + size);
  base::Status s = Walk(t, first, base::LoadU32LE(&t->set[countAt]), idAt, minLength);
  // Walk may have listed some records before it failed; they go together with the copy.
  if (!s) *t = Table{};
  return s;
}

// Record pointers handed out point into these tables and end with the next Load or Unload of the
// same class.
Table gEnemies;
Table gStrategies;
Table gLevels;
Table gSkills;
Table gArts;

BtlRecord AsRecord(const uint8_t* r) { return r ? BtlRecord{r, base::LoadU32LE(r)} : BtlRecord{}; }
BtlRecord ByIndex(const Table& t, uint32_t index) {
  return AsRecord(index < t.byIndex.size() ? t.byIndex[index] : nullptr);
}

const uint8_t* ById(const Table& t, uint32_t id) { return id < t.byId.size() ? t.byId[id] : nullptr; }

}  // namespace

base::Status CKz5BtlFileEMST::Load(const uint8_t* set, size_t size) {
  return LoadTable(&gEnemies, set, size, 8, 16, 28, 260);
}
void CKz5BtlFileEMST::Unload() { gEnemies = Table{}; }
uint32_t CKz5BtlFileEMST::GetCount() { return uint32_t(gEnemies.byIndex.size()); }
const uint8_t* CKz5BtlFileEMST::GetRecordByIndex(uint32_t index) {
  return index < gEnemies.byIndex.size() ? gEnemies.byIndex[index] : nullptr;
}
const uint8_t* CKz5BtlFileEMST::GetRecordById(uint32_t id) { return ById(gEnemies, id); }
uint32_t CKz5BtlFileEMST::Id(const uint8_t* record) { return record ? base::LoadU32LE(record + 28) : 0; }
bool CKz5BtlFileEMST::IsBookListed(const uint8_t* record) { return record && base::LoadU32LE(record + 256) != 0; }

// Records start at 20 here, not 16. The 316 bytes required cover the last preset word, which ends
// at 312.
base::Status CKz5BtlFileTA::Load(const uint8_t* set, size_t size) {
  return LoadTable(&gStrategies, set, size, 8, 20, 4, 316);
}
void CKz5BtlFileTA::Unload() { gStrategies = Table{}; }
const uint8_t* CKz5BtlFileTA::GetRecordById(uint32_t id) { return ById(gStrategies, id); }
uint32_t CKz5BtlFileTA::DefaultNameText(const uint8_t* record) { return record ? base::LoadU32LE(record + 16) : 0; }
int32_t CKz5BtlFileTA::PresetValue(const uint8_t* record, int32_t member, int32_t setting) {
  if (!record || member < 1 || member > 9 || setting < 0 || setting > 7) return 0;
  // Nine 4-byte values per setting give the stride of 36: member 9 of setting 7 is at 24 + 252 +
  // 32 = 308.
  return int32_t(base::LoadU32LE(record + 24 + 36 * setting + 4 * (member - 1)));
}

bool CKz5BtlFileTA::FormationPoint(const uint8_t* record, int32_t chara, float* x, float* z) {
  // Load accepts records of 316 bytes, which end where the x values begin, so the length is
  // checked again. For `chara` 9, z is word 96, bytes 384 to 387, hence 388. On false, `x` and `z`
  // stay unwritten.
  if (!record || chara < 1 || chara > 9 || base::LoadU32LE(record) < 388) return false;
  *x = base::LoadF32LE(record + 4 * (79 + size_t(chara - 1)));
  *z = base::LoadF32LE(record + 4 * (88 + size_t(chara - 1)));
  return true;
}

base::Status CKz5BtlFileLV::Load(const uint8_t* set, size_t size) {
  base::Status s = LoadTable(&gLevels, set, size, 8, 16, 4, kWords * 4);
  // A count of 0 passes Walk, so it is refused here; after a successful load GetFirstRecord has a
  // record to give.
  if (s && gLevels.byIndex.empty()) {
    gLevels = Table{};
    return base::Error::At("level table without a record", 8);
  }
  return s;
}
void CKz5BtlFileLV::Unload() { gLevels = Table{}; }
BtlRecord CKz5BtlFileLV::GetFirstRecord() { return ByIndex(gLevels, 0); }

base::Status CKz5BtlFileSK::Load(const uint8_t* set, size_t size) {
  return LoadTable(&gSkills, set, size, 8, 16, 8, 60);
}
void CKz5BtlFileSK::Unload() { gSkills = Table{}; }
uint32_t CKz5BtlFileSK::GetCount() { return uint32_t(gSkills.byIndex.size()); }
BtlRecord CKz5BtlFileSK::GetRecordByIndex(uint32_t index) { return ByIndex(gSkills, index); }
BtlRecord CKz5BtlFileSK::GetRecordById(uint32_t id) { return AsRecord(ById(gSkills, id)); }

base::Status CKz5BtlFileMA::Load(const uint8_t* set, size_t size) {
  return LoadTable(&gArts, set, size, 8, 16, 8, 392);
}
void CKz5BtlFileMA::Unload() { gArts = Table{}; }
uint32_t CKz5BtlFileMA::GetCount() { return uint32_t(gArts.byIndex.size()); }
BtlRecord CKz5BtlFileMA::GetRecordByIndex(uint32_t index) { return ByIndex(gArts, index); }
BtlRecord CKz5BtlFileMA::GetRecordById(uint32_t id) { return AsRecord(ById(gArts, id)); }

}  // namespace BTL
