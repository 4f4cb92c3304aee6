// The two battle tables the game state reads, as far as it reads them: the
// enemy status table EMST (record id at +28, monster-book flag at +256) and
// the strategy table TA (main records: id at +4, default-name text id at
// +16, preset values from +24). Each keeps the "ALL" set it was loaded with;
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
};

}  // namespace BTL
