// The map object file.
#include "field/object/map_object_file.h"

#include "base/bytes.h"

namespace {
// Borrowed pointers. Readiness is tested when RefreshMapObjectFiles runs, so it has to run again
// whenever either file is reloaded or goes away.
const MapObjectFile* gRefFiles[2] = {};
}

// The rows and positions point into the file's data, so they are dropped before the base class
// clears that data.
void MapObjectFile::Clear() {
  rows_.Clear();
  positions_ = nullptr;
  AIFileBase::Clear();
}

bool MapObjectFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

// Checks every offset the getters follow later, so they can read without checks of their own. The
// header words at 12 and 16 give the row table and its count, 20 the positions and 28 the strings;
// the string area is set before the row strings are checked.
bool MapObjectFile::Bind() {
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kRowSize, "row table", &rows_) ||
      !CheckTable(Word(20), 0, 12, "position table", &positions_) || !SetStringArea(Word(28)))
    return false;
  for (uint32_t i = 0; i < rows_.Count(); ++i) {
    const FieldRow r = rows_.At(i);
    // The position table is bound without a count, so each row's index into it (at 12) is checked
    // here for one 12-byte element.
    if (!CheckString(r.bytes(), 0, "row", i) || !CheckChildren(Word(20), 12, r.U32(12), 1, "row", i)) return false;
    // Slot kinds are the bytes 16 to 19 and the values follow from 20, so slot 2 has its kind at
    // 18 and its value at 28. A string offset of 0 is accepted.
    for (int s = 0; s < kSlotCount; ++s)
      if (r.U8(16 + size_t(s)) == 3 && r.U32(20 + 4 * size_t(s)) != 0 && r.U32(20 + 4 * size_t(s)) >= stringsUsable_)
        return Refuse("row " + std::to_string(i) + ": string slot outside the string area");
  }
  // Indexed only after the checks, since the name index reads strings; the id is at 8 and the name
  // offset at 0.
  rows_.IndexById(8);
  IndexByName(&rows_, 0);
  return true;
}

uint32_t MapObjectFile::GetCount() const { return IsReady() ? rows_.Count() : 0; }
FieldRow MapObjectFile::GetEntry(int32_t i) const { return IsReady() ? rows_.At(i) : FieldRow{}; }
FieldRow MapObjectFile::FindById(int32_t id) const { return IsReady() ? rows_.FindById(id) : FieldRow{}; }
FieldRow MapObjectFile::FindByName(const char* name) const { return IsReady() ? rows_.FindByName(name) : FieldRow{}; }

// Element 5 starts 60 bytes into the table. A row that is not from this file gives null.
const uint8_t* MapObjectFile::GetPlacement(FieldRow row) const {
  return OwnRow(row) ? positions_ + size_t(row.U32(12)) * 12 : nullptr;
}

int32_t MapObjectFile::GetSlotKind(FieldRow row, int32_t slot) const {
  if (slot < 0 || slot >= kSlotCount || !OwnRow(row)) return 0;
  return row.U8(16 + size_t(slot));
}

// Both number kinds hand out the raw 32 bits; the caller interprets them by the slot's kind.
bool MapObjectFile::ReadSlotValue(FieldRow row, int32_t slot, uint32_t* out) const {
  const int32_t kind = GetSlotKind(row, slot);
  if ((kind != 1 && kind != 2) || out == nullptr) return false;
  *out = row.U32(20 + 4 * size_t(slot));
  return true;
}

bool MapObjectFile::IsStringSlot(FieldRow row, int32_t slot, const void* out) const {
  return out != nullptr && GetSlotKind(row, slot) == 3;
}

const char* MapObjectFile::GetSlotString(FieldRow row, int32_t slot) const {
  return GetSlotKind(row, slot) == 3 ? StringAt(row.U32(20 + 4 * size_t(slot))) : nullptr;
}

uint32_t MapObjectFile::GetFlags(FieldRow row) const { return OwnRow(row) ? row.U32(36) : 0; }

void RefreshMapObjectFiles(const MapObjectFile* mapFile, const MapObjectFile* commonFile) {
  gRefFiles[0] = mapFile && mapFile->IsReady() ? mapFile : nullptr;
  gRefFiles[1] = commonFile && commonFile->IsReady() ? commonFile : nullptr;
}

