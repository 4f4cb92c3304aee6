// The map object file ("KZRMOBJ"): named map objects with an id, a position
// (an element of the 12-byte position table), four typed parameter slots
// (0 empty, 1 and 2 number, 3 string) and a flags word. One file is shared
// by every map, one belongs to the current map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/object/field_data_file.h"
#include "field/object/field_row.h"

class MapObjectFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRMOBJ";
  static constexpr size_t kRowSize = 68;
  static constexpr int32_t kSlotCount = 4;
  ~MapObjectFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  FieldRow GetEntry(int32_t i) const;
  FieldRow FindById(int32_t id) const;
  FieldRow FindByName(const char* name) const;
  bool HasId(int32_t id) const { return bool(FindById(id)); }
  bool HasName(const char* name) const { return bool(FindByName(name)); }
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

  // The questions of a row (null: the not-ready answers).
  // Position: three floats x, y, z in place (read with base::LoadF32LE).
  const uint8_t* GetPlacement(FieldRow row) const;
  int32_t GetSlotKind(FieldRow row, int32_t slot) const;
  // Writes a number slot's value (kinds 1 and 2); false otherwise, out untouched.
  bool ReadSlotValue(FieldRow row, int32_t slot, uint32_t* out) const;
  // A string slot (kind 3); out must be non-null and is not written.
  bool IsStringSlot(FieldRow row, int32_t slot, const void* out) const;
  // The string of a string slot, null otherwise.
  const char* GetSlotString(FieldRow row, int32_t slot) const;
  uint32_t GetFlags(FieldRow row) const;

  // The same by name.
  const uint8_t* FindPlacement(const char* name) const { return GetPlacement(FindByName(name)); }
  int32_t GetSlotKind(const char* name, int32_t slot) const { return GetSlotKind(FindByName(name), slot); }
  bool ReadSlotValue(const char* name, int32_t slot, uint32_t* out) const {
    return ReadSlotValue(FindByName(name), slot, out);
  }
  bool IsStringSlot(const char* name, int32_t slot, const void* out) const {
    return IsStringSlot(FindByName(name), slot, out);
  }
  uint32_t GetFlags(const char* name) const { return GetFlags(FindByName(name)); }

 protected:
  bool Bind() override;

 private:
  bool OwnRow(FieldRow row) const { return IsReady() && rows_.Holds(row); }
  FieldRowTable rows_;
  const uint8_t* positions_ = nullptr;
};

// Map-object references: a map object kept as its 32-bit id, -1 for none.
// RefreshMapObjectFiles puts the map's own file in slot 0 and the common one
// in slot 1, each only when it is ready; lookups by id use the first slot
// whose file has the id.
struct MapObjectRef {
  int32_t id = -1;
};
void RefreshMapObjectFiles(const MapObjectFile* mapFile, const MapObjectFile* commonFile);
const MapObjectFile* FindMapObjectFileById(int32_t id, FieldRow* row);
bool MapObjectRefIsValid(MapObjectRef ref);
// The row's flags; -1 when no file has the id.
int64_t MapObjectRefGetFlags(MapObjectRef ref);
const char* MapObjectRefGetName(MapObjectRef ref);
// Copies the position out; false (out untouched) when none.
bool MapObjectRefGetPosition(MapObjectRef ref, float out[3]);
// A parameter slot whose kind is not 0.
bool MapObjectRefHasSlot(MapObjectRef ref, int32_t slot);
int32_t MapObjectRefGetSlotKind(MapObjectRef ref, int32_t slot);
bool MapObjectRefGetSlotValue(MapObjectRef ref, int32_t slot, uint32_t* out);
const char* MapObjectRefGetSlotString(MapObjectRef ref, int32_t slot);
// Copy the found row's id into the reference: by name (slot 0 first), or
// row `index` of the file in `slot`. False (ref untouched) when not found.
bool MapObjectRefSetByName(MapObjectRef* ref, const char* name);
bool MapObjectRefSetByIndex(MapObjectRef* ref, int32_t slot, int32_t index);
// Walks the rows of one slot's file in index order, with `onlyFlags` only
// rows whose flags equal `flags`.
struct MapObjectIterator {
  int32_t slot = 0;
  int32_t next = 0;
  bool onlyFlags = false;
  uint32_t flags = 0;
};
void MapObjectIteratorBegin(MapObjectIterator* it, int32_t slot, bool onlyFlags, uint32_t flags);
bool MapObjectIteratorNext(MapObjectIterator* it, MapObjectRef* out);
