// The two battle tables the game state reads, as far as it reads them: the
// enemy status table EMST (record id at +28, monster-book flag at +256) and
// the strategy table TA (main records: id at +4, default-name text id at
// +16, preset values from +24, formation x and z at words 79 and 88 on),
// and the status tables in 32-bit words: LV (the level table, one record of
// 4045 words), SK (skills, id at word 2) and MA (arts, id at word 2). Sets
// have a 16-byte header with the record count at 8. Each keeps the "ALL" set it was loaded with;
// records are walked by their length words, every one checked to lie inside
// the set. Until a table is loaded it answers nothing (0, null).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

namespace BTL {

class CKz5BtlFileEMST {
 public:
  // Takes a copy of the set; a damaged set leaves the table unloaded.
  static base::Status Load(const uint8_t* set, size_t size);
  static void Unload();
  static uint32_t GetCount();
  static const uint8_t* GetRecordByIndex(uint32_t index);
  static const uint8_t* GetRecordById(uint32_t id);
  // The fields the game state reads.
  static uint32_t Id(const uint8_t* record);
  static bool IsBookListed(const uint8_t* record);
};

class CKz5BtlFileTA {
 public:
  static base::Status Load(const uint8_t* set, size_t size);
  static void Unload();
  static const uint8_t* GetRecordById(uint32_t id);
  static uint32_t DefaultNameText(const uint8_t* record);
  // Preset value of member k (1-9) and setting j (0-7).
  static int32_t PresetValue(const uint8_t* record, int32_t member, int32_t setting);
  // The formation position of character `chara` (1-9); false when the
  // record is too short or absent.
  static bool FormationPoint(const uint8_t* record, int32_t chara, float* x, float* z);
};

// A record of the status tables: its bytes and its length word.
struct BtlRecord {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

class CKz5BtlFileLV {
 public:
  static constexpr uint32_t kWords = 4045;
  static base::Status Load(const uint8_t* set, size_t size);
  static void Unload();
  static BtlRecord GetFirstRecord();
};

class CKz5BtlFileSK {
 public:
  static base::Status Load(const uint8_t* set, size_t size);
  static void Unload();
  static uint32_t GetCount();
  static BtlRecord GetRecordByIndex(uint32_t index);
  static BtlRecord GetRecordById(uint32_t id);
};

class CKz5BtlFileMA {
 public:
  static base::Status Load(const uint8_t* set, size_t size);
  static void Unload();
  static uint32_t GetCount();
  static BtlRecord GetRecordByIndex(uint32_t index);
  static BtlRecord GetRecordById(uint32_t id);
};

}  // namespace BTL
