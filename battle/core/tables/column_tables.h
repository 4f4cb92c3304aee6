// The two column tables of the battle data: the stages (BG: stage key ->
// stage and stage-effect file names) and the effects (EF: effect number ->
// file name, flags, rates and colour vectors). Each is a singleton bound to
// its member's "ALL" entry, whose header gives the rows; the header, every
// row, column and string is checked at load (the effect rows and columns
// 4-byte aligned, as their floats are handed out by pointer), and a table
// that does not fit stays unbound. Lookups on an unbound table or a missing row answer null,
// false or 0; the path makers take their buffer's size and answer null when
// the name does not fit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/core/tables/table_view.h"

namespace BTL {

class CKz5BtlFileBG {
 public:
  static CKz5BtlFileBG* GetInstance();
  static void DestroyInstance();
  static BtlLoadReport Load(uint8_t* member, size_t size);
  // Binds a checked header; null unbinds.
  base::Status Bind(base::ByteView entry);
  bool IsBound() const { return header_ != nullptr; }
  uint32_t GetRowCount() const;
  const char* GetStrings() const;
  bool HasRow(int32_t key) const { return FindRow(key) != nullptr; }
  const uint8_t* FindRow(int32_t key) const;
  const char* GetStageName(int32_t key) const;
  // Null for an empty effect name.
  const char* GetEffectName(int32_t key) const;
  char* MakeStageFileName(char* buffer, size_t size, int32_t key) const;
  char* MakeStagePath(char* buffer, size_t size, int32_t key) const;
  char* MakeEffectFileName(char* buffer, size_t size, int32_t key) const;
  char* MakeEffectPath(char* buffer, size_t size, int32_t key) const;

 private:
  const uint8_t* header_ = nullptr;
  const uint8_t* rows_ = nullptr;
};

class CKz5BtlFileEF {
 public:
  static CKz5BtlFileEF* GetInstance();
  static void DestroyInstance();
  static BtlLoadReport Load(uint8_t* member, size_t size);
  base::Status Bind(base::ByteView entry);
  void BuildRowIndex();
  bool IsBound() const { return header_ != nullptr; }
  // The largest effect number (-1 when there is none).
  int32_t GetCount() const { return int32_t(rows_.size()) - 1; }
  uint32_t GetRowTotal() const;
  bool HasRow(int32_t n) const { return Row(n) != nullptr; }
  const char* GetName(int32_t n) const;
  char* MakeFileName(char* buffer, size_t size, int32_t n) const;
  char* MakeFilePath(char* buffer, size_t size, int32_t n) const;
  bool IsResident(int32_t n) const { return Flag(n, 36); }
  bool GetFlag2(int32_t n) const { return Flag(n, 40); }
  bool GetFlag3(int32_t n) const { return Flag(n, 44); }
  bool GetFlag4(int32_t n) const { return Flag(n, 48); }
  float GetFloat1(int32_t n) const { return Float(n, 72); }
  float GetFloat2(int32_t n) const { return Float(n, 76); }
  float GetFloat3(int32_t n) const { return Float(n, 80); }
  float GetSpeedRate(int32_t n) const { return Float(n, 56); }
  uint32_t GetMode(int32_t n) const;
  // Three floats each; null without a row.
  const float* GetVector1(int32_t n) const { return Vector(n, 52); }
  const float* GetVector2(int32_t n) const { return Vector(n, 60); }
  const float* GetBaseVector(int32_t n) const { return Vector(n, 64); }
  // Colour pattern i (12 bytes each), the base vector for -1; null past the row.
  const float* GetVectorList(int32_t n, int32_t i) const;

 private:
  const uint8_t* Row(int32_t n) const;
  uint32_t Column(uint32_t headerAt) const;
  bool Flag(int32_t n, uint32_t headerAt) const;
  float Float(int32_t n, uint32_t headerAt) const;
  const float* Vector(int32_t n, uint32_t headerAt) const;
  const uint8_t* header_ = nullptr;
  size_t size_ = 0;
  const char* strings_ = nullptr;
  std::vector<const uint8_t*> rows_;
};

// The two name archives: battle scripts (member 3, packed images by script
// name) and battle definitions (member 9). An entry without data is refused.
BtlLoadReport LoadBtlScriptArchive(uint8_t* member, size_t size);
base::ByteView FindBtlScript(const char* name);
BtlLoadReport LoadBtlDefEntries(uint8_t* member, size_t size);
const uint8_t* FindBtlDefEntry(const char* name);
base::ByteView FindBtlDefEntryView(const char* name);

}  // namespace BTL
