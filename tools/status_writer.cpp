// Item, recipe, battle status and member/settings block writers.
#include "tools/status_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "tools/btl_pack_writer.h"

namespace tools {
namespace {

// A write that would run past the end of the buffer is dropped. The bound is the whole buffer and
// not one row, so a field's offset must stay inside its own row.
void Put(Bytes& out, size_t at, uint32_t v, bool bigEndian) {
  if (at + 4 > out.size()) return;
  if (bigEndian)
    base::StoreU32BE(&out[at], v);
  else
    base::StoreU32LE(&out[at], v);
}

void PutFields(Bytes& out, size_t base, const Fields& fields, bool bigEndian = false) {
  for (const auto& [offset, value] : fields) Put(out, base + offset, uint32_t(value), bigEndian);
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace

uint32_t FloatBits(float f) { return Bits(f); }

// Row i holds its id six times, at 4 + 44 * i + 4 * w for w from 1 to 6: row 1 has it at bytes 52
// to 75. The other words of a sort row stay zero.
ItemFiles WriteItemFiles(const std::vector<ItemRow>& rows, bool bigEndian, int32_t countDelta) {
  ItemFiles f;
  f.sort.assign(4 + 44 * rows.size(), 0);
  // Only the stored count moves: 3 rows with a delta of -1 store 2, while both buffers still hold
  // 3 rows.
  Put(f.sort, 0, uint32_t(int32_t(rows.size()) + countDelta), bigEndian);
  f.items.assign(740 * rows.size(), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (uint32_t w = 1; w <= 6; ++w) Put(f.sort, 4 + 44 * i + 4 * w, uint32_t(rows[i].id), bigEndian);
    const size_t at = 740 * i;
    // The fields go first, so the id at 0 and the label area at 32 to 63 replace fields given
    // there.
    PutFields(f.items, at, rows[i].fields, bigEndian);
    Put(f.items, at, uint32_t(rows[i].id), bigEndian);
    std::memset(&f.items[at + 32], 0, 32);
    // At most 31 bytes go into the 32 just cleared, which leaves a closing zero.
    std::memcpy(&f.items[at + 32], rows[i].label.data(), std::min<size_t>(rows[i].label.size(), 31));
  }
  return f;
}

Bytes WriteCookData(const std::vector<Fields>& recipes, int32_t countDelta) {
  Bytes out(16 + 236 * recipes.size(), 0);
  std::memcpy(out.data(), "COOKDATA", 8);
  base::StoreU32LE(&out[12], uint32_t(int32_t(recipes.size()) + countDelta));
  for (size_t i = 0; i < recipes.size(); ++i) PutFields(out, 16 + 236 * i, recipes[i]);
  return out;
}

Bytes WriteLevelSet(const std::map<uint32_t, uint32_t>& words) {
  BtlRec record(4045 * 4);
  // Words 0 and 1 cannot be set from here, and an index of 4045 or more is skipped, as it lies
  // past the record.
  for (const auto& [i, v] : words)
    if (i >= 2 && i < 4045) record.U32(4 * i, v);
  return WriteBtlSet("Z5BTLV  ", BtlShape::kPlain, {record});
}

Bytes WriteSkillSet(const std::vector<SkillRow>& rows) {
  return WriteBtlSet("Z5BTSK  ", BtlShape::kStrings, SkillSetRecords(rows));
}

std::vector<BtlRec> SkillSetRecords(const std::vector<SkillRow>& rows) {
  std::vector<BtlRec> records;
  for (const SkillRow& r : rows) {
    // 17 words, the last of them the enabled value at 64. Id 7 gets the text "SK_7" and the word
    // 40007 at 20.
    BtlRec w(68);
    w.U32(8, uint32_t(r.id)).Text(12, "SK_" + std::to_string(r.id)).U32(20, 40000 + uint32_t(r.id));
    w.U32(32, r.charaMask).I32(36, r.cost).I32(40, r.requirement).I32(44, r.category).I32(48, r.stylePoints);
    w.F32(52, r.value1).F32(56, r.value2).F32(60, r.value3);
    w.U32(24, r.helpText).I32(28, r.kind).I32(64, r.enabled);
    records.push_back(w);
  }
  return records;
}

Bytes WriteArtsSet(const std::vector<ArtsRow>& rows) {
  return WriteBtlSet("Z5BTMA  ", BtlShape::kStrings, ArtsSetRecords(rows));
}

std::vector<BtlRec> ArtsSetRecords(const std::vector<ArtsRow>& rows) {
  std::vector<BtlRec> records;
  for (const ArtsRow& r : rows) {
    // There is room for at least 9 learners: 98 + 9 words are 428 bytes, and 12 learners make it
    // 440.
    BtlRec w(4 * (98 + std::max<uint32_t>(uint32_t(r.learners.size()), 9)));
    w.U32(8, uint32_t(r.id)).Text(12, "MA_" + std::to_string(r.id)).Text(20, r.script);
    w.U32(28, 50000 + uint32_t(r.id)).I32(36, r.kind).I32(40, r.tpCost);
    for (uint32_t i = 0; i < 6; ++i) {
      w.I32(4 * (24 + i), r.condType[i]);
      w.I32(4 * (30 + i), r.condA[i]);
      w.I32(4 * (36 + i), r.condB[i]);
    }
    for (uint32_t i = 0; i < 5; ++i) {
      w.I32(284 + 4 * i, r.boostType[i]);
      w.I32(304 + 4 * i, r.boostValue[i]);
    }
    w.I32(92, r.chantFrames).I32(172, r.magicShare).I32(180, r.element).I32(324, r.physicalShare);
    // One word per element bit: an `elements` of 5 sets the words at 48 and 56 to 1.
    for (uint32_t i = 0; i < 7; ++i) w.I32(48 + 4 * i, (r.elements >> i) & 1);
    w.U32(76, r.rangeA).U32(80, r.rangeB[0]).F32(176, r.heightLimit).I32(188, r.targetType);
    // `rangeB` is split: entry 0 is at 80, entries 1 to 3 are at 376 to 387, just before the
    // learner count at 388.
    for (uint32_t i = 0; i < 3; ++i) w.I32(244 + 4 * i, r.users[i]).U32(376 + 4 * i, r.rangeB[i + 1]);
    w.I32(268, r.groundUses).I32(272, r.airUses).I32(276, r.airSkill).U32(280, r.variantBits);
    w.U32(32, r.helpText).I32(184, r.menuUse).I32(340, r.mark);
    for (uint32_t i = 0; i < 3; ++i) w.I32(256 + 4 * i, r.supportAmounts[i]);
    w.U32(4 * 97, uint32_t(r.learners.size()));
    for (uint32_t i = 0; i < r.learners.size(); ++i) w.I32(4 * (98 + i), r.learners[i]);
    records.push_back(w);
  }
  return records;
}

Bytes WritePcStatusBlock(const Fields& fields, uint32_t size) {
  // The fields are set in a block of at least full size, and the cut comes last: a size of 100
  // keeps a field at 96 and loses one at 200.
  Bytes out(std::max<uint32_t>(size, 16400), 0);
  PutFields(out, 0, fields);
  out.resize(size);
  return out;
}

Bytes WriteCustomDataBlock(int32_t version, const Fields& fields, uint32_t size) {
  Bytes out(std::max<uint32_t>(size, 292), 0);
  PutFields(out, 0, fields);
  // Stored after the fields, so `version` replaces a field at offset 0. The buffer still has 292
  // bytes or more here, so the store fits even when `size` is 0.
  base::StoreU32LE(&out[0], uint32_t(version));
  out.resize(size);
  return out;
}

}  // namespace tools
