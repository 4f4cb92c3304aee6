// The enemy data files: the creatures a map places ("KZREPCF": entries with
// their variants, the map's parameter and reaction sets, and on the world
// map an index of entries by field area) and the shared name tables that
// the placement consults for model names ("KZREPMG").
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "field/object/field_data_file.h"
#include "field/object/field_row.h"

class EnemyDataFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZREPCF";
  static constexpr size_t kEntrySize = 36;
  static constexpr size_t kVariantSize = 152;
  ~EnemyDataFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  uint32_t GetCount() const;
  // Entry i's variant count; -1 gives the header's total.
  int64_t GetVariantCount(int32_t i) const;
  FieldRow GetEntry(int32_t i) const;
  FieldRow FindById(int32_t id) const;
  FieldRow FindByName(const char* name) const;
  FieldRow GetSubEntry(int32_t i, int32_t j) const;
  FieldRow GetSubEntryById(int32_t id, int32_t j) const;
  FieldRow GetSubEntryByName(const char* name, int32_t j) const;
  FieldRow GetParamSet(int32_t i) const;
  FieldRow GetReactionSet(int32_t i) const;
  FieldRow FindParamSetByName(const char* name) const;
  FieldRow FindReactionSetByName(const char* name) const;
  FieldRow GetVariantParamSet(int32_t i, int32_t j) const;
  FieldRow GetVariantReactionSet(int32_t i, int32_t j) const;
  const char* GetString(uint64_t offset) const { return StringAt(offset); }
  // The world map's index of entries by field area (+28): the first entry
  // of an area and its count, -1 for an area not seen or without the index.
  void BuildAreaIndex();
  int32_t FindIndexA(int32_t area) const;
  int32_t FindIndexB(int32_t area) const;

 protected:
  bool Bind() override;

 private:
  FieldRow Variant(FieldRow entry, int32_t j) const;
  FieldRowTable entries_, params_, reactions_;
  const uint8_t* variants_ = nullptr;
  std::map<int32_t, std::pair<int32_t, int32_t>> areas_;
};

class EnemyManageFile : public AIFileBase {
 public:
  static constexpr char kMagic[8] = "KZREPMG";
  static constexpr size_t kRowSize = 20;
  ~EnemyManageFile() override { Release(); }
  void Clear() override;
  bool CheckMagic(const void* data, size_t size) const override;
  // Row count of table 0, 1 or 2 (0 for any other table).
  uint32_t GetCount(int32_t table) const;
  FieldRow GetRowA(int32_t i) const { return Row(0, i); }
  FieldRow GetRowB(int32_t i) const { return Row(1, i); }
  FieldRow GetRowC(int32_t i) const { return Row(2, i); }
  const char* GetString(uint64_t offset) const { return StringAt(offset); }

 protected:
  bool Bind() override;

 private:
  FieldRow Row(int table, int32_t i) const { return IsReady() ? tables_[table].At(i) : FieldRow{}; }
  FieldRowTable tables_[3];
};
