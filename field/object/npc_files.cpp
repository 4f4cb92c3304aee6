// The people's data files.
#include "field/object/npc_files.h"

#include <cstdio>
#include <cstring>

void ApplyNpcReactionBits(uint32_t bits, NpcReactionSwitches* s) {
  if (s == nullptr) return;
  if (bits & 1u)
    s->sightIgnoresHeight = false;
  else if (bits & 8u)
    s->sightIgnoresHeight = true;
  if (bits & 4u)
    s->hearingIgnoresHeight = false;
  else if (bits & 8u)
    s->hearingIgnoresHeight = true;
  if (bits & 16u)
    s->territoryIgnoresHeight = false;
  else if (bits & 32u)
    s->territoryIgnoresHeight = true;
}

bool NpcVariantUsedAt(FieldRow variant, bool night) {
  return variant && (variant.U32(28) & (night ? kNpcVariantAtNight : kNpcVariantByDay)) != 0;
}

// ---- NpcListFile ----------------------------------------------------------------

void NpcListFile::Clear() {
  byMap_.clear();
  rows_ = nullptr;
  count_ = 0;
  AIFileBase::Clear();
}

bool NpcListFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcListFile::Bind() {
  if (!HasHeader(24) || !CheckTable(Word(12), Word(16), kRowSize, "row table", &rows_) || !SetStringArea(Word(20)))
    return false;
  count_ = Word(16);
  for (uint32_t i = 0; i < count_; ++i)
    if (!CheckString(rows_ + size_t(i) * kRowSize, 0, "row", i) ||
        !CheckString(rows_ + size_t(i) * kRowSize, 8, "row", i))
      return false;
  IndexByName(&byMap_, rows_, count_, kRowSize, 0);
  return true;
}

const char* NpcListFile::GetPackName(const char* mapName) const {
  if (!IsReady() || mapName == nullptr) return nullptr;
  auto it = byMap_.find(mapName);
  return it == byMap_.end() ? nullptr : StringAt(base::LoadU64LE(rows_ + size_t(it->second) * kRowSize + 8));
}

const char* NpcListFile::GetMapName(uint32_t i) const {
  if (!IsReady() || i >= count_) return nullptr;
  return StringAt(base::LoadU64LE(rows_ + size_t(i) * kRowSize));
}

uint32_t NpcListFile::GetRowCount() const { return IsReady() ? count_ : 0; }

// ---- NpcCommonFile --------------------------------------------------------------

void NpcCommonFile::Clear() {
  paramsByName_.clear();
  reactionsByName_.clear();
  params_ = reactions_ = nullptr;
  paramCount_ = reactionCount_ = 0;
  AIFileBase::Clear();
}

bool NpcCommonFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcCommonFile::Bind() {
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kNpcParamSetSize, "parameter sets", &params_) ||
      !SetStringArea(Word(20)) || !CheckTable(Word(24), Word(28), kNpcReactionSetSize, "reaction sets", &reactions_))
    return false;
  paramCount_ = Word(16);
  reactionCount_ = Word(28);
  for (uint32_t i = 0; i < paramCount_; ++i)
    if (!CheckString(params_ + size_t(i) * kNpcParamSetSize, 0, "parameter set", i)) return false;
  for (uint32_t i = 0; i < reactionCount_; ++i)
    if (!CheckString(reactions_ + size_t(i) * kNpcReactionSetSize, 0, "reaction set", i)) return false;
  IndexByName(&paramsByName_, params_, paramCount_, kNpcParamSetSize, 0);
  IndexByName(&reactionsByName_, reactions_, reactionCount_, kNpcReactionSetSize, 0);
  return true;
}

FieldRow NpcCommonFile::FindParamSetByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = paramsByName_.find(name);
  return it == paramsByName_.end() ? FieldRow{} : GetParamSet(it->second);
}

