// The people's data files.
#include "field/object/npc_files.h"

#include <cstdio>
#include <cstring>

// Bit 3 serves both sight and hearing, so a clearing bit overrides it for one switch alone. Bits 9
// (1 and 8) turn sight to false and hearing to true, and leave territory as it was.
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
  // An empty row is never used. The two bits are independent: a variant with 12 at +28 is used by
  // day and at night, one with neither bit at no time.
  return variant && (variant.U32(28) & (night ? kNpcVariantAtNight : kNpcVariantByDay)) != 0;
}

// ---- NpcListFile ----------------------------------------------------------------

void NpcListFile::Clear() {
  rows_.Clear();
  AIFileBase::Clear();
}

bool NpcListFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcListFile::Bind() {
  // The order matters: the header's size is checked before its words are read, and the string area
  // is set before CheckStrings resolves the names at +0 and +8 against it. The name index is built
  // last, over rows that passed.
  if (!HasHeader(24) || !CheckTable(Word(12), Word(16), kRowSize, "row table", &rows_) || !SetStringArea(Word(20)) ||
      !CheckStrings(rows_, {0, 8}, "row"))
    return false;
  IndexByName(&rows_, 0);
  return true;
}

const char* NpcListFile::GetPackName(const char* mapName) const {
  // Until the file is ready the lookup yields an empty row, which ends as nullptr. HasMap rests on
  // that nullptr, so an unloaded list has no maps.
  const FieldRow row = IsReady() ? rows_.FindByName(mapName) : FieldRow{};
  return row ? StringAt(row.U64(8)) : nullptr;
}

const char* NpcListFile::GetMapName(uint32_t i) const {
  const FieldRow row = IsReady() ? rows_.At(i) : FieldRow{};
  return row ? StringAt(row.U64(0)) : nullptr;
}

uint32_t NpcListFile::GetRowCount() const { return IsReady() ? rows_.Count() : 0; }

// ---- NpcCommonFile --------------------------------------------------------------

void NpcCommonFile::Clear() {
  params_.Clear();
  reactions_.Clear();
  AIFileBase::Clear();
}

bool NpcCommonFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcCommonFile::Bind() {
  // Both tables and the string area have to be in place before the names at +0 of either table can
  // be checked, hence the two CheckStrings calls at the end.
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kNpcParamSetSize, "parameter sets", &params_) ||
      !SetStringArea(Word(20)) || !CheckTable(Word(24), Word(28), kNpcReactionSetSize, "reaction sets", &reactions_) ||
      !CheckStrings(params_, {0}, "parameter set") || !CheckStrings(reactions_, {0}, "reaction set"))
    return false;
  IndexByName(&params_, 0);
  IndexByName(&reactions_, 0);
  return true;
}

FieldRow NpcCommonFile::FindParamSetByName(const char* name) const {
  return IsReady() ? params_.FindByName(name) : FieldRow{};
}

FieldRow NpcCommonFile::FindReactionSetByName(const char* name) const {
  return IsReady() ? reactions_.FindByName(name) : FieldRow{};
}

uint32_t NpcCommonFile::GetCount(int32_t table) const {
  if (!IsReady()) return 0;
  return table == 0 ? params_.Count() : table == 1 ? reactions_.Count() : 0;
}

FieldRow NpcCommonFile::GetParamSet(uint32_t i) const { return IsReady() ? params_.At(i) : FieldRow{}; }
FieldRow NpcCommonFile::GetReactionSet(uint32_t i) const { return IsReady() ? reactions_.At(i) : FieldRow{}; }

// ---- NpcDataFile ----------------------------------------------------------------

namespace {
// Offsets of the string references in a variant row, 8 bytes wide where this code reads them (+108
// the parameter set's name, +120 the turn motion's base). Bind hands the list to CheckChildRows,
// so a string field that gets a new getter belongs here too.
constexpr size_t kVariantStrings[] = {8, 44, 52, 60, 68, 76, 84, 92, 100, 108, 120, 128};
}

void NpcDataFile::Clear() {
  entries_.Clear();
  params_.Clear();
  // A bare pointer that Bind fills through CheckTable, so it has to be reset by hand beside the
  // tables.
  variants_ = nullptr;
  AIFileBase::Clear();
}

bool NpcDataFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcDataFile::Bind() {
  if (!HasHeader(40) || !CheckTable(Word(12), Word(16), kEntrySize, "entry table", &entries_) ||
      !CheckTable(Word(20), 0, kVariantSize, "variant table", &variants_) || !SetStringArea(Word(28)) ||
      !CheckTable(Word(32), Word(36), kNpcParamSetSize, "parameter sets", &params_, true))
    return false;
  // Variants are checked by way of the entries that own them, which needs entries_ and the string
  // area from the step above. The {4} is the entry's own name, 12 the field that leads to its
  // variants.
  if (!CheckChildRows(entries_, {4}, 12, Word(20), kVariantSize, kVariantStrings, "entry", "variant") ||
      !CheckStrings(params_, {0}, "parameter set"))
    return false;
  // FindById and FindByName depend on these indexes: the id at +0, the name at +4.
  entries_.IndexById(0);
  IndexByName(&entries_, 4);
  IndexByName(&params_, 0);
  return true;
}

