// The map object file.
#include "field/object/map_object_file.h"

namespace {
const MapObjectFile* gRefFiles[2] = {};
}

void MapObjectFile::Clear() {
  rows_.Clear();
  positions_ = nullptr;
  AIFileBase::Clear();
}

bool MapObjectFile::CheckMagic(const void* data, size_t size) const { return FieldFileMagicIs(data, size, kMagic); }

bool MapObjectFile::Bind() {
  if (!HasHeader(32) || !CheckTable(Word(12), Word(16), kRowSize, "row table", &rows_) ||
      !CheckTable(Word(20), 0, 12, "position table", &positions_) || !SetStringArea(Word(28)))
    return false;
  for (uint32_t i = 0; i < rows_.Count(); ++i) {
    const FieldRow r = rows_.At(i);
    if (!CheckString(r.bytes(), 0, "row", i) || !CheckChildren(Word(20), 12, r.U32(12), 1, "row", i)) return false;
    for (int s = 0; s < kSlotCount; ++s)
      if (r.U8(16 + size_t(s)) == 3 && r.U32(20 + 4 * size_t(s)) != 0 && r.U32(20 + 4 * size_t(s)) >= stringsUsable_)
        return Refuse("row " + std::to_string(i) + ": string slot outside the string area");
  }
  rows_.IndexById(8);
  IndexByName(&rows_, 0);
  return true;
}

uint32_t MapObjectFile::GetCount() const { return IsReady() ? rows_.Count() : 0; }
FieldRow MapObjectFile::GetEntry(int32_t i) const { return IsReady() ? rows_.At(i) : FieldRow{}; }
FieldRow MapObjectFile::FindById(int32_t id) const { return IsReady() ? rows_.FindById(id) : FieldRow{}; }
FieldRow MapObjectFile::FindByName(const char* name) const { return IsReady() ? rows_.FindByName(name) : FieldRow{}; }

const uint8_t* MapObjectFile::GetPlacement(FieldRow row) const {
  return OwnRow(row) ? positions_ + size_t(row.U32(12)) * 12 : nullptr;
}

int32_t MapObjectFile::GetSlotKind(FieldRow row, int32_t slot) const {
  if (slot < 0 || slot >= kSlotCount || !OwnRow(row)) return 0;
  return row.U8(16 + size_t(slot));
}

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
