// The treasure-box and search-point files. Each map's NPC pack lists the
// map's boxes ("KZRTREF": 64-byte boxes, each naming a range of 8-byte item
// pairs) and search points ("KZRSEAF": 64-byte points, each naming a range
// of 16-byte groups, each group a range of item pairs). "npc/npc.dat" holds
// the two management tables of the whole game ("KZRTREM", "KZRSEAM"): the
// names of the box and point kinds and the ascending list of every valid
// box or point id; the search table also lists, per item id, the story
// progress window in which search draws leave that item out.
//
// Every range a row names (a box's items, a point's groups, a group's
// items) is checked inside the image when the file is taken.
#pragma once
#include <cstddef>
#include <cstdint>

#include "field/object/field_data_file.h"
#include "field/object/field_row.h"

// A box row's fields.
struct TreasureBoxRowAt {
  static constexpr size_t kId = 0, kFrom = 4, kTo = 8, kKind = 12, kBits = 16, kX = 20, kY = 24, kZ = 28, kAngle = 32,
                          kViewDistance = 36, kWeatherMask = 40, kTrapGroup = 44, kTrapStage = 48, kReported = 52,
                          kFirstItem = 56, kItemCount = 60;
};
// A point row's fields (angle, chance, max uses and scope height are i16).
struct SearchPointRowAt {
  static constexpr size_t kId = 0, kFrom = 4, kTo = 8, kKind = 12, kBits = 16, kX = 20, kY = 24, kZ = 28, kAngle = 32,
                          kChance = 34, kViewDistance = 36, kWeatherMask = 40, kTrapGroup = 44, kTrapStage = 48,
                          kMaxUses = 52, kScopeHeight = 54, kFirstGroup = 56, kGroupCount = 60;
};
// A group's fields, and an item pair's.
struct SearchGroupAt {
  static constexpr size_t kWeight = 0, kFirstItem = 4, kItemCount = 8;
};
struct TreasureItemAt {
  static constexpr size_t kItemId = 0, kAmount = 4;
};

class TreasureBoxFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRTREF";
  static constexpr size_t kRowSize = 64;
  static constexpr size_t kItemSize = 8;
  ~TreasureBoxFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  FieldRow GetEntry(int32_t i) const;
  FieldRow FindById(int32_t id) const;
  FieldRow GetItem(int32_t id, int32_t j) const;
  FieldRow GetItemByIndex(int32_t i, int32_t j) const;
  // The item count of box i; the header's total for i = -1.
  uint32_t GetItemCount(int32_t i) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

 protected:
  bool Bind() override;

 private:
  FieldRowTable rows_;
  const uint8_t* items_ = nullptr;
};

class SearchBoxFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRSEAF";
  static constexpr size_t kRowSize = 64;
  static constexpr size_t kGroupSize = 16;
  static constexpr size_t kItemSize = 8;
  ~SearchBoxFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  FieldRow GetEntry(int32_t i) const;
  FieldRow FindById(int32_t id) const;
  FieldRow GetGroup(int32_t id, int32_t j) const;
  FieldRow GetGroupByIndex(int32_t i, int32_t j) const;
  // The item count of group j of the point with the id.
  uint32_t GetGroupCount(int32_t id, int32_t j) const;
  uint32_t CountGroupsById(int32_t id) const;
  // Group count of point i; the header's total groups for i = -1.
  uint32_t CountGroupsByIndex(int32_t i) const;
  // Item count of group j of point i; the header's total items for i = -1.
  uint32_t CountItemsByIndex(int32_t i, int32_t j) const;
  FieldRow GetSubEntry(int32_t id, int32_t j, int32_t k) const;
  FieldRow GetSubEntryByIndex(int32_t i, int32_t j, int32_t k) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

 protected:
  bool Bind() override;

 private:
  FieldRow Item(FieldRow group, int32_t k) const;
  FieldRowTable rows_;
  const uint8_t* groups_ = nullptr;
  const uint8_t* items_ = nullptr;
};

class TreasureBoxManageFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRTREM";
  ~TreasureBoxManageFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  // Name i, null at or past the name count.
  const char* GetName(int32_t i) const;
  uint32_t GetNameCount() const;
  // The id count, and id i (-1 outside).
  uint32_t GetRowCount() const;
  int32_t GetValue(int32_t i) const;
  // The index of the first id at or after `start` that equals `id`.
  bool FindNext(int32_t id, int32_t start, int32_t* out) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }
  uint32_t GetHeaderValueA() const;
  uint32_t GetHeaderValueB() const;

 protected:
  bool Bind() override;

 private:
  FieldRowTable names_;
  FieldRowTable ids_;
};

class SearchBoxManageFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZRSEAM";
  static constexpr size_t kRowSize = 16;
  ~SearchBoxManageFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  const char* GetName(int32_t i) const;
  uint32_t GetNameCount() const;
  // The 16-byte rows: item id, story progress from and to (i32 each).
  FieldRow FindById(int32_t itemId) const;
  FieldRow GetRow(int32_t i) const;
  uint32_t GetRowCountB() const;
  uint32_t GetRowCount() const;
  int32_t GetValue(int32_t i) const;
  bool FindNext(int32_t id, int32_t start, int32_t* out) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }
  uint32_t GetHeaderValue() const;

 protected:
  bool Bind() override;

 private:
  FieldRowTable names_;
  FieldRowTable rows_;
  FieldRowTable ids_;
};