uint32_t NpcDataFile::GetCount() const { return IsReady() ? entries_.Count() : 0; }
FieldRow NpcDataFile::GetEntry(int32_t i) const { return IsReady() ? entries_.At(i) : FieldRow{}; }
FieldRow NpcDataFile::FindById(int32_t id) const { return IsReady() ? entries_.FindById(id) : FieldRow{}; }
FieldRow NpcDataFile::FindByName(const char* name) const { return IsReady() ? entries_.FindByName(name) : FieldRow{}; }

int64_t NpcDataFile::GetVariantCount(int32_t i) const {
  if (!IsReady()) return 0;
  // The total comes from the header, so -1 has to be caught before it is taken for an entry index.
  if (i == -1) return Word(24);
  const FieldRow e = GetEntry(i);
  // An index without an entry gives 0, the same as an entry without variants. The 64-bit result
  // keeps a large unsigned count from turning negative.
  return e ? e.U32(16) : 0;
}

// The index, id and name lookups all end here. The entry is not tested first: an unknown id or an
// unloaded file reaches ChildRow as an empty row. The 12 must match the one in Bind, and the
// variant count sits right behind that field, at +16.
FieldRow NpcDataFile::Variant(FieldRow entry, int32_t j) const {
  return ChildRow(entry, j, 12, variants_, kVariantSize);
}

FieldRow NpcDataFile::GetSubEntryByIndex(int32_t i, int32_t j) const { return Variant(GetEntry(i), j); }
FieldRow NpcDataFile::GetSubEntry(int32_t id, int32_t j) const { return Variant(FindById(id), j); }
FieldRow NpcDataFile::GetSubEntryByName(const char* name, int32_t j) const { return Variant(FindByName(name), j); }

FieldRow NpcDataFile::GetParamSet(int32_t i) const { return IsReady() ? params_.At(i) : FieldRow{}; }
FieldRow NpcDataFile::FindParamSetByName(const char* name) const {
  return IsReady() ? params_.FindByName(name) : FieldRow{};
}

// Follows the set name at +108 of the variant into this file's own parameter sets; those of
// NpcCommonFile are not searched.
FieldRow NpcDataFile::GetVariantParamSet(int32_t i, int32_t j) const {
  const FieldRow v = GetSubEntryByIndex(i, j);
  return v ? FindParamSetByName(StringAt(v.U64(108))) : FieldRow{};
}

bool NpcDataFile::GetTurnMotionName(FieldRow variant, bool right, char* out, size_t room) const {
  if (!IsReady() || !variant || out == nullptr || variant.U64(120) == 0) return false;
  const char* base = StringAt(variant.U64(120));
  if (base == nullptr) return false;
  // The name is built in a local buffer, so a failure further down leaves out as it was.
  char name[256];
  const int n = std::snprintf(name, sizeof name, "%s%s", base, right ? "_TURN_R" : "_TURN_L");
  // n leaves out the terminator, so it must stay below room. A base of 4 characters with "_TURN_R"
  // gives 11 and needs a room of 12. Names over 255 characters fail whatever the room.
  if (n < 0 || size_t(n) >= room || size_t(n) >= sizeof name) return false;
  std::memcpy(out, name, size_t(n) + 1);
  return true;
}

// ---- NpcMessageFile -------------------------------------------------------------

void NpcMessageFile::Clear() {
  lists_.Clear();
  messages_ = nullptr;
  AIFileBase::Clear();
}

bool NpcMessageFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool NpcMessageFile::Bind() {
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kListSize, "list table", &lists_) ||
      !CheckTable(Word(20), 0, kMessageSize, "message table", &messages_) || !SetStringArea(Word(28)))
    return false;
  static constexpr size_t kMessageStrings[] = {32, 40};
  // The lists have no strings of their own (the empty braces) and no name index; a list is found
  // by its id at +0 or by its position.
  if (!CheckChildRows(lists_, {}, 4, Word(20), kMessageSize, kMessageStrings, "list", "message")) return false;
  lists_.IndexById(0);
  return true;
}

uint32_t NpcMessageFile::GetCount() const { return IsReady() ? lists_.Count() : 0; }
FieldRow NpcMessageFile::GetList(int32_t i) const { return IsReady() ? lists_.At(i) : FieldRow{}; }
FieldRow NpcMessageFile::FindById(int32_t id) const { return IsReady() ? lists_.FindById(id) : FieldRow{}; }

int64_t NpcMessageFile::GetMessageCount(int32_t i) const {
  if (!IsReady()) return 0;
  if (i == -1) return Word(24);
  const FieldRow l = GetList(i);
  return l ? l.U32(8) : 0;
}

// Works like the variants of NpcDataFile, with the link to the messages at +4 of the list and
// their count at +8.
FieldRow NpcMessageFile::Message(FieldRow list, int32_t j) const {
  return ChildRow(list, j, 4, messages_, kMessageSize);
}

// Here i is a position in the list table, while GetMessage takes the person's id; the two numbers
// are not interchangeable.
FieldRow NpcMessageFile::GetListMessage(int32_t i, int32_t j) const { return Message(GetList(i), j); }
FieldRow NpcMessageFile::GetMessage(int32_t id, int32_t j) const { return Message(FindById(id), j); }
