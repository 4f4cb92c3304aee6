// The treasure boxes and search points placed on the current map. A box is
// a gadget opened once; a point is a sparkle that yields items a few times.
// Both are placed from the map's "KZRTREF" and "KZRSEAF" rows under
// conditions of story progress, weather and chance, or directly by
// scripts; each owns up to three field objects: its gadget, a collider and
// a scope. 64 boxes and 128 points at most; records 0..count-1 are in use
// and a removal moves the later ones up.
#pragma once
#include <cstdint>

#include "engine/task.h"
#include "field/map/field_collider.h"
#include "field/map/scope.h"
#include "field/object/field_row.h"

namespace Treasure {

inline constexpr int32_t kMaxBoxes = 64;
inline constexpr int32_t kMaxPoints = 128;
inline constexpr int32_t kSourceSearchGadgets = 8;
inline constexpr int32_t kStackPairs = 64;

// Box flags.
inline constexpr uint32_t kBoxPlaceOnRequest = 0x1, kTakeEverything = 0x2, kRaiseInterrupt = 0x4,
                          kDeleteAfterTaking = 0x8, kAlwaysClosed = 0x10, kBoxSilent = 0x20;
// Search-point flags: 0x10 silent and placed even when found before.
inline constexpr uint32_t kPointSilentAndReplaced = 0x10;
// The flags of a box placed without file data: take everything, delete
// after taking.
inline constexpr uint32_t kByDataFlags = kTakeEverything | kDeleteAfterTaking;

// Item pair ids below 1.
inline constexpr int32_t kMoneyItem = -2, kCoinItem = -3;
struct ItemPair {
  int32_t itemId;
  uint32_t count;
};

class BASICDATA {
 public:
  virtual ~BASICDATA() = default;
  virtual void Init();

  int32_t id = -1;
  int32_t flagBit = 0;
  int32_t type = -1;       // 0 box, 1 search point
  int32_t manageRow = -1;  // the gadget's name in the management table; -1 none
  uint32_t flags = 0;
  float x = 0, y = 0, z = 0;
  float angle = 0;  // radians
  float viewDistance = 10000.0f;
  int32_t trapGroup = 0;
  int32_t trapStage = 0;
  int32_t scopeHeight = 70;
  uint8_t opened = 0;
  uint8_t ownsStackItems = 0;
  int32_t itemStackIndex = -1;
  int32_t itemCount = 0;
  uint64_t gadget = 0;
  FieldColliderHandle collider = 0;
  ScopeHandle scope = 0;
};

class BOXDATA : public BASICDATA {};

class SEARCHDATA : public BASICDATA {
 public:
  void Init() override;

  int32_t maxUses = 0;
  int32_t groupCount = 0;
  int32_t chosenGroup = 0;
};

class MANAGEBASE {
 public:
  virtual ~MANAGEBASE() = default;
  virtual void Init();

  int32_t taken = 0;
  int32_t state = 0;
  int32_t count = 0;
  int32_t currentId = -1;
  int32_t currentBit = -1;
  int32_t moneyTotal = 0;
  int32_t coinTotal = 0;
  int32_t subState = 0;
  TaskHandle task = 0;
  TaskHandle secondTask = 0;
};

class BOXMANAGE : public MANAGEBASE {
 public:
  void Init() override;
  BOXDATA records[kMaxBoxes];
};

class SEARCHMANAGE : public MANAGEBASE {
 public:
  void Init() override;
  SEARCHDATA records[kMaxPoints];
  uint8_t area[128] = {};
};

BOXMANAGE& GetBoxManage();
SEARCHMANAGE& GetSearchManage();
BOXDATA* FindBox(int32_t id);
SEARCHDATA* FindSearchPoint(int32_t id);

// What a caller asks of AddTreasureBox: place boxes whose flag bit 0 is set;
// the box comes from a script without file data (no gadget, collider or
// scope, owning its stack items); force silence.
struct BoxOptions {
  uint8_t placeFlagged = 0;
  uint8_t byData = 0;
  uint8_t silent = 0;
};

}  // namespace Treasure

// True also when a condition kept the box or point from being placed;
// false when full, when the id is placed already or (box) without a record
// outside by-data. `record` is a 64-byte row as the files hold it.
bool AddTreasureBox(int32_t id, FieldRow record, const Treasure::ItemPair* pairs, int32_t count,
                    const Treasure::BoxOptions* options, int32_t bit);
bool AddSearchPoint(int32_t id, FieldRow record, const Treasure::ItemPair* pairs, int32_t count, int32_t optionsBit,
                    int32_t bit);
void DeleteTreasure(int32_t id);
// Releases the point's field objects and removes its record.
void RemoveSearchEntry(int32_t id);
void ReleaseAllTreasure();
// The hidden source gadgets of the search points, from the first 8 rows of
// the search management file (a row whose member is not in the character
// packs yet loads once it is); on the world map only, when a map is
// entered. Every point then shows its row's models as borrowed instances.
void CreateOriginalSearchGadget();
void CreateWorldSearchGadgets();
uint64_t GetSourceSearchGadget(int32_t row);
void SetTreasureHidden(bool hide);
void SetBoxScopeActive(int32_t id, bool on);
void SetSearchScopeActive(int32_t id, bool on);
bool IsTreasureSearchBusy();
// The index of the pairs in the treasure item stack; -1 for none, an empty
// list or one that would fill the stack to 64 pairs.
int32_t RegisterTreasureItem(const Treasure::ItemPair* pairs, int32_t count);
int32_t GetTreasureItemStackCount();
const Treasure::ItemPair* GetTreasureItemStack();
// 1 << i of the first of "default", "cloud", "mist", "night", "rain", "snow",
// "storm", "sunset" that the current weather name begins with (any case);
// 0 for none.
uint32_t GetWeatherBit();
// The highest id not placed as a box, counting down from 2147483647.
int32_t FindFreeTreasureId();
// Start-up: the visibility task (queue 1, priority 128).
void StartTreasureViewTask();
// One run of it: a gadget beyond its view distance from the player (in the
// XZ plane) is made transparent.
void TaskViewTreasureStep();
