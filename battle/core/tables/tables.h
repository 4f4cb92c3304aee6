// The classes of the "Z5BT" battle tables: the indexed tables read through
// their "ALL" set, the per-unit set tables that each user binds a view of
// its own to, the level table, the strategies with their secondary records
// and the bodies with their spheres. Record fields are read with BtlU32,
// BtlF32 and BtlText at the offsets their tables give.
#pragma once
#include <cstdint>

#include "battle/core/tables/table_view.h"

namespace BTL {

#define KW_BTL_INDEXED(Name)                  \
  class Name : public BtlIndexedTable<Name> { \
   public:                                    \
    static const BtlTableLayout kLayout;      \
  };
#define KW_BTL_SETS(Name)                 \
  class Name : public BtlSetTable<Name> { \
   public:                                \
    static const BtlTableLayout kLayout;  \
  };

// Artes (member 4), enemies (5), groups (6), encounters (7), hit reactions
// (8), skills (10), grade shop (16), grade awards (17), events (18),
// attachments (20), XTM areas (21) and treasures (22).
KW_BTL_INDEXED(CKz5BtlFileMA)
KW_BTL_INDEXED(CKz5BtlFileEMST)
KW_BTL_INDEXED(CKz5BtlFileEMGP)
KW_BTL_INDEXED(CKz5BtlFileEMEG)
KW_BTL_INDEXED(CKz5BtlFileAS)
KW_BTL_INDEXED(CKz5BtlFileSK)
KW_BTL_INDEXED(CKz5BtlFileGR)
KW_BTL_INDEXED(CKz5BtlFileBTGR)
KW_BTL_INDEXED(CKz5BtlFileEV)
KW_BTL_INDEXED(CKz5BtlFileATCH)
KW_BTL_INDEXED(CKz5BtlFileXTMA)
KW_BTL_INDEXED(CKz5BtlFileXTMT)
// The level table: one record in "ALL".
KW_BTL_INDEXED(CKz5BtlFileLV)
// Attack shapes (1), trails (2), unit parameters (12), voice actions (19)
// and XTM maps (23): per-unit sets.
KW_BTL_SETS(CKz5BtlFileAT)
KW_BTL_SETS(CKz5BtlFileSL)
KW_BTL_SETS(CKz5BtlFileBS)
KW_BTL_SETS(CKz5BtlFileVA)
KW_BTL_SETS(CKz5BtlFileXTMM)

#undef KW_BTL_INDEXED
#undef KW_BTL_SETS

// Body points and body spheres (member 0): a view lists both.
class CKz5BtlFileMO : public BtlSetTable<CKz5BtlFileMO> {
 public:
  static const BtlTableLayout kLayout;
  uint32_t SubCount() const { return uint32_t(view_.subByIndex.size()); }
  const uint8_t* SubRecordByIndex(uint32_t i) const {
    return i < view_.subByIndex.size() ? view_.subByIndex[i] : nullptr;
  }
  const uint8_t* SubRecordById(uint32_t id) const { return id < view_.subById.size() ? view_.subById[id] : nullptr; }
  const uint8_t* FirstSubRecord() const { return view_.subFirst; }
  void FreeRecordList() {
    view_.byIndex = {};
    view_.byId = {};
  }
  void FreeSubRecordList() {
    view_.subByIndex = {};
    view_.subById = {};
  }
};

// Strategies (member 11): main records and their choices.
class CKz5BtlFileTA : public BtlIndexedTable<CKz5BtlFileTA> {
 public:
  static const BtlTableLayout kLayout;
  static uint32_t CountSubRecords(uint32_t key);
  static uint32_t GetSubCount();
  static const uint8_t* GetSubRecordByIndex(uint32_t i);
  static const uint8_t* GetSubRecordByKey(uint32_t key, uint32_t n);
  static const uint8_t* FindSubRecord(uint32_t key, uint32_t value);
  static const uint8_t* FindSubRecordByName(const char* name);
  static uint32_t GetSubNo(uint32_t key, uint32_t value);
  static uint32_t GetSubNoByName(const char* name);
  // Default parameter of kind k (0-7) for character c (1-9); 0 outside.
  static int32_t DefaultParam(const uint8_t* record, int32_t k, int32_t c);
  // Formation point of character c (1-9); false outside or without a record.
  static bool FormationPoint(const uint8_t* record, int32_t c, float* x, float* y);
};

// The parameter record of a battle name: the first record of its BS set,
// null when the set is missing or empty.
const uint8_t* LookupParamRecord(const char* battleName);

// A trail window (a 28-byte SL entry) at motion time t: its strength, 0
// outside start..end, rising to 1 at "full from", 1 until "full until",
// then falling to 0 at the end; `emitting` is false outside the window and
// past a nonzero stop time (inside it, before the stop, it is true).
float TrailStrength(const uint8_t* slEntry, float t, bool* emitting);

// An AT set of a battle motion: "%s_B%03d", else "%s_B%02d".
const uint8_t* FindMotionAttackSet(const char* name, int32_t motion);
// An attack shape is active at frame f (motion time x 60) when a window is
// (0, 0) or holds f.
bool IsAttackShapeActive(const uint8_t* atRecord, float frame);

// The record word an arte parameter number reads (0: none).
uint32_t MagicArtsParamWord(int32_t param);
// The script-command reads of the artes, skills and XTM tables; 0 for
// anything outside.
int32_t GetMagicArtsParam(uint32_t arte, int32_t param);
float GetMagicArtsParamF(uint32_t arte, int32_t param);
int32_t GetSkillParam(uint32_t skill, int32_t type);
float GetSkillParamF(uint32_t skill, int32_t type);
int32_t GetXtmAreaCount();
int32_t GetXtmMapCount(int32_t area);
const char* GetXtmMapName(int32_t area, int32_t map);
bool GetXtmMapSize(const char* map, int32_t* width, int32_t* height);
int32_t GetXtmMapValue(const char* map, int32_t column, int32_t row, int32_t type);
float GetXtmMapValueF(const char* map, int32_t column, int32_t row, int32_t type);
int32_t GetXtmTreasureValue(uint32_t id, int32_t type);
float GetXtmTreasureValueF(uint32_t id, int32_t type);

}  // namespace BTL
