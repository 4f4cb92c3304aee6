// The "TreasureSaveData" block.
#include "field/object/treasure_save.h"

#include <cstring>

#include "base/bytes.h"
#include "field/object/field_data_manager.h"
#include "game/save/save_image.h"

using namespace Treasure;

namespace {

// The block is held in exactly the layout that is saved, so loading and saving are plain copies
// and the counters are read and written as little-endian bytes.
uint8_t gSave[kSaveSize];

// Neither Bit nor PutBit checks the range, so callers test the bit with InTreasure or InSearch, or
// loop within the limits. Bit 9 lies in byte 1 under mask 0x02.
bool Bit(size_t area, int32_t bit) { return (gSave[area + size_t(bit) / 8] >> (bit & 7)) & 1; }
void PutBit(size_t area, int32_t bit, bool on) {
  uint8_t& b = gSave[area + size_t(bit) / 8];
  b = on ? uint8_t(b | (1u << (bit & 7))) : uint8_t(b & ~(1u << (bit & 7)));
}
int32_t Counter(size_t at) { return int32_t(base::LoadU32LE(gSave + at)); }
// Counters of a loaded block may hold anything: they wrap rather than overflow.
void AddCounter(size_t at, int32_t delta) {
  base::StoreU32LE(gSave + at, base::LoadU32LE(gSave + at) + uint32_t(delta));
}

bool InTreasure(int32_t bit) { return bit >= 0 && bit < kTreasureBits; }
bool InSearch(int32_t bit) { return bit >= 0 && bit < kSearchBits; }

float Rate(int32_t found, uint32_t ids) { return ids == 0 ? 0.0f : float(found) / float(ids) * 100.0f; }

}  // namespace

// Writes through this pointer bypass the counters, so whoever clears flags here must also adjust
// the found counts.
uint8_t* TreasureSaveBytes() { return gSave; }

void TreasureInit() {
  std::memset(gSave, 0, sizeof gSave);
  RegisterSaveBlock("TreasureSaveData", TreasureSaveCallback, kSaveSize, 128, 0);
}

bool TreasureSaveCallback(int32_t op, const SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user) {
  (void)entry;
  (void)user;
  switch (op) {
    case 1:
      // A missing block or one of another size counts as a fresh start, not as a failure.
      if (data == nullptr || size != kSaveSize) {
        std::memset(gSave, 0, sizeof gSave);
        return true;
      }
      std::memcpy(gSave, data, kSaveSize);
      // Must follow the copy, since it works on gSave and corrects the flags just loaded.
      FixTreasureFlags();
      return true;
    case 2:
      if (data != nullptr) std::memcpy(data, gSave, size < kSaveSize ? size : kSaveSize);
      return true;
    default: std::memset(gSave, 0, sizeof gSave); return true;
  }
}

void FixTreasureFlags() {
  // Without a ready table no id would be found and each flag would be dropped, so the loaded flags
  // are then left alone.
  if (IsTreasureBoxManageFileReady()) {
    const TreasureBoxManageFile& ids = GetTreasureBoxManageFile();
    int32_t start = 0;
    for (int32_t bit = 0; bit < kTreasureBits; ++bit) {
      // Start moves forward with each hit and stays put on a miss, so the ascending ids are walked
      // once. With ids {3, 9}, bit 3 leaves start at 0, bit 4 misses, and bit 9 moves it to 1.
      if (ids.FindNext(bit, start, &start)) continue;
      // The counter drops just for flags that were really set. The trap flag of a box not yet
      // opened is kept as well.
      if (!Bit(kTreasureFlagsAt, bit)) continue;
      PutBit(kTreasureFlagsAt, bit, false);
      AddCounter(kFoundTreasuresAt, -1);
      PutBit(kTrapFlagsAt, bit, false);
    }
  }
  if (IsSearchBoxManageFileReady()) {
    const SearchBoxManageFile& ids = GetSearchBoxManageFile();
    int32_t start = 0;
    for (int32_t bit = 0; bit < kSearchBits; ++bit) {
      if (ids.FindNext(bit, start, &start)) continue;
      if (!Bit(kSearchFlagsAt, bit)) continue;
      PutBit(kSearchFlagsAt, bit, false);
      AddCounter(kFoundSearchesAt, -1);
      gSave[kUsesLeftAt + size_t(bit)] = 0;
      PutBit(kExhaustedFlagsAt, bit, false);
    }
  }
}