// On failure the row is emptied, so a caller never keeps a stale one.
const MapObjectFile* FindMapObjectFileById(int32_t id, FieldRow* row) {
  for (const MapObjectFile* f : gRefFiles) {
    if (f == nullptr) continue;
    const FieldRow r = f->FindById(id);
    if (!r) continue;
    if (row) *row = r;
    return f;
  }
  if (row) *row = FieldRow{};
  return nullptr;
}

bool MapObjectRefIsValid(MapObjectRef ref) { return FindMapObjectFileById(ref.id, nullptr) != nullptr; }

// The wider result keeps -1 apart from real flags: 0xFFFFFFFF comes back as 4294967295.
int64_t MapObjectRefGetFlags(MapObjectRef ref) {
  FieldRow row;
  const MapObjectFile* f = FindMapObjectFileById(ref.id, &row);
  return f ? int64_t(f->GetFlags(row)) : -1;
}

const char* MapObjectRefGetName(MapObjectRef ref) {
  FieldRow row;
  const MapObjectFile* f = FindMapObjectFileById(ref.id, &row);
  return f ? f->GetString(row.U64(0)) : nullptr;
}

bool MapObjectRefGetPosition(MapObjectRef ref, float out[3]) {
  FieldRow row;
  const MapObjectFile* f = FindMapObjectFileById(ref.id, &row);
  const uint8_t* at = f ? f->GetPlacement(row) : nullptr;
  if (at == nullptr || out == nullptr) return false;
  for (size_t k = 0; k < 3; ++k) out[k] = base::LoadF32LE(at + 4 * k);
  return true;
}

int32_t MapObjectRefGetSlotKind(MapObjectRef ref, int32_t slot) {
  FieldRow row;
  const MapObjectFile* f = FindMapObjectFileById(ref.id, &row);
  return f ? f->GetSlotKind(row, slot) : 0;
}

bool MapObjectRefHasSlot(MapObjectRef ref, int32_t slot) { return MapObjectRefGetSlotKind(ref, slot) != 0; }

bool MapObjectRefGetSlotValue(MapObjectRef ref, int32_t slot, uint32_t* out) {
  FieldRow row;
  const MapObjectFile* f = FindMapObjectFileById(ref.id, &row);
  return f && f->ReadSlotValue(row, slot, out);
}

const char* MapObjectRefGetSlotString(MapObjectRef ref, int32_t slot) {
  FieldRow row;
  const MapObjectFile* f = FindMapObjectFileById(ref.id, &row);
  return f ? f->GetSlotString(row, slot) : nullptr;
}

bool MapObjectRefSetByName(MapObjectRef* ref, const char* name) {
  if (ref == nullptr) return false;
  for (const MapObjectFile* f : gRefFiles)
    if (const FieldRow row = f ? f->FindByName(name) : FieldRow{}) {
      ref->id = row.I32(8);
      return true;
    }
  return false;
}

// Only the id is kept, so later lookups start at slot 0 again whatever slot the row came from.
bool MapObjectRefSetByIndex(MapObjectRef* ref, int32_t slot, int32_t index) {
  if (ref == nullptr || slot < 0 || slot > 1 || gRefFiles[slot] == nullptr) return false;
  const FieldRow row = gRefFiles[slot]->GetEntry(index);
  if (!row) return false;
  ref->id = row.I32(8);
  return true;
}

void MapObjectIteratorBegin(MapObjectIterator* it, int32_t slot, bool onlyFlags, uint32_t flags) {
  if (it == nullptr) return;
  *it = MapObjectIterator{slot, 0, onlyFlags, flags};
}

// `next` advances before the filter, so a skipped row is not visited again. The flags must match
// exactly: wanting 1 does not accept 3. The file is looked up on each call, as the iterator holds
// no pointer to it.
bool MapObjectIteratorNext(MapObjectIterator* it, MapObjectRef* out) {
  if (it == nullptr || it->slot < 0 || it->slot > 1) return false;
  const MapObjectFile* f = gRefFiles[it->slot];
  if (f == nullptr) return false;
  while (it->next >= 0 && uint32_t(it->next) < f->GetCount()) {
    const FieldRow row = f->GetEntry(it->next++);
    if (it->onlyFlags && f->GetFlags(row) != it->flags) continue;
    if (out) out->id = row.I32(8);
    return true;
  }
  return false;
}
