// The enemy data files.
#include "field/object/enemy_files.h"

#include "field/object/npc_files.h"

namespace {
// Gives checked access to enemy tables that stay in place inside a loaded image. Bind tests the
// header, tables and string offsets first and builds the lookup indexes last; the getters return
// row views into the image, or an empty row when the file is not ready or nothing matches. Those
// views are good only until the file is released. The area index is separate and is built on
// request after loading.
constexpr size_t kVariantStrings[] = {8, 56, 64, 72, 80, 88};
}  // namespace

void EnemyDataFile::Clear() {
  entries_.Clear();
  params_.Clear();
  reactions_.Clear();
  // Loading another image over this one also comes through here, so BuildAreaIndex has to be
  // called again after each load.
  areas_.clear();
  variants_ = nullptr;
  AIFileBase::Clear();
}

bool EnemyDataFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool EnemyDataFile::Bind() {
  // The variant table is passed a count of 0, so this tests only its offset; CheckChildRows below
  // tests the rows each entry claims. The two set tables are optional: offset 0 with count 0 is
  // accepted.
  if (!HasHeader(48) || !CheckTable(Word(12), Word(16), kEntrySize, "entry table", &entries_) ||
      !CheckTable(Word(20), 0, kVariantSize, "variant table", &variants_) || !SetStringArea(Word(28)) ||
      !CheckTable(Word(32), Word(36), kNpcParamSetSize, "parameter sets", &params_, true) ||
      !CheckTable(Word(40), Word(44), kNpcReactionSetSize, "reaction sets", &reactions_, true))
    return false;
  if (!CheckChildRows(entries_, {4}, 12, Word(20), kVariantSize, kVariantStrings, "entry", "variant") ||
      !CheckStrings(params_, {0}, "parameter set") || !CheckStrings(reactions_, {0}, "reaction set"))
    return false;
  // With a duplicate id or name the later row replaces the earlier one in the index.
  entries_.IndexById(0);
  IndexByName(&entries_, 4);
  IndexByName(&params_, 0);
  IndexByName(&reactions_, 0);
  return true;
}

uint32_t EnemyDataFile::GetCount() const { return IsReady() ? entries_.Count() : 0; }

int64_t EnemyDataFile::GetVariantCount(int32_t i) const {
  if (!IsReady()) return 0;
  // The total is the header's own word, not a sum over the entries.
  if (i == -1) return Word(24);
  const FieldRow e = GetEntry(i);
  return e ? e.U32(16) : 0;
}

FieldRow EnemyDataFile::GetEntry(int32_t i) const { return IsReady() ? entries_.At(i) : FieldRow{}; }
FieldRow EnemyDataFile::FindById(int32_t id) const { return IsReady() ? entries_.FindById(id) : FieldRow{}; }
FieldRow EnemyDataFile::FindByName(const char* name) const {
  return IsReady() ? entries_.FindByName(name) : FieldRow{};
}

FieldRow EnemyDataFile::Variant(FieldRow entry, int32_t j) const {
  return ChildRow(entry, j, 12, variants_, kVariantSize);
}

FieldRow EnemyDataFile::GetSubEntry(int32_t i, int32_t j) const { return Variant(GetEntry(i), j); }
FieldRow EnemyDataFile::GetSubEntryById(int32_t id, int32_t j) const { return Variant(FindById(id), j); }
FieldRow EnemyDataFile::GetSubEntryByName(const char* name, int32_t j) const { return Variant(FindByName(name), j); }

FieldRow EnemyDataFile::GetParamSet(int32_t i) const { return IsReady() ? params_.At(i) : FieldRow{}; }
FieldRow EnemyDataFile::GetReactionSet(int32_t i) const { return IsReady() ? reactions_.At(i) : FieldRow{}; }
FieldRow EnemyDataFile::FindParamSetByName(const char* name) const {
  return IsReady() ? params_.FindByName(name) : FieldRow{};
}
FieldRow EnemyDataFile::FindReactionSetByName(const char* name) const {
  return IsReady() ? reactions_.FindByName(name) : FieldRow{};
}

FieldRow EnemyDataFile::GetVariantParamSet(int32_t i, int32_t j) const {
  const FieldRow v = GetSubEntry(i, j);
  // The variant refers to its set by name, through the string offset at +80. If that gives no
  // string, the lookup gets null and returns an empty row.
  return v ? FindParamSetByName(StringAt(v.U64(80))) : FieldRow{};
}

FieldRow EnemyDataFile::GetVariantReactionSet(int32_t i, int32_t j) const {
  const FieldRow v = GetSubEntry(i, j);
  return v ? FindReactionSetByName(StringAt(v.U64(88))) : FieldRow{};
}

void EnemyDataFile::BuildAreaIndex() {
  areas_.clear();
  if (!IsReady()) return;
  for (uint32_t i = 0; i < entries_.Count() && i <= uint32_t(INT32_MAX); ++i) {
    const int32_t area = entries_.At(i).I32(28);
    // The first entry of an area fixes the index and later ones only raise the count. Areas 3, 5,
    // 3 give 3 -> (0, 2) and 5 -> (1, 1), so the count does not promise neighbouring entries.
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
  for (FieldRowTable& t : tables_) t.Clear();
  AIFileBase::Clear();
}

bool EnemyManageFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool EnemyManageFile::Bind() {
  if (!HasHeader(40) || !SetStringArea(Word(12))) return false;
  static const char* const kNames[] = {"table 0", "table 1", "table 2"};
  // Each table has an offset and a count word, 8 bytes per pair: table 2 uses +32 and +36, which
  // ends exactly at the 40-byte header.
  for (int t = 0; t < 3; ++t)
    if (!CheckTable(Word(16 + 8 * t), Word(20 + 8 * t), kRowSize, kNames[t], &tables_[t]) ||
        !CheckStrings(tables_[t], {0}, kNames[t]))
      return false;
  return true;
}

uint32_t EnemyManageFile::GetCount(int32_t table) const {
  return IsReady() && table >= 0 && table < 3 ? tables_[table].Count() : 0;
}