bool IsTreasureFlagSet(int32_t bit) { return InTreasure(bit) && Bit(kTreasureFlagsAt, bit); }
bool IsTrapFought(int32_t bit) { return InTreasure(bit) && Bit(kTrapFlagsAt, bit); }
bool IsSearchFlagSet(int32_t bit) { return InSearch(bit) && Bit(kSearchFlagsAt, bit); }
bool IsSearchExhausted(int32_t bit) { return InSearch(bit) && Bit(kExhaustedFlagsAt, bit); }

void SetTreasureFlag(int32_t bit, bool on) {
  // Returning when nothing changes keeps the counter equal to the number of changes: setting the
  // same bit twice counts once.
  if (!InTreasure(bit) || Bit(kTreasureFlagsAt, bit) == on) return;
  // Clearing needs no table, but setting requires the id to be listed.
  if (on && !GetTreasureBoxManageFile().FindNext(bit, 0, nullptr)) return;
  PutBit(kTreasureFlagsAt, bit, on);
  AddCounter(kFoundTreasuresAt, on ? 1 : -1);
}

void SetTrapFought(int32_t bit, bool on) {
  if (InTreasure(bit)) PutBit(kTrapFlagsAt, bit, on);
}

void SetSearchFlag(int32_t bit, bool on) {
  if (!InSearch(bit) || Bit(kSearchFlagsAt, bit) == on) return;
  if (on && !GetSearchBoxManageFile().FindNext(bit, 0, nullptr)) return;
  PutBit(kSearchFlagsAt, bit, on);
  AddCounter(kFoundSearchesAt, on ? 1 : -1);
}

void SetSearchExhausted(int32_t bit, bool on) {
  if (!InSearch(bit)) return;
  if (!on) {
    PutBit(kExhaustedFlagsAt, bit, false);
    return;
  }
  if (Bit(kExhaustedFlagsAt, bit)) return;
  PutBit(kExhaustedFlagsAt, bit, true);
  // The first exhaustion also marks the point as found and counts it; clearing the exhausted flag
  // does not undo that.
  SetSearchFlag(bit, true);
}

int32_t GetSearchUsesLeft(int32_t bit) { return InSearch(bit) ? gSave[kUsesLeftAt + size_t(bit)] : 0; }
void SetSearchUsesLeft(int32_t bit, int32_t uses) {
  if (InSearch(bit)) gSave[kUsesLeftAt + size_t(bit)] = uint8_t(uses);
}

// The two areas adjoin, so one fill of 576 - 288 = 288 bytes covers the 32 flag bytes and the 256
// use bytes and stops before the counters.
void ResetSearchUses() { std::memset(gSave + kExhaustedFlagsAt, 0, kFoundTreasuresAt - kExhaustedFlagsAt); }

float GetTreasureRate() { return Rate(Counter(kFoundTreasuresAt), GetTreasureBoxManageFile().GetRowCount()); }
float GetSearchRate() { return Rate(Counter(kFoundSearchesAt), GetSearchBoxManageFile().GetRowCount()); }
int32_t GetTreasureFoundCount() { return Counter(kFoundTreasuresAt); }
int32_t GetSearchFoundCount() { return Counter(kFoundSearchesAt); }
int32_t GetSearchItemTotal() { return Counter(kSearchItemTotalAt); }

void SetSearchItemTotal(int32_t total) {
  if (total < 0) total = 0;
  if (total == 2147483647) total = 2147483646;
  base::StoreU32LE(gSave + kSearchItemTotalAt, uint32_t(total));
}
