// Item, recipe, battle status and member/settings block writers.
#include "tools/status_writer.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {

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

Bytes SetHeader(const char* magic, uint32_t count) {
  Bytes out(16, 0);
  std::memcpy(out.data(), magic, 8);
  base::StoreU32LE(&out[8], count);
  return out;
}

void AppendRecord(Bytes& out, const std::vector<uint32_t>& words) {
  const size_t at = out.size();
  out.resize(at + 4 * words.size(), 0);
  for (size_t i = 0; i < words.size(); ++i) base::StoreU32LE(&out[at + 4 * i], words[i]);
  base::StoreU32LE(&out[at], uint32_t(4 * words.size()));
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

}  // namespace

uint32_t FloatBits(float f) { return Bits(f); }

ItemFiles WriteItemFiles(const std::vector<ItemRow>& rows, bool bigEndian, int32_t countDelta) {
  ItemFiles f;
  f.sort.assign(4 + 44 * rows.size(), 0);
  Put(f.sort, 0, uint32_t(int32_t(rows.size()) + countDelta), bigEndian);
  f.items.assign(740 * rows.size(), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (uint32_t w = 1; w <= 6; ++w) Put(f.sort, 4 + 44 * i + 4 * w, uint32_t(rows[i].id), bigEndian);
    const size_t at = 740 * i;
    PutFields(f.items, at, rows[i].fields, bigEndian);
    Put(f.items, at, uint32_t(rows[i].id), bigEndian);
    std::memset(&f.items[at + 32], 0, 32);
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
  Bytes out = SetHeader("Z5BTLV  ", 1);
  std::vector<uint32_t> record(4045, 0);
  for (const auto& [i, v] : words)
    if (i >= 2 && i < record.size()) record[i] = v;
  AppendRecord(out, record);
  return out;
}

Bytes WriteSkillSet(const std::vector<SkillRow>& rows) {
  Bytes out = SetHeader("Z5BTSK  ", uint32_t(rows.size()));
  for (const SkillRow& r : rows) {
    std::vector<uint32_t> w(15, 0);
    w[2] = uint32_t(r.id);
    w[3] = r.charaMask;
    w[4] = uint32_t(r.cost);
    w[5] = 40000 + uint32_t(r.id);
    w[6] = uint32_t(r.requirement);
    w[11] = uint32_t(r.category);
    w[12] = uint32_t(r.stylePoints);
    w[13] = Bits(r.value1);
    w[14] = Bits(r.value2);
    AppendRecord(out, w);
  }
  return out;
}

Bytes WriteArtsSet(const std::vector<ArtsRow>& rows) {
  Bytes out = SetHeader("Z5BTMA  ", uint32_t(rows.size()));
  for (const ArtsRow& r : rows) {
    std::vector<uint32_t> w(98 + std::max<size_t>(r.learners.size(), 9), 0);
    w[2] = uint32_t(r.id);
    w[3] = 50000 + uint32_t(r.id);
    w[9] = uint32_t(r.kind);
    w[10] = uint32_t(r.tpCost);
    for (int i = 0; i < 6; ++i) {
      w[24 + size_t(i)] = uint32_t(r.condType[i]);
      w[30 + size_t(i)] = uint32_t(r.condA[i]);
      w[36 + size_t(i)] = uint32_t(r.condB[i]);
    }
    w[97] = uint32_t(r.learners.size());
    for (size_t i = 0; i < r.learners.size(); ++i) w[98 + i] = uint32_t(r.learners[i]);
    AppendRecord(out, w);
  }
  return out;
}

Bytes WritePcStatusBlock(const Fields& fields, uint32_t size) {
  Bytes out(std::max<uint32_t>(size, 16400), 0);
  PutFields(out, 0, fields);
  out.resize(size);
  return out;
}

Bytes WriteCustomDataBlock(int32_t version, const Fields& fields, uint32_t size) {
  Bytes out(std::max<uint32_t>(size, 292), 0);
  PutFields(out, 0, fields);
  base::StoreU32LE(&out[0], uint32_t(version));
  out.resize(size);
  return out;
}

}  // namespace tools