FieldRow NpcCommonFile::FindReactionSetByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = reactionsByName_.find(name);
  return it == reactionsByName_.end() ? FieldRow{} : GetReactionSet(it->second);
}

uint32_t NpcCommonFile::GetCount(int32_t table) const {
  if (!IsReady()) return 0;
  return table == 0 ? paramCount_ : table == 1 ? reactionCount_ : 0;
}

FieldRow NpcCommonFile::GetParamSet(uint32_t i) const {
  return IsReady() && i < paramCount_ ? FieldRow(params_ + size_t(i) * kNpcParamSetSize) : FieldRow{};
}

FieldRow NpcCommonFile::GetReactionSet(uint32_t i) const {
  return IsReady() && i < reactionCount_ ? FieldRow(reactions_ + size_t(i) * kNpcReactionSetSize) : FieldRow{};
}

// ---- NpcDataFile ----------------------------------------------------------------

namespace {
constexpr size_t kVariantStrings[] = {8, 44, 52, 60, 68, 76, 84, 92, 100, 108, 120, 128};
}

void NpcDataFile::Clear() {
  byId_.clear();
  byName_.clear();
  paramsByName_.clear();
  entries_ = variants_ = params_ = nullptr;
  count_ = paramCount_ = 0;
  AIFileBase::Clear();
}

bool NpcDataFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcDataFile::Bind() {
  if (!HasHeader(40) || !CheckTable(Word(12), Word(16), kEntrySize, "entry table", &entries_) ||
      !CheckTable(Word(20), 0, kVariantSize, "variant table", &variants_) || !SetStringArea(Word(28)) ||
      !CheckTable(Word(32), Word(36), kNpcParamSetSize, "parameter sets", &params_, true))
    return false;
  count_ = Word(16);
  paramCount_ = Word(36);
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
  for (uint32_t i = 0; i < count_; ++i) byId_[int32_t(base::LoadU32LE(entries_ + size_t(i) * kEntrySize))] = i;
  IndexByName(&byName_, entries_, count_, kEntrySize, 4);
  IndexByName(&paramsByName_, params_, paramCount_, kNpcParamSetSize, 0);
  return true;
}

uint32_t NpcDataFile::GetCount() const { return IsReady() ? count_ : 0; }

FieldRow NpcDataFile::GetEntry(int32_t i) const {
  return IsReady() && i >= 0 && uint32_t(i) < count_ ? FieldRow(entries_ + size_t(i) * kEntrySize) : FieldRow{};
}

FieldRow NpcDataFile::FindById(int32_t id) const {
  if (!IsReady()) return {};
  auto it = byId_.find(id);
  return it == byId_.end() ? FieldRow{} : GetEntry(int32_t(it->second));
}

FieldRow NpcDataFile::FindByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = byName_.find(name);
  return it == byName_.end() ? FieldRow{} : GetEntry(int32_t(it->second));
}

int64_t NpcDataFile::GetVariantCount(int32_t i) const {
  if (!IsReady()) return 0;
  if (i == -1) return Word(24);
  const FieldRow e = GetEntry(i);
  return e ? e.U32(16) : 0;
}

FieldRow NpcDataFile::Variant(FieldRow entry, int32_t j) const {
  if (!entry || j < 0 || uint32_t(j) >= entry.U32(16)) return {};
  return FieldRow(variants_ + (size_t(entry.U32(12)) + uint32_t(j)) * kVariantSize);
}

FieldRow NpcDataFile::GetSubEntryByIndex(int32_t i, int32_t j) const { return Variant(GetEntry(i), j); }
FieldRow NpcDataFile::GetSubEntry(int32_t id, int32_t j) const { return Variant(FindById(id), j); }
FieldRow NpcDataFile::GetSubEntryByName(const char* name, int32_t j) const { return Variant(FindByName(name), j); }

FieldRow NpcDataFile::GetParamSet(int32_t i) const {
  return IsReady() && params_ && i >= 0 && uint32_t(i) < paramCount_ ? FieldRow(params_ + size_t(i) * kNpcParamSetSize)
                                                                     : FieldRow{};
}

