// The enemy data files.
#include "field/object/enemy_files.h"

#include "field/object/npc_files.h"

namespace {
constexpr size_t kVariantStrings[] = {8, 56, 64, 72, 80, 88};
}  // namespace

void EnemyDataFile::Clear() {
  byId_.clear();
  byName_.clear();
  paramsByName_.clear();
  reactionsByName_.clear();
  areas_.clear();
  entries_ = variants_ = params_ = reactions_ = nullptr;
  count_ = paramCount_ = reactionCount_ = 0;
  AIFileBase::Clear();
}

bool EnemyDataFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool EnemyDataFile::Bind() {
  if (!HasHeader(48) || !CheckTable(Word(12), Word(16), kEntrySize, "entry table", &entries_) ||
      !CheckTable(Word(20), 0, kVariantSize, "variant table", &variants_) || !SetStringArea(Word(28)) ||
      !CheckTable(Word(32), Word(36), kNpcParamSetSize, "parameter sets", &params_, true) ||
      !CheckTable(Word(40), Word(44), kNpcReactionSetSize, "reaction sets", &reactions_, true))
    return false;
  count_ = Word(16);
  paramCount_ = Word(36);
  reactionCount_ = Word(44);
  for (uint32_t i = 0; i < count_; ++i) {
    const uint8_t* e = entries_ + size_t(i) * kEntrySize;
    const uint32_t first = base::LoadU32LE(e + 12), n = base::LoadU32LE(e + 16);
    if (!CheckString(e, 4, "entry", i) || !CheckChildren(Word(20), kVariantSize, first, n, "entry", i)) return false;
    for (uint32_t j = 0; j < n; ++j)
      for (size_t at : kVariantStrings)
        if (!CheckString(variants_ + (size_t(first) + j) * kVariantSize, at, "variant", uint64_t(first) + j))
          return false;
  }
  for (uint32_t i = 0; i < paramCount_; ++i)
    if (!CheckString(params_ + size_t(i) * kNpcParamSetSize, 0, "parameter set", i)) return false;
  for (uint32_t i = 0; i < reactionCount_; ++i)
    if (!CheckString(reactions_ + size_t(i) * kNpcReactionSetSize, 0, "reaction set", i)) return false;
  for (uint32_t i = 0; i < count_; ++i) byId_[int32_t(base::LoadU32LE(entries_ + size_t(i) * kEntrySize))] = i;
  IndexByName(&byName_, entries_, count_, kEntrySize, 4);
  IndexByName(&paramsByName_, params_, paramCount_, kNpcParamSetSize, 0);
  IndexByName(&reactionsByName_, reactions_, reactionCount_, kNpcReactionSetSize, 0);
  return true;
}

uint32_t EnemyDataFile::GetCount() const { return IsReady() ? count_ : 0; }

int64_t EnemyDataFile::GetVariantCount(int32_t i) const {
  if (!IsReady()) return 0;
  if (i == -1) return Word(24);
  const FieldRow e = GetEntry(i);
  return e ? e.U32(16) : 0;
}

FieldRow EnemyDataFile::GetEntry(int32_t i) const {
  return IsReady() && i >= 0 && uint32_t(i) < count_ ? FieldRow(entries_ + size_t(i) * kEntrySize) : FieldRow{};
}

FieldRow EnemyDataFile::FindById(int32_t id) const {
  if (!IsReady()) return {};
  auto it = byId_.find(id);
  return it == byId_.end() ? FieldRow{} : GetEntry(int32_t(it->second));
}

FieldRow EnemyDataFile::FindByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = byName_.find(name);
  return it == byName_.end() ? FieldRow{} : GetEntry(int32_t(it->second));
}

FieldRow EnemyDataFile::Variant(FieldRow entry, int32_t j) const {
  if (!entry || j < 0 || uint32_t(j) >= entry.U32(16)) return {};
  return FieldRow(variants_ + (size_t(entry.U32(12)) + uint32_t(j)) * kVariantSize);
}

FieldRow EnemyDataFile::GetSubEntry(int32_t i, int32_t j) const { return Variant(GetEntry(i), j); }
FieldRow EnemyDataFile::GetSubEntryById(int32_t id, int32_t j) const { return Variant(FindById(id), j); }
FieldRow EnemyDataFile::GetSubEntryByName(const char* name, int32_t j) const { return Variant(FindByName(name), j); }

FieldRow EnemyDataFile::GetParamSet(int32_t i) const {
  return IsReady() && params_ && i >= 0 && uint32_t(i) < paramCount_ ? FieldRow(params_ + size_t(i) * kNpcParamSetSize)
                                                                     : FieldRow{};
}

FieldRow EnemyDataFile::GetReactionSet(int32_t i) const {
  return IsReady() && reactions_ && i >= 0 && uint32_t(i) < reactionCount_
             ? FieldRow(reactions_ + size_t(i) * kNpcReactionSetSize)
             : FieldRow{};
}

FieldRow EnemyDataFile::FindParamSetByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = paramsByName_.find(name);
  return it == paramsByName_.end() ? FieldRow{} : GetParamSet(int32_t(it->second));
}

FieldRow EnemyDataFile::FindReactionSetByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = reactionsByName_.find(name);
  return it == reactionsByName_.end() ? FieldRow{} : GetReactionSet(int32_t(it->second));
}

FieldRow EnemyDataFile::GetVariantParamSet(int32_t i, int32_t j) const {
  const FieldRow v = GetSubEntry(i, j);
  return v ? FindParamSetByName(StringAt(v.U64(80))) : FieldRow{};
}

FieldRow EnemyDataFile::GetVariantReactionSet(int32_t i, int32_t j) const {
  const FieldRow v = GetSubEntry(i, j);
  return v ? FindReactionSetByName(StringAt(v.U64(88))) : FieldRow{};
}

void EnemyDataFile::BuildAreaIndex() {
  areas_.clear();
  if (!IsReady()) return;
  for (uint32_t i = 0; i < count_ && i <= uint32_t(INT32_MAX); ++i) {
    const int32_t area = int32_t(base::LoadU32LE(entries_ + size_t(i) * kEntrySize + 28));
    auto [it, fresh] = areas_.try_emplace(area, int32_t(i), 1);
    if (!fresh) ++it->second.second;
  }
}

int32_t EnemyDataFile::FindIndexA(int32_t area) const {
  auto it = areas_.find(area);
  return IsReady() && it != areas_.end() ? it->second.first : -1;
}

int32_t EnemyDataFile::FindIndexB(int32_t area) const {
  auto it = areas_.find(area);
  return IsReady() && it != areas_.end() ? it->second.second : -1;
}

// ---- EnemyManageFile ------------------------------------------------------------

void EnemyManageFile::Clear() {
  for (int t = 0; t < 3; ++t) {
    tables_[t] = nullptr;
    counts_[t] = 0;
  }
  AIFileBase::Clear();
}

bool EnemyManageFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool EnemyManageFile::Bind() {
  if (!HasHeader(40) || !SetStringArea(Word(12))) return false;
  static const char* const kNames[] = {"table 0", "table 1", "table 2"};
  for (int t = 0; t < 3; ++t) {
    if (!CheckTable(Word(16 + 8 * t), Word(20 + 8 * t), kRowSize, kNames[t], &tables_[t])) return false;
    counts_[t] = Word(20 + 8 * t);
    for (uint32_t i = 0; i < counts_[t]; ++i)
      if (!CheckString(tables_[t] + size_t(i) * kRowSize, 0, kNames[t], i)) return false;
  }
  return true;
}

uint32_t EnemyManageFile::GetCount(int32_t table) const {
  return IsReady() && table >= 0 && table < 3 ? counts_[table] : 0;
}

FieldRow EnemyManageFile::Row(int table, int32_t i) const {
  return IsReady() && i >= 0 && uint32_t(i) < counts_[table] ? FieldRow(tables_[table] + size_t(i) * kRowSize)
                                                             : FieldRow{};
}