FieldRow NpcDataFile::FindParamSetByName(const char* name) const {
  if (!IsReady() || name == nullptr) return {};
  auto it = paramsByName_.find(name);
  return it == paramsByName_.end() ? FieldRow{} : GetParamSet(int32_t(it->second));
}

FieldRow NpcDataFile::GetVariantParamSet(int32_t i, int32_t j) const {
  const FieldRow v = GetSubEntryByIndex(i, j);
  return v ? FindParamSetByName(StringAt(v.U64(108))) : FieldRow{};
}

bool NpcDataFile::GetTurnMotionName(FieldRow variant, bool right, char* out, size_t room) const {
  if (!IsReady() || !variant || out == nullptr || variant.U64(120) == 0) return false;
  const char* base = StringAt(variant.U64(120));
  if (base == nullptr) return false;
  char name[256];
  const int n = std::snprintf(name, sizeof name, "%s%s", base, right ? "_TURN_R" : "_TURN_L");
  if (n < 0 || size_t(n) >= room || size_t(n) >= sizeof name) return false;
  std::memcpy(out, name, size_t(n) + 1);
  return true;
}

// ---- NpcMessageFile -------------------------------------------------------------

void NpcMessageFile::Clear() {
  byId_.clear();
  lists_ = messages_ = nullptr;
  count_ = 0;
  AIFileBase::Clear();
}

bool NpcMessageFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcMessageFile::Bind() {
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kListSize, "list table", &lists_) ||
      !CheckTable(Word(20), 0, kMessageSize, "message table", &messages_) || !SetStringArea(Word(28)))
    return false;
  count_ = Word(16);
  for (uint32_t i = 0; i < count_; ++i) {
    const uint8_t* l = lists_ + size_t(i) * kListSize;
    const uint32_t first = base::LoadU32LE(l + 4), n = base::LoadU32LE(l + 8);
    if (!CheckChildren(Word(20), kMessageSize, first, n, "list", i)) return false;
    for (uint32_t j = 0; j < n; ++j) {
      const uint8_t* m = messages_ + (size_t(first) + j) * kMessageSize;
      if (!CheckString(m, 32, "message", uint64_t(first) + j) || !CheckString(m, 40, "message", uint64_t(first) + j))
        return false;
    }
  }
  for (uint32_t i = 0; i < count_; ++i) byId_[int32_t(base::LoadU32LE(lists_ + size_t(i) * kListSize))] = i;
  return true;
}

uint32_t NpcMessageFile::GetCount() const { return IsReady() ? count_ : 0; }

FieldRow NpcMessageFile::GetList(int32_t i) const {
  return IsReady() && i >= 0 && uint32_t(i) < count_ ? FieldRow(lists_ + size_t(i) * kListSize) : FieldRow{};
}

FieldRow NpcMessageFile::FindById(int32_t id) const {
  if (!IsReady()) return {};
  auto it = byId_.find(id);
  return it == byId_.end() ? FieldRow{} : GetList(int32_t(it->second));
}

int64_t NpcMessageFile::GetMessageCount(int32_t i) const {
  if (!IsReady()) return 0;
  if (i == -1) return Word(24);
  const FieldRow l = GetList(i);
  return l ? l.U32(8) : 0;
}

FieldRow NpcMessageFile::Message(FieldRow list, int32_t j) const {
  if (!list || j < 0 || uint32_t(j) >= list.U32(8)) return {};
  return FieldRow(messages_ + (size_t(list.U32(4)) + uint32_t(j)) * kMessageSize);
}

FieldRow NpcMessageFile::GetListMessage(int32_t i, int32_t j) const { return Message(GetList(i), j); }
FieldRow NpcMessageFile::GetMessage(int32_t id, int32_t j) const { return Message(FindById(id), j); }
